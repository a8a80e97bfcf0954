// The real network's trust: which CAs it accepts a server's certificate from, with a CA file and
// with the system store, against `openssl s_server` on loopback (its certificate, for 127.0.0.1
// only, signed by a CA made for the run). The system store is pointed at test folders through
// OpenSSL's own SSL_CERT_DIR and SSL_CERT_FILE, so the hashed directory lookup and the bundle file
// are exercised without the machine's CAs; whether the system's bundle is parsed is decided by
// net::tls::ChooseSystemTrust, tested with its code (net/tls/system_trust_test.cpp).
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/testing/child_process.h"
#include "net/socketio/internal/network.h"
#include "net/tls/testing/scoped_trust_environment.h"

namespace net::socketio::internal {
namespace {

namespace fs = std::filesystem;
using engine::testing::ChildProcess;
using tls::testing::ScopedTrustEnvironment;

bool Run(const std::vector<std::string>& argv) {
    return ChildProcess::Run(argv) == 0;
}

// The test's certificates and trust folders:
//   ca.pem, other-ca.pem      two unrelated CAs; server.pem (IP:127.0.0.1) is signed by ca.pem
//   hashed-ca/, hashed-other/ the CA under its name and its rehash link
//   plain-ca/                 ca.pem without a rehash link
//   garbage.pem               not a certificate
struct Pki {
    fs::path dir;
    std::string error;

    Pki() {
        std::string pattern = (fs::temp_directory_path() / "tls-network-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        std::ofstream(File("ext.cnf")) << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
        std::ofstream(File("garbage.pem")) << "not a certificate\n";
        auto ca = [&](const char* name, const char* cn) {
            return Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", File(name) + ".key", "-out", File(name) + ".pem", "-days", "2", "-subj",
                        std::string("/CN=") + cn});
        };
        if (!ca("ca", "Trust Test CA") || !ca("other-ca", "Trust Other CA") ||
            !Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  File("server.key"), "-out", File("server.csr"), "-subj", "/CN=127.0.0.1"}) ||
            !Run({"openssl", "x509", "-req", "-in", File("server.csr"), "-CA", File("ca.pem"), "-CAkey", File("ca.key"),
                  "-CAcreateserial", "-out", File("server.pem"), "-days", "2", "-extfile", File("ext.cnf")})) {
            error = "openssl could not make the test certificates";
            return;
        }
        for (auto [folder, pem, rehash] :
             {std::tuple{"hashed-ca", "ca.pem", true}, std::tuple{"hashed-other", "other-ca.pem", true},
              std::tuple{"plain-ca", "ca.pem", false}}) {
            fs::create_directory(dir / folder);
            fs::copy_file(dir / pem, dir / folder / pem);
            if (rehash && !Run({"openssl", "rehash", File(folder)})) error = "openssl rehash failed";
        }
    }
    ~Pki() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
};

class Listener final : public WebSocketListener {
  public:
    void OnWebSocketOpen() override {}
    void OnWebSocketMessage(std::string, bool) override {}
    void OnWebSocketClosed(const std::string& why) override { reason = why; }
    std::optional<std::string> reason;
};

// Polls until `done` or a generous deadline (a guard against a hang, not a timing check).
bool PollUntil(Network& network, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        network.Poll();
        std::this_thread::yield();
    }
    return true;
}

class TlsNetworkTrustTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pki_ = new Pki;
        if (!pki_->error.empty()) return;
        server_ = ChildProcess::Start({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                                       pki_->File("server.pem"), "-key", pki_->File("server.key"), "-www"},
                                      &pki_->error)
                      .release();
        if (!server_) return;
        auto address = server_->WaitForLine("ACCEPT 127.0.0.1:", std::chrono::seconds(15), &pki_->error);
        if (address) port_ = std::atoi(address->c_str());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete pki_;
        server_ = nullptr;
        pki_ = nullptr;
    }
    void SetUp() override { ASSERT_GT(port_, 0) << "the TLS test server did not start: " << pki_->error; }

    static Endpoint ServerAt(const std::string& host) {
        Endpoint endpoint;
        endpoint.host = host;
        endpoint.port = static_cast<uint16_t>(port_);
        endpoint.hostIsIpLiteral = host == "127.0.0.1";
        return endpoint;
    }

    static Pki* pki_;
    static ChildProcess* server_;
    static int port_;
};
Pki* TlsNetworkTrustTest::pki_ = nullptr;
ChildProcess* TlsNetworkTrustTest::server_ = nullptr;
int TlsNetworkTrustTest::port_ = 0;

