/*
 * Checks how JSON pushes reach the handlers registered for them by event name. A test registers
 * lambdas that record into local variables, passes payloads to Dispatch and compares what was
 * recorded. Handlers come in three forms, which receive the payload's text, its parsed value or a
 * filled record, and a later registration under a name replaces the earlier one whatever its form.
 * Dispatch takes the text and, optionally, a parse of it made beforehand; where a test runs its
 * cases both ways, the results must agree. A log capture must be opened before the dispatches
 * whose lines are checked.
 */
#include "core/notify_router.h"

#include <gtest/gtest.h>

#include "core/fake_socket_connection.h"
#include "core/push_records.h"
#include "core/table_records.h"
#include "engine/platform/log.h"

namespace game {
namespace {

TEST(NotifyRouterTest, SelectsTheHandlerByExactEventName) {
    std::vector<std::string> ran;
    NotifyRouter router;
    for (const char* e : {notify::kLook, notify::kTakeSeat, notify::kGameStart, notify::kDealThirdCard}) {
        // `e` is captured by value because the loop variable is gone by the time a handler runs;
        // `ran` lives as long as the router, so a reference to it is enough. Each handler records
        // its own name, so a payload routed to the wrong one shows up as a wrong string and not
        // just as a count.
        router.Handle(e, [&ran, e](std::string_view, const NotifyData&) { ran.push_back(e); });
    }
    // The misses cover a different letter case, a space on either side, a mere prefix of a
    // registered name ("deal_third"), an unregistered name, and an "e" that is empty, a number or
    // absent. The last two rows hold no JSON object at all, and Dispatch must answer false for
    // them too.
    struct Case {
        const char* payload;
        const char* want;  // nullptr: nothing runs
    } cases[] = {
        {R"({"uid":"u","e":"look","args":{}})", "look"},
        {R"({"e":"takeseat"})", "takeseat"},
        {R"({"E":"gamestart"})", "gamestart"},  // the key is read leniently; the value is compared exactly
        {R"({"e":"deal_third_card"})", "deal_third_card"},
        {R"({"e":"Look"})", nullptr},
        {R"({"e":"LOOK"})", nullptr},
        {R"({"e":" look"})", nullptr},
        {R"({"e":"look "})", nullptr},
        {R"({"e":"deal_third"})", nullptr},
        {R"({"e":"unknown_event"})", nullptr},
        {R"({"e":""})", nullptr},
        {R"({"e":5})", nullptr},
        {R"({"uid":"u"})", nullptr},
        {R"(not json)", nullptr},
        {R"(["look"])", nullptr},
    };
    engine::log::Capture quiet;
    for (const Case& c : cases) {
        // From the text, and from the parse the connection made of it (where the text parses).
        net::json::JsonDocument doc;
        // Declared per case, so a text that does not parse leaves this tape unfilled instead of
        // showing the previous case's root. It sits outside the inner loop because its root is
        // used there.
        net::json::JsonTape tape;
        if (doc.Parse(c.payload)) doc.Keep(tape);
        // A default DomValue does not exist, which makes Dispatch read the text itself; the tape's
        // root stands for a parse the connection already made.
        for (const net::json::DomValue& parsed : {net::json::DomValue(), tape.Root()}) {
            SCOPED_TRACE(parsed.Exists() ? "from the connection's parse" : "from the text");
            ran.clear();
            bool handled = router.Dispatch(c.payload, parsed);
            EXPECT_EQ(handled, c.want != nullptr) << c.payload;
            if (c.want) {
                // An assertion that stops the test, because ran[0] below needs an element. The
                // size also rules out a second handler running for the same payload.
                ASSERT_EQ(ran.size(), 1u) << c.payload;
                EXPECT_EQ(ran[0], c.want) << c.payload;
            } else {
                EXPECT_TRUE(ran.empty()) << c.payload;
            }
        }
    }
}

TEST(NotifyRouterTest, HandlerGetsThePayloadToReadAgain) {
    std::string seen;
    NotifyData data;
    NotifyRouter router;
    router.Handle("room_leave", [&](std::string_view payload, const NotifyData& n) {
        // A string_view does not own its characters, so the handler copies them to compare after
        // Dispatch has returned.
        seen = std::string(payload);
        data = n;
    });
    const char* payload = R"({"uid":"u5","e":"room_leave","args":{"uid":"u9"}})";
    router.Dispatch(payload);
    EXPECT_EQ(seen, payload);
    // The payload has two "uid" members: NotifyData takes the outer "u5", not the "u9" inside
    // "args". A handler that needs the inner one has to read the payload again.
    EXPECT_EQ(data.uid, "u5");
    EXPECT_EQ(data.e, "room_leave");
}

TEST(NotifyRouterTest, ATypedHandlerGetsItsRecordAndAMalformedPayloadIsLoggedOnceAndDropped) {
    std::vector<std::string> states;
    NotifyRouter router;
    router.On<CommonResult>(notify::kStateCountdown, [&](const CommonResult& r) {
        // Joins both members into one string, so a default is visible in the result: an empty
        // state and second 0 give ":0", while {"state":"bet","sec":7} gives "bet:7".
        states.push_back(r.Args.State + ":" + std::to_string(r.Args.Second));
    });
    const struct {
        const char* payload;
        const char* want;  // null: the handler does not run
    } cases[] = {
        {R"({"e":"state_countdown","args":{"state":"bet","sec":7}})", "bet:7"},
        {R"({"e":"state_countdown","args":{}})", ":0"},                       // missing members keep their defaults
        {R"({"e":"state_countdown","args":"bet"})", ":0"},                    // so does an "args" that is no object
        {R"({"e":"state_countdown","args":{"state":"bet","sec":)", nullptr},  // cut off
    };
    for (const auto& c : cases) {
        net::json::JsonDocument doc;
        net::json::JsonTape tape;
        // The cut-off text fails here and leaves the tape unfilled, so it gives the router nothing
        // but text to read in either pass.
        if (doc.Parse(c.payload)) doc.Keep(tape);
        for (const net::json::DomValue& parsed : {net::json::DomValue(), tape.Root()}) {
            states.clear();
            // A new capture for each pass keeps the count below to a single Dispatch; one shared
            // by both passes would see two failure lines for the cut-off payload.
            engine::log::Capture capture;
            EXPECT_EQ(router.Dispatch(c.payload, parsed), c.want != nullptr) << c.payload;
            int failures = 0;
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test; its bool adds 0 or 1 to the count.
            for (const auto& line : capture.Lines()) failures += line.text.rfind("Cannot deserialize", 0) == 0;
            if (c.want) {
                EXPECT_EQ(states, std::vector<std::string>{c.want}) << c.payload;
                EXPECT_EQ(failures, 0) << c.payload;
            } else {
                EXPECT_TRUE(states.empty()) << c.payload;
                EXPECT_EQ(failures, 1) << c.payload;  // one line, however many readers the push has
            }
        }
    }
    // A parse that is no object is refused as the text would be, with the same line.
    net::json::JsonDocument doc;
    net::json::JsonTape tape;
    // An array is valid JSON, so unlike the cut-off text it does reach the router as an existing
    // parse. The refusal then has to come from the check of the root's kind, not from a syntax
    // error.
    ASSERT_TRUE(doc.Parse(R"(["state_countdown"])"));
    doc.Keep(tape);
    engine::log::Capture capture;
    EXPECT_FALSE(router.Dispatch(R"(["state_countdown"])", tape.Root()));
    EXPECT_TRUE(capture.Contains("Cannot deserialize the Json string : JSON text is not an object"));
}

// The pushes that carry one or two members in "args" have records of their own: numbers sent as
// text and text sent as numbers read the same, and a handler that logs the push gets its text.
TEST(NotifyRouterTest, TheSmallPushesAreReadIntoTheirRecordsAndALoggingHandlerGetsTheText) {
    std::vector<std::string> seen;
    NotifyRouter router;
    // On returns something On can be called on again, which allows the registrations to be
    // chained. Each handler writes its own word first, so the expected string proves both the
    // routing and the values read.
    router.On<PlayerPush>(notify::kGamerAuto, [&](const PlayerPush& r) { seen.push_back("auto " + r.Args.Uid); })
        .On<GameOverPush>(notify::kGameOver,
                          [&](const GameOverPush& r) { seen.push_back("over " + std::to_string(r.Args.GamersCount)); })
        .On<TeinPush>(notify::kTein, [&](const TeinPush& r) { seen.push_back("tein " + std::to_string(r.Args.Counter)); })
        .On<EmojiPush>(notify::kSendAllEmoji,
                       [&](const EmojiPush& r) { seen.push_back("emoji " + r.Args.Uid + " " + r.Args.Emoji); })
        .On<JackpotNotify>(notify::kJackpot,
                           [&](const JackpotNotify& r) { seen.push_back("jackpot " + std::to_string(r.Args.jackpot)); })
        .On<BankerThirdCardPush>(notify::kPushBankerThirdCard,
                                 [&](const BankerThirdCardPush& r) {
                                     // The two numbers come from different places: the length of
                                     // "cards", where the empty objects count as cards too, and
                                     // the "count" sent in "card_info". The payload below has
                                     // three entries and a count of 3, hence "third 3 3".
                                     seen.push_back("third " + std::to_string(r.Args.Cards.size()) + " " +
                                                    std::to_string(r.Args.CardsInfo.Count));
                                 })
        .On<RoomLook>(notify::kLook, [&](const RoomLook& r, std::string_view text) {
            // A handler with a second string_view parameter gets the record and the payload's
            // text, so the expected string ends with the whole JSON as it was sent.
            seen.push_back("look " + r.Args.CurrentGameState + " " + std::string(text));
        });
    const struct {
        const char* payload;
        const char* want;
    } cases[] = {
        {R"({"e":"gamer_auto","args":{"uid":7}})", "auto 7"},
        {R"({"e":"gameover","args":{"gamers_count":"1"}})", "over 1"},
        {R"({"e":"gameover","args":{}})", "over 0"},
        {R"({"e":"tein","args":{"counter":2}})", "tein 2"},
        {R"({"e":"send_all_emoji","args":{"uid":"u2","emoji":"smile"}})", "emoji u2 smile"},
        {R"({"e":"jackpot","args":{"jackpot":"125000"}})", "jackpot 125000"},
        {R"({"e":"push_banker_third_card","args":{"cards":[{},{},{"id":7}],"card_info":{"count":3}}})", "third 3 3"},
        {R"({"e":"look","args":{"state":"bet"}})", R"(look bet {"e":"look","args":{"state":"bet"}})"},
    };
    for (const auto& c : cases) {
        seen.clear();
        EXPECT_TRUE(router.Dispatch(c.payload)) << c.payload;
        EXPECT_EQ(seen, (std::vector<std::string>{c.want})) << c.payload;
    }
}

TEST(NotifyRouterTest, AParsedHandlerReadsThePayloadAsParsedAndTheLastHandlerOfANameWins) {
    NotifyRouter router;
    std::vector<std::string> ran;
    router.Handle("look", [&](std::string_view, const NotifyData&) { ran.push_back("text"); });
    // Takes the place of the text handler registered just above; had both run, "text" would also
    // be in `ran`.
    router.HandleParsed("look", [&](const net::json::JsonValue& payload, const NotifyData& n) {
        CommonResult seat;
        // A parsed handler can fill a record from the value it was given, without parsing the text
        // again. Single members can be read beside it: "room_id" is sent as the number 88231 and
        // AsText gives "88231".
        net::json::ReadFrom(payload, seat);
        ran.push_back(n.uid + " " + payload["args"]["room_id"].AsText() + " " + seat.Args.State);
    });
    router.Dispatch(R"({"uid":"u5","e":"look","args":{"room_id":88231,"state":"bet"}})");
    EXPECT_EQ(ran, std::vector<std::string>{"u5 88231 bet"});

    // Typed and plain handlers replace a parsed one the same way.
    ran.clear();
    router.On<CommonResult>("look", [&](const CommonResult& r) { ran.push_back("typed " + r.Args.State); });
    router.Dispatch(R"({"e":"look","args":{"state":"deal"}})");
    router.Handle("look", [&](std::string_view p, const NotifyData&) { ran.push_back(std::string(p)); });
    router.Dispatch(R"({"e":"look"})");
    EXPECT_EQ(ran, (std::vector<std::string>{"typed deal", R"({"e":"look"})"}));
}

TEST(NotifyRouterTest, LogsEveryPayloadWithItsPrefixWhenAsked) {
    NotifyRouter lobby("Notify callback ");
    // An ignored event and one that was never registered take different routes through the router,
    // yet both payloads must appear in the log behind the prefix given to the constructor.
    lobby.Ignore(notify::kReady);
    engine::log::Capture capture;
    lobby.Dispatch(R"({"e":"ready"})");
    lobby.Dispatch(R"({"e":"nothing"})");
    EXPECT_TRUE(capture.Contains(R"(Notify callback {"e":"ready"})"));
    EXPECT_TRUE(capture.Contains(R"(Notify callback {"e":"nothing"})"));
}

TEST(NotifyRouterTest, AHandlerMayReplaceItselfWhileRunning) {
    NotifyRouter router;
    int first = 0, second = 0;
    router.Handle("look", [&](std::string_view, const NotifyData&) {
        ++first;
        // This replaces the handler that is still running, so the router must keep the running
        // closure alive until it returns. The inner lambda refers to the test's own `second`, not
        // to a copy inside the outer closure, so it stays valid after that closure is gone.
        router.Handle("look", [&](std::string_view, const NotifyData&) { ++second; });
    });
    router.Dispatch(R"({"e":"look"})");
    // The first dispatch ran the old handler alone, since a replacement made during a call does
    // not join that call; this one runs the new handler alone. Both counters therefore end at 1.
    router.Dispatch(R"({"e":"look"})");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// Dispatch reuses one parsed document; a handler that dispatches a second payload (or a second
// router does) while the first is being handled must not change what the first handler got.
TEST(NotifyRouterTest, AHandlerMayDispatchAgainWhileItsRecordIsInUse) {
    NotifyRouter router, other;
    std::vector<std::string> seen;
    other.On<CommonResult>(notify::kBet, [&](const CommonResult& r) { seen.push_back("other " + r.Args.State); });
    router.On<CommonResult>(notify::kStateCountdown, [&](const CommonResult& r) {
        other.Dispatch(R"({"e":"bet","args":{"state":"inner"}})");
        // The record is read after the nested dispatch on purpose: if the inner push had
        // overwritten it, the state here would be "inner" instead of "bet".
        seen.push_back("outer " + r.Args.State + " " + std::to_string(r.Args.Second));
    });
    router.HandleParsed(notify::kLook, [&](const net::json::JsonValue& v, const NotifyData& n) {
        router.Dispatch(R"({"e":"state_countdown","args":{"state":"bet","sec":3}})");
        seen.push_back("parsed " + n.uid + " " + v["args"]["state"].AsText());
    });
    router.Dispatch(R"({"uid":"u1","e":"look","args":{"state":"look"}})");
    // Innermost first, because each outer handler records after its nested Dispatch returns:
    // "look" dispatches "state_countdown", which dispatches "bet" on the other router.
    EXPECT_EQ(seen, (std::vector<std::string>{"other inner", "outer bet 3", "parsed u1 look"}));
}

TEST(NotifyRouterTest, ScreensUnsubscribeByEventName) {
    FakeSocketConnection socket;
    NotifyRouter router;
    int looks = 0;
    router.Handle("look", [&](std::string_view, const NotifyData&) { ++looks; });
    // An event raised without arguments has no a[0], so an empty text is dispatched in its place.
    socket.On("notify", [&](const SocketArgs& a) { router.Dispatch(a.empty() ? "" : a[0]); });
    socket.Raise("notify", std::string(R"({"e":"look"})"));
    socket.Off("notify");  // the screen is hidden
    socket.Raise("notify", std::string(R"({"e":"look"})"));
    // The router still holds its "look" handler after Off, so the count staying at 1 shows that
    // the second event no longer reached the router.
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(socket.HandlerCount("notify"), 0u);
}

}  // namespace
}  // namespace game
