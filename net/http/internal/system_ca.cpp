/*
 * Returns the system directory only after three checks pass, and an empty string otherwise.
 */
#include "net/http/internal/system_ca.h"

#include <filesystem>
#include <system_error>

#include "net/tls/system_trust.h"

namespace net::http::internal {

std::string SystemCaDirectory(const std::string& curlBundle, const std::string& systemFile,
                              const std::string& systemDir) {
    if (curlBundle.empty()) return {};
    std::error_code ec;
    // Equal paths need no disk access. When equivalent() fails, as for a missing file, it returns
    // false and libcurl's defaults stay.
    if (curlBundle != systemFile && !std::filesystem::equivalent(curlBundle, systemFile, ec)) return {};
    if (tls::ChooseSystemTrust(systemFile, systemDir) != tls::SystemTrust::Directory) return {};
    return systemDir;
}

}  // namespace net::http::internal
