// Whether the system's bundle is left to the system's hashed directory, with test folders standing
// for the system's and OpenSSL's variables set for each case. The choice reads names only, so the
// folders hold empty files under the names the rehash would give.
#include "net/tls/system_trust.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "net/tls/testing/name_tree.h"
#include "net/tls/testing/scoped_trust_environment.h"

namespace net::tls {
namespace {

using testing::ScopedTrustEnvironment;

// The test's folders:
//   ca.pem, other-ca.pem        the system's bundle and another one
//   hashed-ca/, hashed-other/   a rehash name each
//   plain-ca/                   a certificate without a rehash name
//   crl-only/                   names of a CRL's form and another form only
//   link-ca.pem, link-hashed-ca symbolic links to ca.pem and hashed-ca/
class SystemTrustChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tree_.ok); }
    std::string File(const char* name) const { return tree_.Path(name); }

    testing::NameTree tree_{{"ca.pem", "other-ca.pem", "hashed-ca/5c1ab0e4.0", "hashed-other/0f2d73a9.1",
                             "plain-ca/ca.pem", "crl-only/abcdef01.r0", "crl-only/README.0"},
                            {{"ca.pem", "link-ca.pem"}, {"hashed-ca", "link-hashed-ca"}}};
};

// The system's bundle is ca.pem and its directory hashed-ca/ here, unless a case says otherwise.
TEST_F(SystemTrustChoiceTest, TheSystemBundleIsLeftToTheSystemDirectoryOnlyWhereThatIsSearchedAndHashed) {
    using Env = std::optional<std::string>;
    const auto p = [&](const char* name) { return File(name); };
    struct Case {
        const char* what;
        Env certDir, certFile;
        std::string systemDir;
        SystemTrust expected;
    };
    const Case cases[] = {
        {"no variables", {}, {}, p("hashed-ca"), SystemTrust::Directory},
        {"both variables name the system's through links", p("link-hashed-ca"), p("link-ca.pem"), p("hashed-ca"),
         SystemTrust::Directory},
        {"a list that holds the system directory second",
         p("hashed-other") + ":" + p("hashed-ca"),
         {},
         p("hashed-ca"),
         SystemTrust::Directory},
        {"SSL_CERT_FILE names another bundle", {}, p("other-ca.pem"), p("hashed-ca"), SystemTrust::Bundle},
        {"SSL_CERT_DIR names other directories only",
         p("hashed-other") + ":" + p("plain-ca"),
         {},
         p("hashed-ca"),
         SystemTrust::Bundle},
        {"SSL_CERT_DIR is empty", "", {}, p("hashed-ca"), SystemTrust::Bundle},
        {"the system directory has no rehash links", {}, {}, p("plain-ca"), SystemTrust::Bundle},
        {"the system directory holds only other names", {}, {}, p("crl-only"), SystemTrust::Bundle},
        {"there is no system directory", {}, {}, p("absent"), SystemTrust::Bundle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTrustEnvironment environment(c.certDir, c.certFile);
        EXPECT_EQ(ChooseSystemTrust(p("ca.pem"), c.systemDir), c.expected);
    }
}

TEST(HashedCertificateName, IsEightHexDigitsADotAndANumber) {
    struct Case {
        const char* name;
        bool hashed;
    };
    const Case cases[] = {
        {"5c1ab0e4.0", true},   {"5C1AB0E4.12", true}, {"5c1ab0e4.r0", false},
        {"5c1ab0e4.", false},   {"5c1ab0e4", false},   {"5c1ab0e.0", false},
        {"5c1ab0e45.0", false}, {"5c1ab0g4.0", false}, {"5c1ab0e4.0a", false},
        {"README.0", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsHashedCertificateName(c.name), c.hashed) << c.name;
}

}  // namespace
}  // namespace net::tls
