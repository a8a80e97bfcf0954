/*
 * Tests the socket manager against a fake connection that records what is emitted and raises
 * events by hand, so no network is involved. The fixture starts the manager through a factory that
 * hands over the fake, and tests then look at the emitted text, the handler counts and the
 * captured log lines. The manager and GameData are static state shared by the tests, so the
 * fixture resets the data before a test and shuts the manager down after it. Log captures are
 * opened after the setup whose lines a test does not want to count.
 */
#include "core/socket_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "engine/platform/log.h"
#include "engine/platform/reachability.h"

namespace game {
namespace {

using engine::log::Level;

class SocketManagerTest : public ::testing::Test {
  protected:
    // The reset undoes what an earlier test wrote to GameData, such as the player identity or
    // IsReconnect; the https URL is needed for Start to get past its first check.
    void SetUp() override {
        GameData::ResetToLaunchValues();
        GameData::socketProductionUrl = "https://game.test/socket.io/";
    }
    // The manager outlives the fixture, and its handlers may hold references to a test's locals,
    // so the connection must go before the next test. A test that never started it, or has shut it
    // down itself, loses nothing by this call.
    void TearDown() override { SocketManagerInstance::Shutdown(); }

    // Starts the manager on a fake connection and returns it.
    FakeSocketConnection* StartFake(engine::Reachability* reach = nullptr) {
        // The raw pointer is taken before ownership moves through the factory into the manager. It
        // stays valid until Shutdown, so tests may use it up to TearDown but not after a Shutdown
        // of their own.
        auto fake = std::make_unique<FakeSocketConnection>();
        FakeSocketConnection* raw = fake.get();
        bool started = SocketManagerInstance::Start(
            [&](const std::string& url, const SocketOptions& options) {
                seenUrl = url;
                seenOptions = options;
                // `fake` is captured by reference, since a std::function needs a copyable callable
                // and a captured unique_ptr is not one. The explicit move is required because
                // `fake` is not a local of this lambda, and it makes the factory good for one
                // call.
                return std::move(fake);
            },
            reach);
        EXPECT_TRUE(started);
        return raw;
    }

