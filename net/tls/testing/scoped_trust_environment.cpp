/*
 * Swaps the two variables in the constructor and puts them back in the destructor, both through
 * Set, which records old values only on the first two calls.
 */
#include "net/tls/testing/scoped_trust_environment.h"

#include <stdlib.h>

namespace net::tls::testing {

ScopedTrustEnvironment::ScopedTrustEnvironment(const std::optional<std::string>& certDir,
                                               const std::optional<std::string>& certFile) {
    Set("SSL_CERT_DIR", certDir);
    Set("SSL_CERT_FILE", certFile);
}

ScopedTrustEnvironment::~ScopedTrustEnvironment() {
    for (const auto& [name, value] : saved_) Set(name, value);
}

void ScopedTrustEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    // Full during the restore, so saved_ does not grow while the destructor iterates over it.
    if (saved_.size() < 2) {
        const char* old = getenv(name.c_str());
        // Copied, since setenv may invalidate getenv's pointer; nullopt keeps unset apart from
        // empty.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

}  // namespace net::tls::testing
