/*
 * Checks the command parser from the outside: it feeds in single lines and looks at the command or
 * the error that comes back. One table holds lines that must be accepted, with an optional check
 * of the parsed fields; a second holds lines that must be refused, with a piece of the expected
 * message. A third table covers key names on their own. Rows share no state, so a new rule is
 * covered by adding a row to the fitting table.
 */
#include "engine/automation/command.h"

#include <gtest/gtest.h>

namespace engine::automation {
namespace {

// Has at least one valid line for every CommandKind, with extra rows where a field is optional,
// may be empty or has two forms. Nothing compares the table with the enum, so a new kind needs its
// row added by hand.
TEST(ParseCommand, ReadsTheFieldsOfEveryCommand) {
    struct Case {
        const char* line;
        CommandKind kind;
        // Null where the kind is all there is to check. The lambdas in the table capture nothing,
        // which is what lets them convert to this plain function pointer.
        void (*check)(const Command&);
    };
    const Case cases[] = {
        {R"({"cmd":"tree"})", CommandKind::Tree, [](const Command& c) { EXPECT_EQ(c.node.path, ""); }},
        {R"({"cmd":"tree","path":"MainGame/UiLogin"})", CommandKind::Tree,
         [](const Command& c) { EXPECT_EQ(c.node.path, "MainGame/UiLogin"); }},
        {R"({"cmd":"node","name":"btnLogin","index":2})", CommandKind::Node,
         [](const Command& c) {
             EXPECT_EQ(c.node.name, "btnLogin");
             // Comparing the optional with a number fails when it is empty, so this proves that
             // the index is both present and 2.
             EXPECT_EQ(c.node.index, 2);
         }},
        {R"({"cmd":"click","path":"MainGame/UiLogin/btnLogin"})", CommandKind::Click,
         [](const Command& c) {
             EXPECT_EQ(c.node.path, "MainGame/UiLogin/btnLogin");
             // A missing index must stay empty and not turn into 0: FindNode takes 0 as "the first
             // of several" but reports several shown nodes as an error when there is no index.
             EXPECT_FALSE(c.node.index);
         }},
        {R"({"cmd":"type","name":"fieldUserId","text":"mgmg \u1000"})", CommandKind::Type,
         [](const Command& c) { EXPECT_EQ(c.text, "mgmg \xe1\x80\x80"); }},
        {R"({"cmd":"type","name":"fieldUserId","text":""})", CommandKind::Type,
         [](const Command& c) { EXPECT_EQ(c.text, ""); }},
        {R"({"cmd":"key","key":"Escape"})", CommandKind::Key, [](const Command& c) { EXPECT_EQ(c.key, "Escape"); }},
        {R"({"cmd":"key","key":"a"})", CommandKind::Key, [](const Command& c) { EXPECT_EQ(c.key, "A"); }},
        {R"({"cmd":"drag","name":"Card","dx":-40,"dy":120.5,"seconds":0.25})", CommandKind::Drag,
         [](const Command& c) {
             // Distances may be negative, unlike times, and both whole and fractional JSON numbers
             // must arrive in a double.
             EXPECT_EQ(c.dx, -40);
             EXPECT_EQ(c.dy, 120.5);
             EXPECT_EQ(c.seconds, 0.25);
         }},
        {R"({"cmd":"toggle","name":"Music","on":false})", CommandKind::Toggle,
         [](const Command& c) { EXPECT_FALSE(c.on); }},
        {R"({"cmd":"advance","seconds":2})", CommandKind::Advance, [](const Command& c) { EXPECT_EQ(c.seconds, 2); }},
        {R"({"cmd":"wait","seconds":0})", CommandKind::Wait, [](const Command& c) { EXPECT_EQ(c.seconds, 0); }},
        {R"({"cmd":"waitfor","name":"UiLobby","timeout":5})", CommandKind::WaitFor,
         [](const Command& c) {
             EXPECT_TRUE(c.active);
             // Empty means that no text was asked for, which differs from the next row, where the
             // text to wait for is "".
             EXPECT_FALSE(c.text);
             EXPECT_EQ(c.timeout, 5);
         }},
        {R"({"cmd":"waitfor","name":"Label","active":false,"text":"","timeout":0.5})", CommandKind::WaitFor,
         [](const Command& c) {
             EXPECT_FALSE(c.active);
             EXPECT_EQ(c.text, "");
         }},
        {R"({"cmd":"pause"})", CommandKind::Pause, nullptr},
        {R"({"cmd":"resume"})", CommandKind::Resume, nullptr},
        {R"({"cmd":"log"})", CommandKind::Log, nullptr},
        {R"({"cmd":"stats"})", CommandKind::Stats, nullptr},
        {R"({"cmd":"network","connected":false})", CommandKind::Network,
         [](const Command& c) { EXPECT_EQ(c.connected, false); }},
        {R"({"cmd":"network","connected":true})", CommandKind::Network,
         [](const Command& c) { EXPECT_EQ(c.connected, true); }},
        {R"({"cmd":"network","probe":"system"})", CommandKind::Network,
         [](const Command& c) { EXPECT_FALSE(c.connected); }},
        {R"({"cmd":"screenshot","file":"shot.png"})", CommandKind::Screenshot,
         [](const Command& c) { EXPECT_EQ(c.file, "shot.png"); }},
        {" {\"cmd\":\"quit\"} ", CommandKind::Quit, nullptr},
    };
    for (const Case& c : cases) {
        // Adds the line to each failure reported below, also from inside the check, since all rows
        // share the same assertions.
        SCOPED_TRACE(c.line);
        ParsedCommand p = ParseCommand(c.line);
        // A failed ASSERT leaves the whole test, so rows after a refused line do not run.
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.command.kind, c.kind);
        if (c.check) c.check(p.command);
    }
}

// The expected text is only a part of the message, chosen to name the field or value at fault, so
// the wording around it can change freely.
TEST(ParseCommand, RefusesMalformedLinesWithAReason) {
    struct Case {
        const char* line;
        const char* errorPart;
    };
    // Where a line breaks two rules, the row fixes which one is reported: "timout" in place of
    // "timeout" gives the missing field, not the unknown one. A null counts as a wrong type and
    // not as a missing field, and command names are case-sensitive.
    const Case cases[] = {
        {"", "not JSON"},
        {"click btnLogin", "not JSON"},
        {R"({"cmd":"tree")", "not JSON"},
        {R"(["tree"])", "not a JSON object"},
        {R"("tree")", "not a JSON object"},
        {R"({"path":"MainGame"})", "\"cmd\" is missing"},
        {R"({"cmd":7})", "\"cmd\" must be a string"},
        {R"({"cmd":"tap","name":"x"})", "unknown cmd \"tap\""},
        {R"({"cmd":"Click","name":"x"})", "unknown cmd \"Click\""},
        {R"({"cmd":"click"})", "needs \"path\" or \"name\""},
        {R"({"cmd":"click","name":"a","path":"S/a"})", "not both"},
        {R"({"cmd":"click","name":""})", "\"name\" is empty"},
        {R"({"cmd":"click","name":3})", "\"name\" must be a string"},
        {R"({"cmd":"click","name":"a","index":-1})", "\"index\" must be a whole number"},
        {R"({"cmd":"click","name":"a","index":1.5})", "\"index\" must be a whole number"},
        {R"({"cmd":"click","path":"S/a","index":0})", "\"index\" goes with \"name\""},
        {R"({"cmd":"click","name":"a","button":"left"})", "\"button\" is not a field of click"},
        {R"({"cmd":"type","name":"f"})", "\"text\" is missing"},
        {R"({"cmd":"type","name":"f","text":5})", "\"text\" must be a string"},
        {R"({"cmd":"key"})", "\"key\" is missing"},
        {R"({"cmd":"key","key":"F13"})", "names no key"},
        {R"({"cmd":"drag","name":"c","dx":1,"seconds":1})", "\"dy\" is missing"},
        {R"({"cmd":"drag","name":"c","dx":"1","dy":1,"seconds":1})", "\"dx\" must be a number"},
        {R"({"cmd":"toggle","name":"t","on":"yes"})", "\"on\" must be true or false"},
        {R"({"cmd":"toggle","name":"t"})", "\"on\" is missing"},
        {R"({"cmd":"advance"})", "\"seconds\" is missing"},
        {R"({"cmd":"advance","seconds":-1})", "\"seconds\" must be between 0 and 3600"},
        {R"({"cmd":"advance","seconds":1e9})", "\"seconds\" must be between"},
        {R"({"cmd":"wait","seconds":null})", "\"seconds\" must be a number"},
        {R"({"cmd":"waitfor","name":"x"})", "\"timeout\" is missing"},
        {R"({"cmd":"waitfor","name":"x","timout":3})", "\"timeout\" is missing"},
        {R"({"cmd":"waitfor","name":"x","timeout":3,"active":1})", "\"active\" must be true or false"},
        {R"({"cmd":"screenshot"})", "\"file\" is missing"},
        {R"({"cmd":"screenshot","file":""})", "\"file\" is empty"},
        {R"({"cmd":"quit","now":true})", "\"now\" is not a field of quit"},
        {R"({"cmd":"network"})", "one of the two"},
        {R"({"cmd":"network","connected":false,"probe":"system"})", "one of the two"},
        {R"({"cmd":"network","connected":"no"})", "\"connected\" must be true or false"},
        {R"({"cmd":"network","probe":"wifi"})", "\"probe\" must be \"system\""},
        {R"({"cmd":"network","connected":true,"delay":1})", "\"delay\" is not a field of network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedCommand p = ParseCommand(c.line);
        // ok() is false exactly when the error has text, so this also proves that there is a
        // message to search.
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << p.error;
    }
}

// Only single letters are folded to upper case: "z" gives "Z", while "escape" is refused because
// longer names must match exactly.
TEST(CanonicalKey, KnowsThePlatformKeysOnly) {
    struct Case {
        const char* in;
        const char* out;  // null: refused
    };
    const Case cases[] = {{"A", "A"},          {"z", "Z"},      {"0", "0"},    {"Escape", "Escape"}, {"End", "End"},
                          {"escape", nullptr}, {"F1", nullptr}, {"", nullptr}, {"AB", nullptr},      {"-", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto key = CanonicalKey(c.in);
        // A null `out` cannot be compared as a string, so a refused key is checked as an empty
        // optional instead.
        if (c.out)
            EXPECT_EQ(key, c.out);
        else
            EXPECT_FALSE(key);
    }
}

}  // namespace
}  // namespace engine::automation