    // Filled in by the factory in StartFake, to show what Start passed to it.
    std::string seenUrl;
    SocketOptions seenOptions;
};

const rpc::Identity kId{"u1", 42};

// Compares whole strings, so a changed member order, an added space or a dropped empty member
// fails. Draw requests carry one more member, "is_draw", at the end, also when it is false. A
// numeric room becomes a string ("1207"), and two bet amounts are joined by a comma ("1000,2500").
// The large pin is 2^53 + 1, which a double would round to 9007199254740992, so it proves that
// pins are written as integers.
TEST_F(SocketManagerTest, EveryCommandEnvelopeIsWrittenByteForByte) {
    struct Case {
        const char* name;
        std::string wire;
        const char* want;
    } cases[] = {
        {"entergame", SocketManagerInstance::WireText(rpc::EnterGame(kId, "shan5000")),
         R"({"uid":"u1","pin":42,"f":"entergame","room_id":"","emoji":"","recipient_id":"","args":"shan5000"})"},
        {"entergame private", SocketManagerInstance::WireText(rpc::EnterPrivateRoom(kId, "shan_private", 1207)),
         R"({"uid":"u1","pin":42,"f":"entergame","room_id":"1207","emoji":"","recipient_id":"","args":"shan_private"})"},
        {"jackpotcoin", SocketManagerInstance::WireText(rpc::JackpotCoin(kId)),
         R"({"uid":"u1","pin":42,"f":"jackpotcoin","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"refreshcoin", SocketManagerInstance::WireText(rpc::RefreshCoin(kId)),
         R"({"uid":"u1","pin":42,"f":"refreshcoin","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"preleave", SocketManagerInstance::WireText(rpc::PreLeave(kId)),
         R"({"uid":"u1","pin":42,"f":"preleave","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"leave", SocketManagerInstance::WireText(rpc::Leave(kId)),
         R"({"uid":"u1","pin":42,"f":"leave","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"preleave_cancel", SocketManagerInstance::WireText(rpc::PreLeaveCancel(kId)),
         R"({"uid":"u1","pin":42,"f":"preleave_cancel","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"look", SocketManagerInstance::WireText(rpc::Look(kId)),
         R"({"uid":"u1","pin":42,"f":"look","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"ready", SocketManagerInstance::WireText(rpc::Ready(kId)),
         R"({"uid":"u1","pin":42,"f":"ready","room_id":"","emoji":"","recipient_id":"","args":""})"},
        {"bet", SocketManagerInstance::WireText(rpc::Bet(kId, 500, 0)),
         R"({"uid":"u1","pin":42,"f":"bet","room_id":"","emoji":"","recipient_id":"","args":"500,0"})"},
        {"bet again", SocketManagerInstance::WireText(rpc::Bet(kId, 1000, 2500)),
         R"({"uid":"u1","pin":42,"f":"bet","room_id":"","emoji":"","recipient_id":"","args":"1000,2500"})"},
        {"tigerdragonbet", SocketManagerInstance::WireText(rpc::TigerDragonBet(kId, "tiger", 500)),
         R"({"uid":"u1","pin":42,"f":"tigerdragonbet","room_id":"","emoji":"","recipient_id":"","args":"tiger,500"})"},
        {"seecard", SocketManagerInstance::WireText(rpc::SeeCard(kId)),
         R"({"uid":"u1","pin":42,"f":"seecard","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"seethirdcard", SocketManagerInstance::WireText(rpc::SeeThirdCard(kId)),
         R"({"uid":"u1","pin":42,"f":"seethirdcard","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"seebankerthirdcard", SocketManagerInstance::WireText(rpc::SeeBankerThirdCard(kId)),
         R"({"uid":"u1","pin":42,"f":"seebankerthirdcard","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"bankercatch", SocketManagerInstance::WireText(rpc::BankerCatch(kId, "u7")),
         R"({"uid":"u1","pin":42,"f":"bankercatch","room_id":"","emoji":"","recipient_id":"","args":"u7"})"},
        {"sendallemoji", SocketManagerInstance::WireText(rpc::SendAllEmoji(kId, "smile")),
         R"({"uid":"u1","pin":42,"f":"sendallemoji","room_id":"","emoji":"smile","recipient_id":"","args":""})"},
        {"draw yes", SocketManagerInstance::WireText(rpc::Draw(kId, true)),
         R"({"uid":"u1","pin":42,"f":"draw","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":true})"},
        {"draw no", SocketManagerInstance::WireText(rpc::Draw(kId, false)),
         R"({"uid":"u1","pin":42,"f":"draw","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":false})"},
        {"bankerdraw", SocketManagerInstance::WireText(rpc::BankerDraw(kId, true)),
         R"({"uid":"u1","pin":42,"f":"bankerdraw","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":true})"},
        {"bankertawpi", SocketManagerInstance::WireText(rpc::BankerTawPi(kId)),
         R"({"uid":"u1","pin":42,"f":"bankertawpi","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":false})"},
        {"bankerswalmaal", SocketManagerInstance::WireText(rpc::BankerSwalMaal(kId)),
         R"({"uid":"u1","pin":42,"f":"bankerswalmaal","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":false})"},
        {"a pin beyond double precision and a quote in the id",
         SocketManagerInstance::WireText(rpc::Look(rpc::Identity{"a\"b", 9007199254740993})),
         R"({"uid":"a\"b","pin":9007199254740993,"f":"look","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
        {"an unset identity", SocketManagerInstance::WireText(rpc::Look(rpc::Identity{})),
         R"({"uid":"","pin":0,"f":"look","room_id":"","emoji":"","recipient_id":"","args":"0"})"},
    };
    // EXPECT, not ASSERT, so one run lists every envelope that differs, each by its name.
    for (const Case& c : cases) EXPECT_EQ(c.wire, c.want) << c.name;
}

// The login envelope has no top-level "uid" or "pin": the credentials sit in the nested "args"
// object, which has an "args" string of its own. Members left unset are still written, as 0 or an
// empty string, and the accented letter must appear as itself, not as an escape sequence.
TEST_F(SocketManagerTest, LoginUsesItsOwnEnvelopeWithNestedArgs) {
    LoginRequest req;
    req.args.uid = "u1";
    req.args.passwd = "pa\u00e9ss";
    EXPECT_EQ(SocketManagerInstance::WireText(req),
              "{\"seq\":0,\"f\":\"login\",\"args\":{\"uid\":\"u1\",\"passwd\":\"pa\u00e9ss\",\"game_id\":\"\",\"args\":"
              "\"\"}}");
}

TEST_F(SocketManagerTest, SendEmitsRpcWithTheEnvelopeAsItsOnlyArgument) {
    FakeSocketConnection* socket = StartFake();
    SocketManagerInstance::Send(rpc::Ready(kId));
    SocketManagerInstance::Send(rpc::Draw(kId, true));
    // ASSERT, because the lines below index the list and would read past its end if an emit were
    // missing.
    ASSERT_EQ(socket->Emitted().size(), 2u);
    EXPECT_EQ(socket->Emitted()[0].event, "rpc");
    EXPECT_EQ(socket->Emitted()[0].argument, SocketManagerInstance::WireText(rpc::Ready(kId)));
    EXPECT_EQ(socket->Emitted()[1].argument, SocketManagerInstance::WireText(rpc::Draw(kId, true)));
}

// The manager does not look at IsOpen before emitting, so what becomes of a request on a closed
// connection is left to the connection.
TEST_F(SocketManagerTest, RequestsAreEmittedWhateverTheConnectionState) {
    FakeSocketConnection* socket = StartFake();
    socket->SetOpen(false);
    SocketManagerInstance::Send(rpc::Leave(kId));
    EXPECT_EQ(socket->Emitted().size(), 1u);
}

// The other tests pass an explicit identity; this one checks that FromGameData takes both the uid
// and the pin from the store.
TEST_F(SocketManagerTest, GameDataIdentityIsUsedWhenAsked) {
    GameData::PlayerUid = "me";
    GameData::PlayerPin = 77;
    EXPECT_EQ(SocketManagerInstance::WireText(rpc::JackpotCoin(rpc::Identity::FromGameData())),
              R"({"uid":"me","pin":77,"f":"jackpotcoin","room_id":"","emoji":"","recipient_id":"","args":"0"})");
}

// Every request a screen logs goes through Send with a prefix: none may show a pin or password.
TEST_F(SocketManagerTest, LoggedRequestsNeverShowThePinOrThePassword) {
    FakeSocketConnection* socket = StartFake();
    // A long pin, unlike 42, cannot turn up in a line by chance, so finding its digits means a
    // leak.
    const rpc::Identity id{"u1", 987654321};
    LoginRequest login;
    login.args.uid = "u1";
    login.args.passwd = "s3cret-pass";
    // Opened after StartFake, so the line logged by Start is not among the eight counted below.
    engine::log::Capture capture;

    SocketManagerInstance::Send(rpc::Leave(id), "Leave Room : ");
    SocketManagerInstance::Send(rpc::PreLeave(id), "PreLeave Room : ");
    SocketManagerInstance::Send(rpc::JackpotCoin(id), "Get Jackpot : ");
    SocketManagerInstance::Send(rpc::Ready(id), "Player Ready : ");
    SocketManagerInstance::Send(rpc::Look(id), "Look data : ");
    SocketManagerInstance::Send(rpc::SendAllEmoji(id, "smile"), "Emoji : ");
    SocketManagerInstance::Send(rpc::Draw(id, true), "Draw : ");
    SocketManagerInstance::Send(login, "Login : ");

    ASSERT_EQ(capture.Lines().size(), 8u);
    for (const auto& line : capture.Lines()) {
        EXPECT_THAT(line.text, ::testing::Not(::testing::HasSubstr("987654321"))) << line.text;
        // Searches for the start of the password, so a value that was cut short but not masked is
        // caught as well.
        EXPECT_THAT(line.text, ::testing::Not(::testing::HasSubstr("s3cret"))) << line.text;
    }
    EXPECT_TRUE(capture.Contains(
        R"(Leave Room : {"uid":"u1","pin":"***","f":"leave","room_id":"","emoji":"","recipient_id":"","args":"0"})"));
    EXPECT_TRUE(
        capture.Contains(R"(Login : {"seq":0,"f":"login","args":{"uid":"u1","passwd":"***","game_id":"","args":""}})"));
    // The wire keeps the real values.
    EXPECT_THAT(socket->Emitted()[0].argument, ::testing::HasSubstr("\"pin\":987654321"));
    // The login was sent last, so it is the last emit.
    EXPECT_THAT(socket->Emitted().back().argument, ::testing::HasSubstr("s3cret-pass"));
}

TEST_F(SocketManagerTest, ScreenSubscriptionsRemoveExactlyTheirOwnNames) {
    FakeSocketConnection* socket = StartFake();
    SocketSubscriptions lobby;
    int notifies = 0, coins = 0, connects = 0;
    // Added directly on the connection, not through `lobby`, so OffAll must leave it alone.
    socket->On("connect", [&](const SocketArgs&) { ++connects; });  // the screen switcher's
    lobby.On("notify", [&](const SocketArgs&) { ++notifies; });
    lobby.On("notify", [&](const SocketArgs&) { ++notifies; });
    lobby.On("refreshcoin", [&](const SocketArgs&) { ++coins; });
    engine::log::Capture capture;
    // Refused before it reaches the connection: it is logged, adds no handler and does not appear
    // in Names().
    lobby.On("disconnect", [&](const SocketArgs&) {});
    EXPECT_TRUE(capture.ContainsPart("may not subscribe \"disconnect\""));
    EXPECT_EQ(lobby.Names(), (std::vector<std::string>{"notify", "refreshcoin"}));

    socket->Raise("notify", std::string("{}"));
    lobby.OffAll();
    socket->Raise("notify", std::string("{}"));
    socket->Raise("refreshcoin", std::string("{}"));
    socket->Raise("connect");
    // Two handlers heard the one "notify" raised before OffAll, and neither heard the second.
    // "refreshcoin" was raised only afterwards, hence 0.
    EXPECT_EQ(notifies, 2);
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(socket->HandlerCount("disconnect"), 1u);  // the owner's own stays
    EXPECT_TRUE(lobby.Names().empty());
}

// One handler is the manager's own log and the second is the table's. OffAll removes both by name
// and puts the log back, so the count goes 1, 2, 1 on each round; three rounds show that the
// restored handlers do not pile up. The event raised at the end proves that the remaining handler
// is the one that logs.
TEST_F(SocketManagerTest, AHiddenTableLeavesTheOwnersNotifyAllLogInPlace) {
    FakeSocketConnection* socket = StartFake();
    ASSERT_EQ(socket->HandlerCount("notify-all"), 1u);
    for (int shows = 0; shows < 3; ++shows) {
        SocketSubscriptions table;
        table.On("notify-all", [](const SocketArgs&) {});
        EXPECT_EQ(socket->HandlerCount("notify-all"), 2u);
        table.OffAll();
        EXPECT_EQ(socket->HandlerCount("notify-all"), 1u) << "show " << shows;
    }
    engine::log::Capture capture;
    socket->Raise("notify-all", std::string(R"({"x":1})"));
    EXPECT_TRUE(capture.Contains(R"(Notify-All {"x":1})"));
}

// Keys match by exact case, so "Pin" is left alone, and "pin" as a value is not a key. The whole
// value is replaced whatever its type: a number, or an array or object up to its matching bracket,
// where a "]" inside a string does not count. Spacing around it is kept. Input cut off midway must
// still be masked: an unterminated password becomes "***", while a "pin" with no value yet has
// nothing to replace. Text that is not JSON comes back unchanged.
TEST(MaskSecretsTest, MasksEverySecretKeyAtAnyDepth) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {R"({"pin":5,"uid":"x"})", R"({"pin":"***","uid":"x"})"},
        {R"({"user_id":"a","old_password":"o","new_password":"n"})",
         R"({"user_id":"a","old_password":"***","new_password":"***"})"},
        {R"({"a":[{"password":"p"}],"b":{"c":{"passwd":"q"}}})",
         R"({"a":[{"password":"***"}],"b":{"c":{"passwd":"***"}}})"},
        {R"({"Pin":5})", R"({"Pin":5})"},  // the requests' own keys are lower case; nothing else is guessed
        {R"({ "pin" : -12 , "x" : "pin" })", R"({ "pin" : "***" , "x" : "pin" })"},
        {R"({"note":""pin":7","pin":8})", R"({"note":""pin":7","pin":"***"})"},
        {R"({"velmouser":{"password":"hunter2"},"status":)", R"({"velmouser":{"password":"***"},"status":)"},
        {R"({"passwd":"unterminated)", R"({"passwd":"***")"},
        {R"({"pin":)", R"({"pin":)"},
        {R"({"pin":[1,{"a":"]"}],"uid":"u"})", R"({"pin":"***","uid":"u"})"},
        {R"({"password":{"x":[2,3]}})", R"({"password":"***"})"},
        {"not json pin 1234", "not json pin 1234"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.want) << c.in;
}

TEST_F(SocketManagerTest, AnUrlWithoutHttpsMakesNoConnection) {
    for (const char* url : {"http://game.test/socket.io/", "wss://game.test/", "", "HTTPS://game.test/"}) {
        GameData::socketProductionUrl = url;
        engine::log::Capture capture;
        bool factoryCalled = false;
        EXPECT_FALSE(SocketManagerInstance::Start([&](const std::string&, const SocketOptions&) {
            factoryCalled = true;
            return std::make_unique<FakeSocketConnection>();
        })) << url;
        EXPECT_FALSE(factoryCalled) << url;
        EXPECT_EQ(SocketManagerInstance::SocketManager, nullptr) << url;
        ASSERT_EQ(capture.Lines().size(), 1u) << url;
        EXPECT_EQ(capture.Lines()[0].level, Level::Error);
        EXPECT_EQ(capture.Lines()[0].text, "Production URL must be HTTPS.");
    }
}

// Start passes a default SocketOptions, so this test also pins the defaults of that struct.
TEST_F(SocketManagerTest, StartOpensTheProductionUrlWithTheGamesOptions) {
    engine::log::Capture capture;
    StartFake();
    EXPECT_EQ(seenUrl, "https://game.test/socket.io/");
    EXPECT_TRUE(seenOptions.reconnection);
    EXPECT_TRUE(seenOptions.autoConnect);
    EXPECT_EQ(seenOptions.timeoutMs, 5000);
    EXPECT_TRUE(capture.Contains("Start connecting to server..."));
    EXPECT_NE(SocketManagerInstance::SocketManager, nullptr);
}

// Text arguments are raw JSON: the string "timeout" is logged without its quotes, an object as its
// JSON text, and a missing argument leaves the bare prefix.
TEST_F(SocketManagerTest, ConnectionEventsLogTheirLines) {
    FakeSocketConnection* socket = StartFake();
    struct Case {
        const char* event;
        SocketArgs args;
        bool open;
        Level level;
        const char* line;
    } cases[] = {
        {"connect", {}, true, Level::Info, "Socket Connected."},
        {"disconnect", {R"("transport close")"}, false, Level::Error, "Socket disconnected."},
        {"reconnecting", {"1"}, false, Level::Error, "Socket IO Reconnecting...False"},
        {"reconnecting", {"2"}, true, Level::Error, "Socket IO Reconnecting...True"},
        {"reconnect_attempt", {"3"}, false, Level::Info, "Reconnect Attempts..."},
        {"reconnect_failed", {}, false, Level::Info, "Reconnect Failed."},
        {"reconnect_error", {R"("timeout")"}, false, Level::Info, "Reconnect error : timeout"},
        {"error", {R"({"message":"x"})"}, false, Level::Error, R"(Socket IO Error : {"message":"x"})"},
        {"error", {}, false, Level::Error, "Socket IO Error : "},
        {"reconnected", {"4"}, true, Level::Info, "Socket IO Reconnected."},
        {"notify-all",
         {R"({"msg":"maintenance at 2"})"},
         true,
         Level::Info,
         R"(Notify-All {"msg":"maintenance at 2"})"},
    };
    for (const Case& c : cases) {
        // The "reconnecting" line prints the open flag as it is when the event is raised, so it
        // must be set first; the two rows for that event expect False and True.
        socket->SetOpen(c.open);
        engine::log::Capture capture;
        socket->Raise(c.event, c.args);
        // A new capture for each case lets this check that an event writes exactly one line.
        ASSERT_EQ(capture.Lines().size(), 1u) << c.event;
        EXPECT_EQ(capture.Lines()[0].text, c.line) << c.event;
        EXPECT_EQ(capture.Lines()[0].level, c.level) << c.event;
    }
}

// The flag starts out false because SetUp restored the launch values.
TEST_F(SocketManagerTest, ReconnectingMarksTheStore) {
    FakeSocketConnection* socket = StartFake();
    EXPECT_FALSE(GameData::IsReconnect);
    socket->Raise("reconnecting", SocketArgs{"1"});
    EXPECT_TRUE(GameData::IsReconnect);
}

// The first disconnect reaches both listeners and the second only `b`, which gives 1 and 2. Both
// must be removed before the test ends: they refer to its locals, and Shutdown does not clear the
// static listener list.
TEST_F(SocketManagerTest, DisconnectRaisesOnSocketDisconnectedForEverySubscriber) {
    FakeSocketConnection* socket = StartFake();
    int a = 0, b = 0;
    int idA = SocketManagerInstance::OnSocketDisconnected.Add([&] { ++a; });
    int idB = SocketManagerInstance::OnSocketDisconnected.Add([&] { ++b; });
    socket->Raise("disconnect");
    SocketManagerInstance::OnSocketDisconnected.Remove(idA);
    socket->Raise("disconnect");
    SocketManagerInstance::OnSocketDisconnected.Remove(idB);
    socket->Raise("connect");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(SocketManagerTest, ReachabilityChangesAreLogged) {
    engine::NetworkState state;
    // The probe reads `state` by reference, so assigning to it changes what the next Poll sees.
    engine::Reachability reach([&] { return state; });
    StartFake(&reach);
    engine::log::Capture capture;

    state = {false, "no interface is up"};
    reach.Poll(0);
    state = {true, ""};
    reach.Poll(1);

    // The first poll gives two lines, the error as a warning and then the connected state; the
    // second has an empty error and gives only the state, three in all.
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].level, Level::Warning);
    EXPECT_EQ(capture.Lines()[0].text, "no interface is up");
    EXPECT_EQ(capture.Lines()[1].text, "Internet Connected : False");
    EXPECT_EQ(capture.Lines()[2].text, "Internet Connected : True");
    SocketManagerInstance::Shutdown();  // before `reach` goes: the manager holds on to it
}

// The poll after Shutdown carries a change that would otherwise log two lines, so an empty capture
// means that the listener was removed. `reach` may then be destroyed before TearDown, whose own
// Shutdown no longer finds a source to detach from.
TEST_F(SocketManagerTest, ShutdownDetachesFromReachability) {
    engine::NetworkState state;
    engine::Reachability reach([&] { return state; });
    StartFake(&reach);
    SocketManagerInstance::Shutdown();
    engine::log::Capture capture;
    state = {false, "down"};
    reach.Poll(0);
    EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace game
