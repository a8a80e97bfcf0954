/*
 * Checks record reading and writing by passing sample records through Write, Read, ReadExact,
 * ReadFrom and ToJsonValue, then comparing exact JSON text or member values. The sample records
 * carry no logic beyond their field lists, so what is tested is the templates those lists
 * instantiate. Write tests start from a filled record, and read tests start from JSON text or a
 * parsed tree. The larger tests loop over tables of cases and build a new record for each case, so
 * no state passes from one case to the next.
 */
#include "net/json/json_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace net::json {
namespace {

// Sample records shaped like the game's own: an envelope with an any-JSON member, a derived
// envelope, a nested request, a reply with an optional nested record, and a room holding a list of
// records.

struct CommonRequest {
    std::string uid;
    int64_t pin = 0;
    std::string f;
    std::string room_id;
    std::string emoji;
    std::string recipient_id;
    std::string args;
    // Reading keeps whatever JSON arrives here as text, but NeverWritten<RawJson>() is true, so
    // WriteValue skips both the key and the value.
    RawJson other;
    // The order here is the order of keys in the written text. Moving a field changes the strings
    // expected by the write tests, even though readers accept keys in any order.
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &CommonRequest::uid), Field("pin", &CommonRequest::pin),
                      Field("f", &CommonRequest::f), Field("room_id", &CommonRequest::room_id),
                      Field("emoji", &CommonRequest::emoji), Field("recipient_id", &CommonRequest::recipient_id),
                      Field("args", &CommonRequest::args), Field("other", &CommonRequest::other));
    }
};

struct DrawCardRequest : CommonRequest {
    bool is_draw = false;
    static constexpr auto JsonFields() {
        // The base fields still hold pointers to CommonRequest members. They work on a
        // DrawCardRequest because a pointer to a base member can be applied to a derived object.
        return Extend(CommonRequest::JsonFields(), Field("is_draw", &DrawCardRequest::is_draw));
    }
};

struct LoginArgs {
    std::string uid, passwd, game_id, args;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &LoginArgs::uid), Field("passwd", &LoginArgs::passwd),
                      Field("game_id", &LoginArgs::game_id), Field("args", &LoginArgs::args));
    }
};

struct LoginRequest {
    int32_t seq = 0;
    // A fresh request already carries this value, so it is written as "login" unless the caller
    // replaces it.
    std::string f = "login";
    LoginArgs args;
    static constexpr auto JsonFields() {
        return Fields(Field("seq", &LoginRequest::seq), Field("f", &LoginRequest::f),
                      Field("args", &LoginRequest::args));
    }
};

struct Token {
    std::string Uid;
    int64_t Pin = 0;
    // Only the key strings take part in matching, not the member names: the exact reader wants
    // "uid" although the member is Uid.
    static constexpr auto JsonFields() { return Fields(Field("uid", &Token::Uid), Field("pin", &Token::Pin)); }
};

struct Profile {
    std::string Uid, Name, Avatar, Coins;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &Profile::Uid), Field("name", &Profile::Name), Field("avatar", &Profile::Avatar),
                      Field("coins", &Profile::Coins));
    }
};

struct Ret {
    // The qualified name finds the type although it is declared in the unnamed namespace, because
    // the enclosing namespace sees that namespace's members as its own. The optional tells a reply
    // without a usable token from one whose token holds default values.
    std::optional<json::Token> Token;
    json::Profile Profile;
    RawJson Room;
    static constexpr auto JsonFields() {
        return Fields(Field("token", &Ret::Token), Field("profile", &Ret::Profile), Field("room", &Ret::Room));
    }
};

struct LoginResult {
    int64_t Seq = 0;
    int64_t Err = 0;
    json::Ret Ret;
    static constexpr auto JsonFields() {
        return Fields(Field("seq", &LoginResult::Seq), Field("err", &LoginResult::Err),
                      Field("ret", &LoginResult::Ret));
    }
};

struct ReActiveResult {
    bool IsWinner = false;
    int32_t Factor = 0;
    static constexpr auto JsonFields() {
        return Fields(Field("winner", &ReActiveResult::IsWinner), Field("factor", &ReActiveResult::Factor));
    }
};

struct Gamer {
    std::string Uid, Name, Coins;
    bool IsBanker = false;
    // An element that omits "result" keeps this nested default, so its winner flag stays false and
    // its factor stays 0.
    ReActiveResult Result;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &Gamer::Uid), Field("name", &Gamer::Name), Field("coins", &Gamer::Coins),
                      Field("is_banker", &Gamer::IsBanker), Field("result", &Gamer::Result));
    }
};

