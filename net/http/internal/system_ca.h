// Internal: how an HttpClient without a CA file trusts the system's CAs. libcurl's built-in bundle
// is parsed whole at the first TLS handshake (about 140 certificates, 33-36 ms in that frame);
// where it is the system's bundle and the system's hashed directory stands in for it
// (net/tls/system_trust.h), the client gives libcurl no bundle and that directory as its CA path,
// and a handshake reads only the certificates its chain asks for. Otherwise libcurl's defaults
// stay as they are.
//
//   std::string dir = SystemCaDirectory(curlDefaultBundle, X509_get_default_cert_file(),
//                                       X509_get_default_cert_dir());
//   if (!dir.empty()) { CURLOPT_CAINFO null, CURLOPT_CAPATH dir }
#pragma once

#include <string>

namespace net::http::internal {

/// `systemDir` when `curlBundle` (libcurl's built-in CA bundle; empty when it has none) is the same
/// file as OpenSSL's `systemFile` (links count as what they lead to) and
/// net::tls::ChooseSystemTrust(systemFile, systemDir) is Directory; empty (libcurl's defaults)
/// otherwise.
std::string SystemCaDirectory(const std::string& curlBundle, const std::string& systemFile,
                              const std::string& systemDir);

}  // namespace net::http::internal
