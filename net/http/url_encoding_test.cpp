/*
 * Pins how the two encoders differ on the same bytes. A path segment writes a space as %20, keeps
 * ~ and encodes *, while a form writes a space as +, keeps * and encodes ~.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http/http_client.h"

namespace net::http {
namespace {

TEST(EncodePathSegment, KeepsUnreservedAndEncodesEverythingElse) {
    struct Case {
        std::string segment;
        std::string expected;
    };
    // UTF-8 text is encoded byte by byte, three escapes for one character here. The NUL case
    // passes its length, since a plain literal would end at the first byte.
    const Case cases[] = {
        {"player01", "player01"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a/b", "a%2Fb"},
        {"two words", "two%20words"},
        {"?#[]@!$&'()*+,;=%", "%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%25"},
        {"\xe1\x80\x99", "%E1%80%99"},
        {std::string("\0\x7f", 2), "%00%7F"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodePathSegment(c.segment), c.expected) << c.segment;
}

TEST(EncodeForm, JoinsPairsWithPlusForSpaces) {
    struct Case {
        std::vector<FormField> fields;
        std::string expected;
    };
    // An empty value still keeps its equals sign, as in e=.
    const Case cases[] = {
        {{}, ""},
        {{{"user_id", "u1"}}, "user_id=u1"},
        {{{"user_id", "u 1"}, {"coin", "500"}}, "user_id=u+1&coin=500"},
        {{{"a&b", "c=d"}, {"e", ""}}, "a%26b=c%3Dd&e="},
        {{{"t", "-._*~+/"}}, "t=-._*%7E%2B%2F"},
        {{{"name", "\xe1\x80\x99"}}, "name=%E1%80%99"},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeForm(c.fields), c.expected) << c.expected;
}

}  // namespace
}  // namespace net::http
