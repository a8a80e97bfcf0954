// The Tiger and Dragon table on the virtual clock with an in-process socket, for its tests and
// its benchmark:
//
//   TGTable t;                                  // art, behaviours, layouts, fake socket, GameData
//   t.UseRoom(TGTable::Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                                  // the screen shown: builds, sends "ready"
//   t.Push(payload);                            // a "notify" arriving
//   t.AdvanceTo(0.5);                           // seconds since the last Mark()
//   EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fake_socket_connection.h"
#include "core/platform_services.h"
#include "core/recording_shell.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/preferences.h"
#include "engine/ui/runtime.h"
#include "tables/tiger_dragon/tg_game.h"
#include "tables/tiger_dragon/tg_player.h"

namespace game::testing {

/// A "notify" payload {"uid":"player","e":e,"args":args} (`argsJson` is JSON text).
std::string Notify(std::string_view e, std::string_view argsJson);

/// One gamer of a hand-made room.
struct TestGamer {
    std::string uid;
    std::string coins = "10000";
    bool inGame = true;
    std::string bet = "0";
};
/// A room's "args" with these gamers and seats (user ids in seat order, "" for empty), with
/// "state" when given: the body of a "look" answer or of "gamestart"'s "room".
std::string RoomArgs(const std::vector<TestGamer>& gamers, const std::vector<std::string>& seats,
                     std::string_view state = "");

class TGTable {
  public:
    TGTable();
    ~TGTable();

    /// The payloads of a recording in testdata/ ("round_player"), one per line.
    static std::vector<std::string> Recording(std::string_view name);
    /// The "e" of a payload.
    static std::string EventOf(const std::string& payload);

    /// Stores a "look" payload as the lobby does (GameData::RoomLookData, RoomOptions, seat).
    void UseRoom(const std::string& lookPayload);
    /// Shows the table screen and runs the frames in which it builds itself.
    void Enter();
    void Push(const std::string& payload);
    /// Pushes `recording` from `from` up to (not including) the first payload whose "e" is
    /// `until` (to the end for ""); returns where it stopped.
    std::size_t PushUntil(const std::vector<std::string>& recording, std::size_t from, std::string_view until);

    void Mark();
    void AdvanceTo(double seconds);
    void Advance(double seconds);
    double Since() const;

    /// The "f" of every "rpc" sent since the last ClearSent().
    std::vector<std::string> Commands() const;
    /// "args" of every "rpc" with that "f", in order.
    std::vector<std::string> ArgsOf(std::string_view f) const;
    void ClearSent();

    tiger_dragon::TGGame& game() const { return *tiger_dragon::TGGame::Instance; }
    tiger_dragon::TGPlayer* Seat(std::string_view uid) const;
    engine::Node* Find(std::string_view path) const;  ///< below "UiTigerAndDragon/CanvasTG/"
    bool Shown(std::string_view path) const;
    /// Chips under targetCanvas (thrown this round, landed or not).
    int ChipsOnTable() const;

    engine::Runtime runtime{engine::RuntimeOptions{.virtualClock = true, .buildDrawList = true}};
    engine::Scene* scene = nullptr;
    FakeSocketConnection* socket = nullptr;
    RecordingShell shell;
    engine::Keyboard keyboard;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::Preferences> prefs;

  private:
    std::unique_ptr<ScopedPlatform> platform_;
    double mark_ = 0;
};

}  // namespace game::testing