struct Room {
    int64_t Id = 0;
    std::string MatchId;
    std::vector<Gamer> Gamers;
    std::vector<std::string> Seats;
    // Elements of any JSON kind are kept as separate texts. NeverWritten looks through the vector
    // to its element type, so the whole list is left out when a Room is written.
    std::vector<RawJson> PotChips;
    int32_t TeinCount = 0;
    double RakePercent = 0;
    static constexpr auto JsonFields() {
        return Fields(Field("id", &Room::Id), Field("match_id", &Room::MatchId), Field("gamers2", &Room::Gamers),
                      Field("seats", &Room::Seats), Field("pot_chips", &Room::PotChips),
                      Field("tein_count", &Room::TeinCount), Field("rake_percent", &Room::RakePercent));
    }
};

// Keys of every length the key comparison treats apart: one load, two overlapping loads, words of
// eight with the last one overlapping, more than two words; one declared with capitals.
struct KeyLengths {
    // The number in each name is the field's index in JsonFields() and in Values(); the key test
    // relies on all three agreeing. The members start at 0, so a stored 1 shows which field took
    // the key.
    int32_t v0 = 0, v1 = 0, v2 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0, v9 = 0, v10 = 0, v11 = 0, v12 = 0;
    static constexpr auto JsonFields() {
        // No two keys have the same length, so the length check alone rules out the other fields
        // for a key of declared length. Examples of the loads: "uid" reads 2 bytes at 0 and at 1;
        // "room_id" reads 4 bytes at 0 and at 3; the 17-byte key reads 8 bytes at 0, 8 and 9; the
        // 24-byte key reads at 0, 8 and 16 with no overlap.
        return Fields(Field("f", &KeyLengths::v0), Field("id", &KeyLengths::v1), Field("uid", &KeyLengths::v2),
                      Field("seat", &KeyLengths::v3), Field("coins", &KeyLengths::v4), Field("avatar", &KeyLengths::v5),
                      Field("room_id", &KeyLengths::v6), Field("nickname", &KeyLengths::v7),
                      Field("is_banker", &KeyLengths::v8), Field("recipient_id", &KeyLengths::v9),
                      Field("pot_chips_2_seat", &KeyLengths::v10), Field("Recipient_Seat_99", &KeyLengths::v11),
                      Field("rake_percent_of_all_pots", &KeyLengths::v12));
    }
    std::vector<int32_t> Values() const { return {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12}; }
};

// Every member type at once, for the conversion table.
struct AllKinds {
    // The defaults differ from what a plain reset would give: text is not empty, numbers are -1
    // and the flag is true. A member that was wrongly cleared therefore compares unequal to one
    // that was left alone.
    std::string text = "unset";
    int32_t i32 = -1;
    int64_t i64 = -1;
    double real = -1;
    bool flag = true;
    std::optional<int32_t> maybe;
    std::vector<int32_t> ints;
    static constexpr auto JsonFields() {
        return Fields(Field("text", &AllKinds::text), Field("i32", &AllKinds::i32), Field("i64", &AllKinds::i64),
                      Field("real", &AllKinds::real), Field("flag", &AllKinds::flag), Field("maybe", &AllKinds::maybe),
                      Field("ints", &AllKinds::ints));
    }
    // Compares the members one by one, the double exactly and the optional by both presence and
    // value, so an empty maybe differs from one holding 0.
    bool operator==(const AllKinds&) const = default;
};

TEST(JsonRecordWrite, EnvelopeHasEveryMemberInOrderAndNeverTheAnyMember) {
    CommonRequest r;
    r.uid = "u1";
    r.pin = 42;
    r.f = "bet";
    r.args = "500,0";
    // Filled on purpose: with an empty text, the expected output could not show that the member is
    // skipped for its type and not for being empty.
    r.other.text = R"({"must":"not appear"})";
    EXPECT_EQ(Write(r), R"({"uid":"u1","pin":42,"f":"bet","room_id":"","emoji":"","recipient_id":"","args":"500,0"})");
}

TEST(JsonRecordWrite, DerivedRecordAppendsItsMembers) {
    DrawCardRequest r;
    r.uid = "u1";
    r.pin = 7;
    r.f = "draw";
    r.args = "0";
    r.is_draw = true;
    EXPECT_EQ(Write(r),
              R"({"uid":"u1","pin":7,"f":"draw","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":true})");
}

