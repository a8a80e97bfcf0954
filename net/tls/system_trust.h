// How a TLS client trusts the system's CAs when it is given no CA file. OpenSSL's default verify
// paths, and libcurl's built-in bundle, parse the whole CA bundle file before the first handshake
// (about 140 certificates, 20-37 ms). The system's hashed certificate directory is made from the
// same certificates by the same tool, and a lookup there reads only the certificates a chain asks
// for, during the handshake; so where that directory is searched and hashed, the system's own
// bundle need not be parsed. Any other bundle (SSL_CERT_FILE naming another file, or a system
// without the directory) is parsed, as before. The Socket.IO network (its own OpenSSL context) and
// the HTTP client (libcurl's options) both decide with this.
//
//   if (net::tls::ChooseSystemTrust(X509_get_default_cert_file(), X509_get_default_cert_dir()) ==
//       net::tls::SystemTrust::Directory) { ... the directory alone ... }
#pragma once

#include <string>
#include <string_view>

namespace net::tls {

enum class SystemTrust {
    Directory,  ///< the certificate directories alone
    Bundle,     ///< the bundle file as well, parsed before the first handshake
};

/// Directory when the bundle OpenSSL would load (SSL_CERT_FILE, else `systemFile`) is the system's
/// `systemFile`, the directories it would search (SSL_CERT_DIR, a colon-separated list, else
/// `systemDir`) include `systemDir`, and `systemDir` holds a name the rehash gives a certificate.
/// Bundle otherwise. Symbolic links count as the file or folder they lead to.
SystemTrust ChooseSystemTrust(const std::string& systemFile, const std::string& systemDir);

/// A name OpenSSL's rehash gives a certificate: <8 hex digits of the subject hash>.<n> (a CRL's is
/// .r<n>, which is not one).
bool IsHashedCertificateName(std::string_view name);

}  // namespace net::tls
