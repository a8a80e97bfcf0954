/*
 * Checks that a recorder captures the traffic through a wrapped connection, and that a replay
 * feeds a record back and compares what the client sends. The recorder tests drive a hand-set
 * clock and parse the buffer's text back into entries, so the writer and the reader are exercised
 * together. The replay tests build a record as text, then either step the replay through time or
 * call one part of it directly. The socket manager and the slot reports' state are shared by the
 * whole process, so the tests that install a replay shut the manager down at the end.
 */
#include "core/session_recorder.h"

#include <gtest/gtest.h>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/session_replay.h"
#include "core/slot_reports.h"
#include "core/socket_manager.h"
#include "engine/ui/runtime.h"

namespace game::record {
namespace {

struct Clock {
    double now = 0;
    bool inFrame = true;
};

// The callbacks hold a reference to `clock`, so it must outlive the recorder: declare it first. No
// file is named, so the lines stay in memory.
RecorderOptions Options(Clock& clock, double bufferSeconds = 300) {
    return {.now = [&clock] { return clock.now; },
            .inFrame = [&clock] { return clock.inFrame; },
            .bufferSeconds = bufferSeconds,
            .snapshotSeconds = 30};
}

// An unreadable record fails the test without stopping it. The closing "end" line comes back as an
// entry too, so expected sizes count it.
std::vector<Entry> Entries(const std::string& text) {
    Record r;
    std::string error;
    EXPECT_TRUE(ReadRecord(text, r, error)) << error;
    return r.entries;
}

TEST(SessionRecorder, ADeliveryIsRecordedOnceBeforeItsHandlersAndEmitsAreMasked) {
    Clock clock;
    engine::Runtime runtime({.virtualClock = true});  // outlives the recorder, which listens to it
    SessionRecorder recorder(Options(clock));
    recorder.Install(runtime.Events());
    auto fake = std::make_unique<FakeSocketConnection>();
    // Kept before the fake moves into the wrapper, so that the test can raise events beneath the
    // recording layer and look at what reaches the wire.
    FakeSocketConnection* inner = fake.get();
    std::unique_ptr<SocketConnection> conn = RecordingConnection(std::move(fake));

    std::vector<std::size_t> linesSeenByHandler;
    // Each handler counts the buffer's entries as it runs: 2 is the event's own line plus "end".
    // Recording after the handlers would give 1 first, and recording once per handler would give
    // the second one 3.
    for (int i = 0; i < 2; ++i)
        conn->On("notify",
                 [&](const SocketArgs&) { linesSeenByHandler.push_back(Entries(recorder.BufferText()).size()); });
    EXPECT_EQ(conn->HandlerCount(), 2u) << "the recording handler is not the game's";
    clock.now = 1.5;
    inner->Raise("notify", R"({"uid":"u1","e":"look","args":{}})");
    conn->Emit("rpc", R"({"uid":"u1","pin":4242,"f":"ready"})");
    // Dropping the game's handlers must not leave the event unrecorded once a new one is added,
    // nor record it twice.
    conn->Off("notify");
    conn->On("notify", [](const SocketArgs&) {});
    inner->Raise("notify", R"({"e":"bet"})");

    const std::vector<Entry> e = Entries(recorder.BufferText());
    // Entries: the socket event, the emit, the second event, the buffer's end.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, Kind::Socket);
    EXPECT_EQ(e[0].t, 1.5);
    EXPECT_TRUE(e[0].pump);
    EXPECT_EQ(linesSeenByHandler, (std::vector<std::size_t>{2, 2})) << "recorded once, before both handlers";
    EXPECT_EQ(e[1].args[0], R"({"uid":"u1","pin":-1,"f":"ready"})");
    EXPECT_EQ(e[2].args[0], R"({"e":"bet"})") << "recorded again after Off and On";
    EXPECT_EQ(inner->Emitted().back().argument, R"({"uid":"u1","pin":4242,"f":"ready"})") << "the wire is untouched";
}

TEST(SessionRecorder, TheBufferStaysBoundedAndStartsAtASnapshot) {
    Clock clock;
    engine::Runtime runtime({.virtualClock = true});
    SessionRecorder recorder(Options(clock, 300));
    int snapshots = 0;
    recorder.SetSnapshotSource([&](bool) { return R"({"n":)" + std::to_string(++snapshots) + "}"; });
    recorder.Install(runtime.Events());
    for (int frame = 0; frame <= 60 * 20 * 60; frame += 6) {  // 20 minutes, a line every 0.1 s
        clock.now = frame / 60.0;
        // Tick comes first, so a snapshot that is due precedes the line sent at the same time.
        recorder.Tick();
        recorder.Sent("rpc", R"({"f":"x"})");
    }
    const std::vector<Entry> e = Entries(recorder.BufferText());
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front().kind, Kind::Snapshot);
    // The clock ends at 1200 s, so the first kept snapshot must lie after 870 s and no later than
    // 900 s.
    EXPECT_LE(e.front().t, clock.now - 300) << "at least the last five minutes";
    EXPECT_GT(e.front().t, clock.now - 300 - 30) << "and at most one snapshot interval more";
    // At ten lines a second, 330 s hold about 3300 lines; the rest of the allowance covers the
    // snapshots and the "end" line.
    EXPECT_LT(e.size(), 3400u);

