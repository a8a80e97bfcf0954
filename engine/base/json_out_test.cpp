/*
 * Compares the exact text from AppendJsonString and from one chain of JsonOut calls with the JSON
 * expected. The string cases run from a table, and a failure prints the case's name.
 */
#include "engine/base/json_out.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(JsonOut, EscapesEveryStringIntoValidJson) {
    // Inputs with control or nul bytes are built with an explicit length, since a plain literal
    // would end at its first nul.
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "abc", R"("abc")"},
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"control characters", std::string("\n\t\x01\x1f", 4), R"("\n\t\u0001\u001f")"},
        {"nul byte", std::string("a\0b", 3), R"("a\u0000b")"},
        {"burmese kept", "\xE1\x80\x99\xE1\x80\x84", "\"\xE1\x80\x99\xE1\x80\x84\""},
        {"outside the BMP kept", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"lone continuation replaced", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"truncated sequence replaced once", "\xE1\x80", "\"\xEF\xBF\xBD\""},
        {"overlong replaced", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate replaced", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// The empty object inside the list shows that closing a level brings back its parent's comma
// state; infinity must come out as null.
TEST(JsonOut, SeparatesMembersAndNestedValues) {
    JsonOut out;
    out.BeginObject().Key("ok").Bool(true).Key("list").BeginArray().Int(1).String("x").BeginObject().EndObject()
        .EndArray().Key("n").Number(0.5).Key("inf").Number(1.0 / 0.0).EndObject();
    EXPECT_EQ(out.Take(), R"({"ok":true,"list":[1,"x",{}],"n":0.5,"inf":null})");
}

}  // namespace
}  // namespace engine