TEST(JsonRecordWrite, NestedRecordIsANestedObject) {
    LoginRequest r;
    r.args.uid = "player";
    // The quote inside the value must come out escaped. In the raw literal below, the backslash
    // before it is a real character of the expected JSON.
    r.args.passwd = "p\"w";
    EXPECT_EQ(Write(r), R"({"seq":0,"f":"login","args":{"uid":"player","passwd":"p\"w","game_id":"","args":""}})");
}

TEST(JsonRecordWrite, ListsOptionalsAndNumbers) {
    AllKinds a;
    a.text = "";
    a.real = 0.5;
    a.ints = {1, -2};
    EXPECT_EQ(Write(a), R"({"text":"","i32":-1,"i64":-1,"real":0.5,"flag":true,"maybe":null,"ints":[1,-2]})");
    Room room;
    room.Gamers.resize(2);
    room.Gamers[1].Uid = "b";
    // One element is present, yet the expected text has no "pot_chips" key at all, not even an
    // empty array. "seats" is an empty list of strings and does appear as [].
    room.PotChips.push_back({"1"});
    EXPECT_EQ(Write(room),
              R"({"id":0,"match_id":"","gamers2":[)"
              R"({"uid":"","name":"","coins":"","is_banker":false,"result":{"winner":false,"factor":0}},)"
              R"({"uid":"b","name":"","coins":"","is_banker":false,"result":{"winner":false,"factor":0}}],)"
              R"("seats":[],"tein_count":0,"rake_percent":0})");
}

TEST(JsonRecordRead, LoginReplyWithNestedRecordsAndAnyMember) {
    const char* text = R"({"seq":0,"err":0,"ret":{"token":{"uid":"u9","pin":123456789012},
        "profile":{"uid":"u9","name":"\u1019\u1004\u103a","avatar":"3","coins":1500},
        "room":{"id":5,"seats":[1,2]},"cmds":{"games":true}}})";
    LoginResult r;
    ASSERT_TRUE(Read(text, r));
    ASSERT_TRUE(r.Ret.Token.has_value());
    EXPECT_EQ(r.Ret.Token->Uid, "u9");
    EXPECT_EQ(r.Ret.Token->Pin, 123456789012);
    // The three escapes decoded to UTF-8, three bytes each: U+1019 becomes e1 80 99, for example.
    EXPECT_EQ(r.Ret.Profile.Name, "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba");
    EXPECT_EQ(r.Ret.Profile.Coins, "1500") << "a number read into a text member is its JSON text";
    EXPECT_EQ(r.Ret.Room.text, R"({"id":5,"seats":[1,2]})");
    // Parses the stored text again into a tree. Indexes start at 0, so At(1) is the second seat,
    // 2.
    EXPECT_EQ(r.Ret.Room.Parse()["seats"].At(1).AsInt(), 2);
}

TEST(JsonRecordRead, ErrorReplyLeavesTheOptionalTokenEmpty) {
    LoginResult r;
    // "ret" is text where a record is expected. ReadValue returns false for that member alone, so
    // "err" is still stored and the read succeeds.
    ASSERT_TRUE(Read(R"({"seq":0,"err":1,"ret":"wrong password"})", r));
    EXPECT_EQ(r.Err, 1);
    EXPECT_FALSE(r.Ret.Token.has_value());
    // None of these is an object. The optional's value is built in a temporary and moved in only
    // after a successful conversion, so a refused one never leaves a default Token behind.
    for (const char* token : {R"(null)", R"("text")", R"(5)"}) {
        LoginResult other;
        ASSERT_TRUE(Read(std::string(R"({"ret":{"token":)") + token + "}}", other));
        EXPECT_FALSE(other.Ret.Token.has_value()) << token;
    }
}