    // With no snapshot to be had (the slot scene) the buffer stays bounded all the same.
    recorder.SetSnapshotSource([](bool) { return std::string(); });
    const double from = clock.now;
    for (int frame = 0; frame <= 60 * 20 * 60; frame += 6) {
        clock.now = from + frame / 60.0;
        recorder.Tick();
        recorder.Sent("rpc", R"({"f":"x"})");
    }
    const std::vector<Entry> slot = Entries(recorder.BufferText());
    ASSERT_FALSE(slot.empty());
    // The clock now ends at 2400 s, so nothing older than 2400 - 630 = 1770 s may remain.
    EXPECT_GE(slot.front().t, clock.now - 2 * 300 - 30);
}

TEST(SessionReplay, DeliversAtTheRecordedTimesAndReportsTheFirstDifferenceWithItsTime) {
    const std::string text =
        HeaderLine({.virtualClock = true}) + "\n" +
        EntryLine({.t = 0.5, .pump = true, .kind = Kind::Socket, .event = "connect"}) + "\n" +
        EntryLine({.t = 1, .pump = true, .kind = Kind::Socket, .event = "notify", .args = {R"({"e":"look"})"}}) + "\n" +
        EntryLine({.t = 1, .pump = true, .kind = Kind::Sent, .event = "rpc", .args = {R"({"f":"ready","pin":-1})"}}) +
        "\n" + EntryLine({.t = 2, .pump = true, .kind = Kind::Sent, .event = "rpc", .args = {R"({"f":"bet"})"}}) +
        "\n" + EntryLine({.t = 3, .kind = Kind::End}) + "\n";
    Record record;
    std::string error;
    ASSERT_TRUE(ReadRecord(text, record, error)) << error;
    GameData::socketProductionUrl = "https://replay.invalid";
    double now = 0;
    SessionReplay replay(std::move(record), [&] { return now; });
    replay.Install();
    SocketConnection& socket = *SocketManagerInstance::SocketManager;
    std::vector<double> looks;
    socket.On("notify", [&](const SocketArgs& a) {
        looks.push_back(now);
        socket.Emit("rpc", R"({"f":"ready","pin":-1})");
    });
    // Steps of 0.25 are exact in binary, so the == tests on `now` below do hit. The loop goes on
    // to 3 s, the time of the "end" entry, because AtEnd needs both the last entry delivered and
    // that time reached.
    for (; !replay.AtEnd(); now += 0.25) {
        replay.BetweenFrames();
        // Outputs are matched by order, not by time: "ready" used up the first expected entry, so
        // "fold" is held against "bet", recorded at 2 s.
        if (now == 2.5) socket.Emit("rpc", R"({"f":"fold"})");
        replay.Pump();
        if (now == 0.5) {
            EXPECT_TRUE(socket.IsOpen()) << "connect opens the replay's connection";
        }
    }
    EXPECT_EQ(looks, std::vector<double>{1.0});
    // A third output, though the record has only two. It raises the count to 3, but the difference
    // already kept stays, since only the first is reported.
    socket.Emit("rpc", R"({"f":"ready","pin":4242})");
    EXPECT_EQ(replay.Compared(), 3u);
    EXPECT_EQ(replay.Difference(),
              R"(at 2.500 s: sent rpc {"f":"fold"}; the record has sent rpc {"f":"bet"} (at 2.000 s))");
    SocketManagerInstance::Shutdown();
}

TEST(SessionReplay, ASecretTheRecordNeverGaveIsADifferenceToldWithoutIt) {
    const std::string text = HeaderLine({.virtualClock = true}) + "\n" +
                             EntryLine({.t = 1, .kind = Kind::Sent, .event = "rpc", .args = {R"({"pin":-1})"}}) + "\n";
    Record record;
    std::string error;
    ASSERT_TRUE(ReadRecord(text, record, error)) << error;
    SessionReplay replay(std::move(record), [] { return 1.0; });
    // Once masked, this text equals the recorded one, so comparing masked texts alone would call
    // it a match. Output therefore first checks whether masking changed anything; the client
    // should hold only the record's placeholder, -1.
    replay.Output(Kind::Sent, "rpc", R"({"pin":4242})");
    EXPECT_EQ(replay.Difference(), R"(at 1.000 s: sent rpc {"pin":-1} holds a secret that the record never gave)");
}

TEST(SessionReplay, TheSlotReportsGoOnWithTheIdsTheRecordSent) {
    // A live run makes its report ids from the system's randomness; a replay must send the
    // recorded ones, or every reply would answer "an older report" and no balance would move.
    const std::string text =
        HeaderLine({.virtualClock = true}) + "\n" +
        EntryLine({.t = 1, .kind = Kind::Sent, .event = "rpc", .args = {R"({"f":"jackpotcoin"})"}}) + "\n" +
        EntryLine({.t = 2, .kind = Kind::Sent, .event = "slot_event", .args = {R"({"type":"end","report_id":"9081726354-4"})"}}) + "\n";
    Record record;
    std::string error;
    ASSERT_TRUE(ReadRecord(text, record, error)) << error;
    SlotReports::Reset();
    SessionReplay replay(std::move(record), [] { return 0.0; });
    // Install passes over the first sent entry, which has no report id, and continues from the
    // first id it finds.
    replay.Install();
    // The recorded id itself comes out first, not the one after it, because the replayed client
    // has yet to send that report.
    EXPECT_EQ(SlotReports::NewId(), "9081726354-4");
    EXPECT_EQ(SlotReports::NewId(), "9081726354-5");
    // Ids that are not ours change nothing.
    int next = 6;
    // In turn: no dash, nothing before the dash, no digits, a character that is no digit, and a
    // zero count. Ids 4 and 5 are used up, so the count runs on from 6 to 10.
    for (const char* id : {"", "-4", "12-", "12-x", "12-0"}) {
        SlotReports::ContinueIdsFrom(id);
        EXPECT_EQ(SlotReports::NewId(), "9081726354-" + std::to_string(next++)) << id;
    }
    SocketManagerInstance::Shutdown();
    SlotReports::Reset();
}

}  // namespace
}  // namespace game::record