TEST_F(TlsNetworkTrustTest, AServerIsAcceptedOnlyWhenItsCaIsTrustedAndItsNameMatches) {
    struct Case {
        const char* what;
        const char* caFile;    // the client's CA file; "" for the system store
        const char* certDir;   // SSL_CERT_DIR; "" unset
        const char* certFile;  // SSL_CERT_FILE; "" unset
        const char* host;
        const char* error;  // text in the error of both a request and a WebSocket; "" accepted
    };
    const std::string refused = "certificate verify failed";
    const Case cases[] = {
        {"system store: the hashed directory holds the CA", "", "hashed-ca", "", "127.0.0.1", ""},
        {"system store: the hashed directory holds another CA", "", "hashed-other", "", "127.0.0.1", "verify"},
        {"system store: one of two directories holds the CA", "", "hashed-other:hashed-ca", "", "127.0.0.1", ""},
        {"system store: the CA sits unhashed, the bundle holds it", "", "plain-ca", "ca.pem", "127.0.0.1", ""},
        {"system store: the CA sits unhashed, the bundle is another CA", "", "plain-ca", "other-ca.pem", "127.0.0.1",
         "verify"},
        {"system store: no directory, the bundle holds it", "", "absent", "ca.pem", "127.0.0.1", ""},
        {"system store: a bundle named on purpose is read with a hashed directory", "", "hashed-other", "ca.pem",
         "127.0.0.1", ""},
        {"system store: the CA is trusted but the name is not the certificate's", "", "hashed-ca", "", "localhost",
         "verify"},
        {"CA file: the CA", "ca.pem", "hashed-other", "other-ca.pem", "127.0.0.1", ""},
        {"CA file: another CA, though the system store holds the CA", "other-ca.pem", "hashed-ca", "ca.pem",
         "127.0.0.1", "verify"},
        {"CA file: the CA, the name is not the certificate's", "ca.pem", "", "", "localhost", "verify"},
        {"CA file: missing", "absent.pem", "hashed-ca", "", "127.0.0.1", "cannot read the CA file "},
        {"CA file: not a certificate", "garbage.pem", "hashed-ca", "", "127.0.0.1", "cannot read the CA file "},
    };
    // Names of the test's folders and files, a colon-separated list for SSL_CERT_DIR.
    auto inPki = [&](std::string names) {
        std::string paths;
        for (size_t start = 0; !names.empty();) {
            size_t end = names.find(':', start);
            paths += (paths.empty() ? "" : ":") + pki_->File(names.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return paths;
    };
    auto unlessEmpty = [&](const char* names) {
        return *names ? std::optional<std::string>(inPki(names)) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTrustEnvironment environment(unlessEmpty(c.certDir), unlessEmpty(c.certFile));
        const std::string caFile = *c.caFile ? pki_->File(c.caFile) : "";
        auto network = MakeTlsNetwork(TlsSettings{caFile, {}, 0});
        const Endpoint server = ServerAt(c.host);

        std::optional<HttpResult> result;
        auto request = network->Http(server, "GET", "/", "", [&](HttpResult r) { result = std::move(r); });
        ASSERT_TRUE(PollUntil(*network, [&] { return result.has_value(); })) << "the request never ended";
        Listener listener;
        auto socket = network->OpenWebSocket(server, "/socket.io/?EIO=4&transport=websocket", listener);
        ASSERT_TRUE(PollUntil(*network, [&] { return listener.reason.has_value(); })) << "the WebSocket never ended";

        if (!*c.error) {
            // The server answers any request with its status page: past the handshake, the request
            // gets it and the WebSocket upgrade is refused by it.
            EXPECT_EQ(result->status, 200) << result->error;
            EXPECT_EQ(*listener.reason, "WebSocket upgrade refused: HTTP 200");
            continue;
        }
        const std::string expected = c.error == std::string("verify") ? refused : c.error + caFile;
        EXPECT_EQ(result->status, 0);
        EXPECT_NE(result->error.find(expected), std::string::npos) << result->error;
        EXPECT_NE(listener.reason->find(expected), std::string::npos) << *listener.reason;
    }
}

}  // namespace
}  // namespace net::socketio::internal