TEST(JsonRecordRead, RoomWithAListOfRecordsAndMixedElements) {
    // "ID" differs in case from the declared "id", and the list mixes full records, a partial one,
    // a string and a null.
    const char* text = R"({"ID":12,"match_id":"m-1","gamers2":[
        {"uid":"a","coins":"100","is_banker":true,"result":{"winner":true,"factor":2}},
        {"uid":"b","coins":2500.5},
        "not a gamer",
        null],
        "seats":["a",7,null,true],"pot_chips":[{"v":1},[2],3],"tein_count":"4","rake_percent":"2.5"})";
    Room room;
    ASSERT_TRUE(Read(text, room));
    EXPECT_EQ(room.Id, 12);
    EXPECT_EQ(room.MatchId, "m-1");
    // The reader appends an element before trying to convert it, so the string and the null each
    // still take up a place.
    ASSERT_EQ(room.Gamers.size(), 4u) << "elements that are no records stay as defaults, keeping positions";
    EXPECT_TRUE(room.Gamers[0].IsBanker);
    EXPECT_TRUE(room.Gamers[0].Result.IsWinner);
    EXPECT_EQ(room.Gamers[0].Result.Factor, 2);
    EXPECT_EQ(room.Gamers[1].Coins, "2500.5");
    EXPECT_EQ(room.Gamers[2].Uid, "");
    EXPECT_EQ(room.Gamers[3].Uid, "");
    // Each scalar becomes its JSON text, while the null leaves the newly appended string empty.
    EXPECT_EQ(room.Seats, (std::vector<std::string>{"a", "7", "", "true"}));
    ASSERT_EQ(room.PotChips.size(), 3u);
    EXPECT_EQ(room.PotChips[0].text, R"({"v":1})");
    EXPECT_EQ(room.PotChips[1].text, "[2]");
    EXPECT_EQ(room.TeinCount, 4);
    EXPECT_EQ(room.RakePercent, 2.5);
}

TEST(JsonRecordRead, MissingListStaysEmpty) {
    Room room;
    ASSERT_TRUE(Read(R"({"id":1})", room));
    EXPECT_TRUE(room.Gamers.empty());
}

TEST(JsonRecordRead, LenientAndExactReadersDifferOnlyInKeyCase) {
    struct Case {
        const char* name;
        const char* text;
        std::string lenientUid;
        std::string exactUid;
    };
    // In the case with both spellings, the lenient reader matches each of them and keeps the
    // position of the later one, giving "b". The exact reader matches only "uid" and gives "a".
    const Case cases[] = {
        {"declared case", R"({"uid":"a"})", "a", "a"},
        {"upper case", R"({"UID":"a"})", "a", ""},
        {"mixed case", R"({"Uid":"a"})", "a", ""},
        {"both, last wins for the lenient reader", R"({"uid":"a","UID":"b"})", "b", "a"},
        {"near miss", R"({"uid_":"a"})", "", ""},
    };
    for (const Case& c : cases) {
        Token lenient, exact;
        ASSERT_TRUE(Read(c.text, lenient)) << c.name;
        ASSERT_TRUE(ReadExact(c.text, exact)) << c.name;
        EXPECT_EQ(lenient.Uid, c.lenientUid) << c.name;
        EXPECT_EQ(exact.Uid, c.exactUid) << c.name;
    }
}

