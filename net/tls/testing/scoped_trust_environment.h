// Test support: points OpenSSL's default paths (the SSL_CERT_DIR and SSL_CERT_FILE variables) at a
// test's folders for a scope, so trust is exercised without the machine's CAs.
//
//   net::tls::testing::ScopedTrustEnvironment env(dir + "/hashed", std::nullopt);   // nullopt: unset
//   ... ChooseSystemTrust(...), a network or client made here ...
//                                                      // both variables as they were when it goes
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net::tls::testing {

class ScopedTrustEnvironment {
  public:
    /// Sets SSL_CERT_DIR to `certDir` and SSL_CERT_FILE to `certFile`; nullopt clears one.
    ScopedTrustEnvironment(const std::optional<std::string>& certDir, const std::optional<std::string>& certFile);
    ~ScopedTrustEnvironment();
    ScopedTrustEnvironment(const ScopedTrustEnvironment&) = delete;
    ScopedTrustEnvironment& operator=(const ScopedTrustEnvironment&) = delete;

  private:
    void Set(const std::string& name, const std::optional<std::string>& value);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace net::tls::testing
