/*
 * Table-driven checks of URL parsing, its refusals, and the request target built from the result;
 * the functions are called directly, with no network.
 */
#include "net/socketio/endpoint.h"

#include <gtest/gtest.h>

namespace net::socketio {
namespace {

TEST(EndpointTest, ParsesHttpsUrlsIntoHostPortPathAndQuery) {
    struct Case {
        const char* url;
        std::string host;
        uint16_t port;
        std::string path;
        bool ip;
        KeyValues query;
    };
    // An omitted port gives 443, an empty or "/" path gives the default, "/io" gains its closing
    // slash, and the key "x" without '=' gets an empty value.
    const Case cases[] = {
        {"https://127.0.0.1:7443/socket.io/", "127.0.0.1", 7443, "/socket.io/", true, {}},
        {"https://game.example.com", "game.example.com", 443, "/socket.io/", false, {}},
        {"wss://game.example.com/", "game.example.com", 443, "/socket.io/", false, {}},
        {"https://[::1]:9000/io?token=a%20b&x", "::1", 9000, "/io/", true, {{"token", "a b"}, {"x", ""}}},
        {"https://h/custom/path/#frag", "h", 443, "/custom/path/", false, {}},
    };
    for (const auto& c : cases) {
        Endpoint endpoint;
        std::string error;
        ASSERT_TRUE(ParseEndpoint(c.url, endpoint, error)) << c.url << ": " << error;
        EXPECT_EQ(endpoint.host, c.host) << c.url;
        EXPECT_EQ(endpoint.port, c.port) << c.url;
        EXPECT_EQ(endpoint.path, c.path) << c.url;
        EXPECT_EQ(endpoint.hostIsIpLiteral, c.ip) << c.url;
        EXPECT_EQ(endpoint.query, c.query) << c.url;
    }
}

TEST(EndpointTest, RefusesPlainTextAndMalformedUrls) {
    // The port cases fail at different checks: 12a inside the digit loop, 0 and 70000 after it. In
    // the CR LF case the last colon splits off " y" as the port, and the host before it still
    // holds the line break and is refused.
    const char* bad[] = {"http://127.0.0.1:7000/socket.io/",
                         "ws://h/",
                         "127.0.0.1:7443",
                         "https://",
                         "https://h:0/",
                         "https://h:70000/",
                         "https://h:12a/",
                         "https://user@h/",
                         "https://[::1/",
                         "https://h/a b",
                         "https://h\r\nX: y/",
                         "https://h/?a=%zz"};
    for (const char* url : bad) {
        Endpoint endpoint;
        std::string error;
        EXPECT_FALSE(ParseEndpoint(url, endpoint, error)) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
}

TEST(EndpointTest, BuildsTargetsWithEncodedQueryAfterTheUrlsOwn) {
    Endpoint endpoint;
    std::string error;
    ASSERT_TRUE(ParseEndpoint("https://h/socket.io/?room=a&b", endpoint, error));
    // The bare key b comes back as "b=", the URL's pairs stay ahead of the extra ones, and the
    // blank, '&' and '=' inside the token are escaped so they cannot split it.
    EXPECT_EQ(BuildTarget(endpoint, {{"EIO", "4"}, {"token", "x y&z=1"}}),
              "/socket.io/?room=a&b=&EIO=4&token=x%20y%26z%3D1");
    EXPECT_FALSE(IsSafeHeaderText("a\r\nb"));
    EXPECT_TRUE(IsSafeHeaderText("Bearer abc"));
}

}  // namespace
}  // namespace net::socketio
