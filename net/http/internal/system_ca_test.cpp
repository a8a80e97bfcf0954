// Which CA path a client without a CA file gives libcurl, with test folders standing for libcurl's
// built-in bundle and OpenSSL's default file and directory. Only names and links are read, so the
// folders hold empty files under the names the rehash would give.
#include "net/http/internal/system_ca.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "net/tls/testing/name_tree.h"
#include "net/tls/testing/scoped_trust_environment.h"

namespace net::http::internal {
namespace {

using tls::testing::ScopedTrustEnvironment;

// The test's folders, laid out as on a system whose OpenSSL names its default file through a link:
//   bundle.pem                the system's bundle; cert.pem, OpenSSL's default file, links to it
//   copy.pem, other.pem       a copy of the bundle (another file) and another bundle
//   hashed/, hashed-other/    a rehash name each; link-hashed links to hashed/
//   plain/                    a certificate without a rehash name
class SystemCaDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tree_.ok); }
    std::string File(const char* name) const { return *name ? tree_.Path(name) : ""; }

    tls::testing::NameTree tree_{
        {"bundle.pem", "copy.pem", "other.pem", "hashed/5c1ab0e4.0", "hashed-other/0f2d73a9.0", "plain/ca.pem"},
        {{"bundle.pem", "cert.pem"}, {"hashed", "link-hashed"}}};
};

TEST_F(SystemCaDirectoryTest, TheSystemDirectoryReplacesLibcurlsBundleOnlyWhereItIsTheSystemsAndTheDirectoryStandsIn) {
    using Env = std::optional<std::string>;
    const auto p = [&](const char* name) { return File(name); };
    struct Case {
        const char* what;
        const char* curlBundle;  // "": libcurl has none
        const char* systemDir;
        Env certDir, certFile;  // SSL_CERT_DIR, SSL_CERT_FILE; nullopt unset
        const char* expected;   // "": libcurl's defaults
    };
    const Case cases[] = {
        {"libcurl's bundle is the file OpenSSL's default links to", "bundle.pem", "hashed", {}, {}, "hashed"},
        {"libcurl's bundle is OpenSSL's default by name", "cert.pem", "hashed", {}, {}, "hashed"},
        {"the system directory is named through a link", "bundle.pem", "link-hashed", {}, {}, "link-hashed"},
        {"OpenSSL's variables name the system's", "bundle.pem", "hashed", p("link-hashed"), p("cert.pem"), "hashed"},
        {"libcurl's bundle is another file", "other.pem", "hashed", {}, {}, ""},
        {"libcurl's bundle is a copy of the system's", "copy.pem", "hashed", {}, {}, ""},
        {"libcurl's bundle does not exist", "absent.pem", "hashed", {}, {}, ""},
        {"libcurl has no built-in bundle", "", "hashed", {}, {}, ""},
        {"SSL_CERT_FILE names another bundle", "bundle.pem", "hashed", {}, p("other.pem"), ""},
        {"SSL_CERT_DIR leaves the system directory out", "bundle.pem", "hashed", p("hashed-other"), {}, ""},
        {"the system directory has no rehash names", "bundle.pem", "plain", {}, {}, ""},
        {"there is no system directory", "bundle.pem", "absent", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTrustEnvironment environment(c.certDir, c.certFile);
        EXPECT_EQ(SystemCaDirectory(p(c.curlBundle), p("cert.pem"), p(c.systemDir)), p(c.expected));
    }
}

}  // namespace
}  // namespace net::http::internal
