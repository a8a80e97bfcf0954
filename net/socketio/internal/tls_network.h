// Internal: how the real network (tls_network.cpp) trusts the system's CAs when it is given no CA
// file. OpenSSL's default verify paths parse the whole CA bundle file when the TLS context is made,
// before the client's first frame (about 140 certificates, 20-37 ms). The system's hashed
// certificate directory is made from the same certificates by the same tool, and a lookup there
// reads only the certificates a chain asks for, during the handshake; so where that directory is
// searched and hashed, the system's own bundle is not parsed. Any other bundle (SSL_CERT_FILE
// naming another file, or a system without the directory) is parsed when the context is made, as
// before, and the directories are searched as before.
//
//   SystemTrust how = ChooseSystemTrust(X509_get_default_cert_file(), X509_get_default_cert_dir());
#pragma once

#include <string>

namespace net::socketio::internal {

enum class SystemTrust {
    Directory,  ///< the certificate directories alone
    Bundle,     ///< the bundle file as well, parsed when the context is made
};

/// Directory when the bundle OpenSSL would load (SSL_CERT_FILE, else `systemFile`) is the system's
/// `systemFile`, the directories it would search (SSL_CERT_DIR, a colon-separated list, else
/// `systemDir`) include `systemDir`, and `systemDir` holds a name the rehash gives a certificate.
/// Bundle otherwise. Symbolic links count as the file or folder they lead to.
SystemTrust ChooseSystemTrust(const std::string& systemFile, const std::string& systemDir);

}  // namespace net::socketio::internal
