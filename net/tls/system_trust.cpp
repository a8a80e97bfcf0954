/*
 * Settles the choice from cheapest to dearest: first the two environment variables, then the
 * directory's names, which are read only if both variables still lead to the system's paths.
 * Whatever fails on the way leads to Bundle.
 */
#include "net/tls/system_trust.h"

#include <openssl/x509.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace net::tls {

bool IsHashedCertificateName(std::string_view name) {
    size_t dot = name.find('.');
    // No dot gives npos, which fails here too. Size 9 means nothing follows the dot, as in
    // "5c1ab0e4.".
    if (dot != 8 || name.size() == 9) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == dot) continue;
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (i < dot ? !std::isxdigit(c) : !std::isdigit(c)) return false;
    }
    return true;
}

SystemTrust ChooseSystemTrust(const std::string& systemFile, const std::string& systemDir) {
    namespace fs = std::filesystem;
    auto same = [](const std::string& a, const std::string& b) {
        // With an error code, a missing path compares as different instead of throwing.
        std::error_code ec;
        return a == b || fs::equivalent(a, b, ec);
    };
    const char* file = std::getenv(X509_get_default_cert_file_env());
    if (file && !same(file, systemFile)) return SystemTrust::Bundle;
    const char* dirs = std::getenv(X509_get_default_cert_dir_env());
    bool searched = !dirs;
    // A set but empty variable leaves the list empty, so nothing counts as searched.
    for (std::string_view list = dirs ? dirs : ""; !searched && !list.empty();) {
        size_t end = list.find(':');
        searched = same(std::string(list.substr(0, end)), systemDir);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    if (!searched) return SystemTrust::Bundle;
    // The first hashed name settles it: a few entries are read, not the whole folder.
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop.
    for (fs::directory_iterator it(systemDir, ec), last; !ec && it != last; it.increment(ec)) {
        if (IsHashedCertificateName(it->path().filename().native())) return SystemTrust::Directory;
    }
    return SystemTrust::Bundle;
}

}  // namespace net::tls
