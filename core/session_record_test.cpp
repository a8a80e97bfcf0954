/*
 * Tests the text format of the session record and the masking of secrets. One test writes a header
 * and entries to text and reads them back, one feeds ReadRecord broken records and compares the
 * messages, and one follows a single SecretMasker through a run of values. The records are built
 * as strings in memory, so no file is touched.
 */
#include "core/session_record.h"

#include <gtest/gtest.h>

namespace game::record {
namespace {

const std::string kHeader = R"({"record":"session","protocol":1,"build":7,"seed":99,"clock":"virtual","fps":60})";

TEST(SessionRecord, EveryKindReadsBackAsWritten) {
    std::vector<Entry> entries(4);
    entries[0] = {
        .t = 0, .kind = Kind::Request, .id = 1, .method = "POST", .url = "https://h/velmo_login", .body = "{}"};
    entries[1] = {
        .t = 0.5, .pump = true, .kind = Kind::Socket, .event = "notify", .args = {R"({"e":"look","n":[1,2]})"}};
    entries[2] = {.t = 0.5, .kind = Kind::Pointer, .action = "down", .x = 360.5, .y = 12};
    // 37 frames at 60 a second is 0.61666..., which has no short decimal form, so the equality
    // check on t fails if the writer rounds its digits. The two entries before share the time 0.5,
    // which the reader must accept, as equal times do not go back.
    entries[3] = {.t = 1.0 / 60 * 37,
                  .pump = true,
                  .kind = Kind::Http,
                  .id = 1,
                  .body = "ok",
                  .state = "Finished",
                  .status = 200};
    std::string text = HeaderLine({.build = 7, .seed = 99, .virtualClock = true}) + "\n";
    for (const Entry& e : entries) text += EntryLine(e) + "\n";

    Record r;
    std::string error;
    ASSERT_TRUE(ReadRecord(text, r, error)) << error;
    EXPECT_EQ(r.header.build, 7);
    EXPECT_EQ(r.header.seed, 99u);
    EXPECT_TRUE(r.header.virtualClock);
    // Stops the test here on a mismatch, since the indexing below would run past the end of a
    // shorter vector.
    ASSERT_EQ(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[1].args, entries[1].args);
    EXPECT_TRUE(r.entries[1].pump);
    EXPECT_EQ(r.entries[2].x, 360.5);
    EXPECT_EQ(r.entries[3].t, entries[3].t) << "times read back exactly, so frames match";
    EXPECT_EQ(r.entries[3].status, 200);
    EXPECT_EQ(r.entries[0].url, "https://h/velmo_login");
}

TEST(SessionRecord, BadInputIsRefusedWithTheLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "line 1: the record is empty (no header)"},
        {R"({"record":"session","protocol":2,"build":7,"seed":1,"clock":"real","fps":60})",
         "line 1: protocol version 2: this build reads version 1"},
        {R"({"t":0,"kind":"end"})", "line 1: not a session record (the first line must be its header)"},
        {kHeader + "\n{\"t\":0,\"kind\":", "line 2: not a JSON object: "},
        {kHeader + "\n\n{\"t\":0,\"kind\":\"teleport\"}", "line 3: unknown kind \"teleport\""},
        {kHeader + "\n{\"kind\":\"end\"}", "line 2: \"t\" must be a number"},
        {kHeader + "\n{\"t\":2,\"kind\":\"end\"}\n{\"t\":1,\"kind\":\"end\"}", "line 3: time goes back (1 after 2)"},
        {kHeader + "\n{\"t\":0,\"kind\":\"socket\",\"event\":\"notify\",\"args\":{}}",
         "line 2: \"args\" must be an array"},
        {kHeader + "\n{\"t\":0,\"kind\":\"http\",\"id\":1,\"state\":\"Finished\",\"body\":\"\"}",
         "line 2: \"status\" must be a whole number"},
        {kHeader + "\n{\"t\":0,\"kind\":\"pointer\",\"action\":\"hover\",\"x\":1,\"y\":1}",
         "line 2: \"action\" must be \"down\", \"move\" or \"up\""},
    };
    for (const Case& c : cases) {
        Record r;
        std::string error;
        EXPECT_FALSE(ReadRecord(c.text, r, error)) << c.text;
        // Compared as a prefix, because the text after "not a JSON object: " is left open by its
        // case.
        EXPECT_TRUE(error.starts_with(c.error)) << "got: " << error << "\nwanted: " << c.error;
    }
}

TEST(SecretMasker, TheSameSecretGetsTheSamePlaceholderAndOthersStay) {
    // One masker serves the whole test, so the order of calls matters: hunter2 takes number 1,
    // 4242 takes 2, then a"b takes 3 and c takes 4. Texts and numbers draw on the same count.
    SecretMasker m;
    const std::string login = m.MaskJson(R"({"f":"login","args":{"uid":"u1","passwd":"hunter2"}})");
    EXPECT_EQ(login, R"({"f":"login","args":{"uid":"u1","passwd":"***1"}})");
    // A token object is walked: its pin is replaced, its user id stays.
    EXPECT_EQ(m.MaskJson(R"({"token":{"uid":"u1","pin":4242}})"), R"({"token":{"uid":"u1","pin":-2}})");
    EXPECT_EQ(m.MaskJson(R"({"uid":"u1","pin":4242,"f":"ready"})"), R"({"uid":"u1","pin":-2,"f":"ready"})");
    EXPECT_EQ(m.MaskJson(R"({"pin":"4242"})"), R"({"pin":"-2"})") << "a pin as text keeps looking like a number";
    EXPECT_EQ(m.MaskText("hunter2"), "***1") << "a password field's text matches its request";
    // What a replayed client sends again holds placeholders only: they stay themselves.
    EXPECT_EQ(m.MaskJson(R"({"pin":-2,"passwd":"***1"})"), R"({"pin":-2,"passwd":"***1"})");
    // Numbering goes on at 3, which shows that the placeholders masked just before used up no
    // numbers.
    EXPECT_EQ(m.MaskJson(R"({"password":"a\"b","new_password":"c"})"), R"({"password":"***3","new_password":"***4"})");
    EXPECT_EQ(m.MaskText("a\"b"), "***3") << "an escaped text is compared decoded";
    const std::string plain = R"({"e":"look","args":{"note":"pin","n":[1234]}})";
    EXPECT_EQ(m.MaskJson(plain), plain) << "a secret key's name inside a text is no key";
}

}  // namespace
}  // namespace game::record