TEST(JsonRecordRead, KeysOfEveryLengthMatchOnlyTheirOwnSpelling) {
    // The keys in field order, so an index into this array is also an index into Values().
    constexpr auto keys = detail::FieldKeys(KeyLengths::JsonFields());
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // What a member's key is made from a field's key, and which reader should still take it.
    struct Change {
        std::string name;
        std::string key;
        bool lenient;
        bool exact;
    };
    // Builds the variants of one declared key with the answer each reader should give. No variant
    // may equal another field's key, since the expected values allow a match only with the field
    // it was made from; a new key in KeyLengths must keep to that.
    auto changesOf = [&](std::string_view declared) {
        const std::string key(declared);
        std::vector<Change> changes = {
            {"as declared", key, true, true},
            {"one byte short", key.substr(0, key.size() - 1), false, false},
            {"one byte more", key + "s", false, false},
        };
        std::string upper = key;
        // Clearing bit 0x20 turns a lower-case letter into its capital and leaves a capital as it
        // is. Other bytes are skipped, since '_' and digits must stay the same for the lenient
        // reader to match.
        for (char& c : upper) c = isLetter(c) ? static_cast<char>(c & ~0x20) : c;
        changes.push_back({"upper case", upper, true, upper == key});
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Flipping bit 0x20 changes only a letter's case (anything else becomes another byte);
            // flipping bit 0x01 makes every byte another byte.
            std::string other = key, cased = key;
            // For example 'u' (0x75) becomes 't' (0x74). Folding touches only bit 0x20, so this
            // difference has to survive in both readers.
            other[i] = static_cast<char>(other[i] ^ 0x01);
            cased[i] = static_cast<char>(cased[i] ^ 0x20);
            changes.push_back({"byte " + std::to_string(i) + " changed", other, false, false});
            // At a letter this is a pure case change, which the lenient reader accepts. At '_'
            // (0x5f) it gives 0x7f and must be refused, which would fail if the fold bit were
            // applied to non-letters as well.
            changes.push_back({"byte " + std::to_string(i) + " with bit 0x20 flipped", cased, isLetter(key[i]), false});
        }
        return changes;
    };
    auto jsonKey = [](const std::string& key) {
        std::string out;
        for (char c : key) {
            char escaped[8];
            // Six characters and the terminator fit in the buffer. The cast keeps a negative char
            // from widening to a value with more than four hex digits.
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += static_cast<unsigned char>(c) < 0x20 ? std::string(escaped) : std::string(1, c);
        }
        return out;
    };
    for (std::size_t field = 0; field < std::size(keys); ++field) {
        for (const Change& c : changesOf(keys[field])) {
            const std::string text = "{\"" + jsonKey(c.key) + "\":1}";
            // Both lists start as zeros. Comparing whole lists checks that the intended field got
            // the 1 and also that no other field took the key.
            std::vector<int32_t> lenientWants(std::size(keys)), exactWants(std::size(keys));
            // The bool converts to 1 or 0, matching the value 1 in the JSON text or the untouched
            // default.
            lenientWants[field] = c.lenient;
            exactWants[field] = c.exact;
            KeyLengths lenient, exact;
            ASSERT_TRUE(Read(text, lenient)) << text;
            ASSERT_TRUE(ReadExact(text, exact)) << text;
            EXPECT_EQ(lenient.Values(), lenientWants) << keys[field] << ", " << c.name << ": " << text;
            EXPECT_EQ(exact.Values(), exactWants) << keys[field] << ", " << c.name << ": " << text;
        }
    }
}

TEST(JsonRecordRead, EachMemberConvertsWhatItIsGiven) {
    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    const AllKinds defaults;
    struct Case {
        const char* name;
        const char* text;
        AllKinds expected;
    };
    // Starts from the defaults and changes just the members a case is about, so the final
    // comparison also proves that the rest were left alone.
    auto with = [&](auto change) {
        AllKinds a;
        change(a);
        return a;
    };
    // A fraction is treated differently by source: the number 2.9 is truncated into an integer
    // member, but the text "12.5" is not accepted as an integer and leaves the member at -1.
    const Case cases[] = {
        {"numbers into text", R"({"text":12})", with([](AllKinds& a) { a.text = "12"; })},
        {"float into text", R"({"text":1.5})", with([](AllKinds& a) { a.text = "1.5"; })},
        {"bool into text", R"({"text":true})", with([](AllKinds& a) { a.text = "true"; })},
        {"object into text", R"({"text":{"a":[1]}})", with([](AllKinds& a) { a.text = R"({"a":[1]})"; })},
        {"null leaves text", R"({"text":null})", defaults},
        {"numeric text into ints", R"({"i32":"42","i64":"-9"})", with([](AllKinds& a) {
             a.i32 = 42;
             a.i64 = -9;
         })},
        {"non-numeric text leaves ints", R"({"i32":"abc","i64":"12.5"})", defaults},
        {"fractions truncate toward zero", R"({"i32":2.9,"i64":-2.9})", with([](AllKinds& a) {
             a.i32 = 2;
             a.i64 = -2;
         })},
        {"out of range clamps", R"({"i32":4294967296,"i64":1e30})", with([&](AllKinds& a) {
             // 4294967296 is 2^32, so cutting it to 32 bits would give 0; clamping gives
             // 2147483647. The case after this one is one below the 32-bit minimum and must stop
             // there.
             a.i32 = kMax32;
             a.i64 = std::numeric_limits<int64_t>::max();
         })},
        {"negative out of range clamps", R"({"i32":"-2147483649"})",
         with([](AllKinds& a) { a.i32 = std::numeric_limits<int32_t>::min(); })},
        {"bool into int leaves it", R"({"i32":true})", defaults},
        {"text into double", R"({"real":"0.25"})", with([](AllKinds& a) { a.real = 0.25; })},
        {"false text into bool", R"({"flag":"False"})", with([](AllKinds& a) { a.flag = false; })},
        {"zero into bool", R"({"flag":0})", with([](AllKinds& a) { a.flag = false; })},
        {"other text leaves bool", R"({"flag":"no"})", defaults},
        {"optional filled", R"({"maybe":"5"})", with([](AllKinds& a) { a.maybe = 5; })},
        {"optional zero is still set", R"({"maybe":0})", with([](AllKinds& a) { a.maybe = 0; })},
        {"optional stays empty on junk", R"({"maybe":"x"})", defaults},
        {"int list with junk", R"({"ints":[1,"2",null,"x",3.7]})", with([](AllKinds& a) {
             // The null and "x" become 0, the default of the element type, not the -1 used for the
             // record's own members. 3.7 is truncated to 3.
             a.ints = {1, 2, 0, 0, 3};
         })},
        {"list fed an object is left", R"({"ints":{"0":1}})", defaults},
        {"unknown keys ignored", R"({"nothing":1,"TEXT":"t"})", with([](AllKinds& a) { a.text = "t"; })},
    };
    for (const Case& c : cases) {
        AllKinds a;
        // The read has to succeed even in the cases where the value cannot be converted; only the
        // member shows that it was refused.
        ASSERT_TRUE(Read(c.text, a)) << c.name;
        EXPECT_EQ(a, c.expected) << c.name << ": got " << Write(a);
    }
}

TEST(JsonRecordRead, FailsOnTextThatIsNoObjectAndLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        std::string text;
        ParseLimits limits;
    };
    // The truncated case has a complete uid before the text ends, so storing members during
    // parsing would be noticed. The size case is 11 bytes against a limit of 5, and in the depth
    // case the object and its three arrays nest four deep against a limit of 3.
    const Case cases[] = {
        {"not json", "uid=a", {}},
        {"array", R"([{"uid":"a"}])", {}},
        {"string", R"("uid")", {}},
        {"truncated", R"({"uid":"a")", {}},
        {"too large", R"({"uid":"a"})", {.maxBytes = 5}},
        {"too deep", R"({"uid":"a","x":[[[]]]})", {.maxDepth = 3}},
    };
    for (const Case& c : cases) {
        Token t;
        // A value other than the default, so both overwriting and clearing by a failed read would
        // show.
        t.Uid = "kept";
        const ReadStatus status = Read(c.text, t, c.limits);
        EXPECT_FALSE(status) << c.name;
        EXPECT_FALSE(status.error.empty()) << c.name;
        EXPECT_EQ(t.Uid, "kept") << c.name;
        EXPECT_FALSE(ReadExact(c.text, t, c.limits)) << c.name;
    }
}

TEST(JsonRecordRead, ReadFromAnAlreadyParsedPayload) {
    // A JsonValue tree takes the other ReadRecord overload, which looks up each field in the
    // object by key and does not walk the members once. "UID" matches because ReadFrom ignores
    // case by default.
    auto payload = JsonValue::Parse(R"({"uid":"x","e":"bet","args":{"token":{"UID":"u2","pin":"77"}}})");
    ASSERT_TRUE(payload);
    Ret ret;
    ASSERT_TRUE(ReadFrom((*payload)["args"], ret));
    ASSERT_TRUE(ret.Token);
    EXPECT_EQ(ret.Token->Uid, "u2");
    EXPECT_EQ(ret.Token->Pin, 77);
    // A missing key and a text value are both no object, so ReadFrom returns false before any
    // member is read.
    EXPECT_FALSE(ReadFrom((*payload)["missing"], ret));
    EXPECT_FALSE(ReadFrom((*payload)["uid"], ret));
}

// Equality after a round trip is possible because AllKinds has no member that Write leaves out;
// adding a RawJson with content would break it.
TEST(JsonRecordRoundTrip, WrittenRecordsReadBackEqual) {
    AllKinds a;
    // Covers a quote and a newline, which need escaping, and a multi-byte UTF-8 character.
    a.text = "q\"\n\xe1\x80\x99";
    a.i32 = std::numeric_limits<int32_t>::min();
    a.i64 = std::numeric_limits<int64_t>::max();
    // 0.1 has no exact binary form, so the written digits must be enough to parse back to the same
    // double.
    a.real = 0.1;
    a.flag = false;
    a.maybe = 3;
    a.ints = {5, 6};
    AllKinds back;
    ASSERT_TRUE(ReadExact(Write(a), back));
    EXPECT_EQ(back, a);
    // Goes through text as well: the record is written and then parsed into a tree, where the
    // second list element is 6.
    EXPECT_EQ(ToJsonValue(a)["ints"].At(1).AsInt(), 6);
}

}  // namespace
}  // namespace net::json
