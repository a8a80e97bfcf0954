// The Shan table on the virtual clock with an in-process socket, for the table's tests:
//
//   ShanTable t;                       // art, behaviours, layouts, fake socket, GameData
//   t.UseRoom(t.Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                         // UiGame shown: builds the table, sends "ready"
//   t.Push(payload);                   // a "notify" arriving
//   t.AdvanceTo(1.0);                  // seconds since the last Mark()
//   EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fake_socket_connection.h"
#include "core/recording_shell.h"
#include "engine/ui/runtime.h"
#include "tables/common/banker_table.h"
#include "tables/common/seat.h"
#include "tables/shan/game.h"

namespace game::testing {

class ShanTable {
  public:
    ShanTable();
    ~ShanTable();

    /// The payloads of a recording in testdata/ ("round_player", "round_banker"), one per line.
    static std::vector<std::string> Recording(std::string_view name);
    /// The payloads of `recording` whose "e" is `e`.
    static std::vector<std::string> Only(const std::vector<std::string>& recording, std::string_view e);
    /// The "e" of a payload.
    static std::string EventOf(const std::string& payload);

    /// Stores a "look" payload as the lobby does (GameData::RoomLookData and RoomOptions).
    void UseRoom(const std::string& lookPayload);
    /// Shows the table screen and runs the frame in which it builds itself.
    void Enter();
    void Push(const std::string& payload);
    /// Pushes every payload of `recording` from position `from` up to (not including) the first
    /// whose "e" is `until` (all of them for an empty `until`); returns the position it stopped at.
    std::size_t PushUntil(const std::vector<std::string>& recording, std::size_t from, std::string_view until);

    /// Starts a new time base: AdvanceTo(t) runs frames until t seconds after it.
    void Mark();
    void AdvanceTo(double seconds);
    void Advance(double seconds);
    double Since() const;

    /// The "f" of every "rpc" sent since the last ClearSent().
    std::vector<std::string> Commands() const;
    /// The last "rpc" envelope with that "f" ("" when none).
    std::string LastSent(std::string_view f) const;
    void ClearSent();

    shan::Game& game() const;
    Player* Seat(std::string_view uid) const;
    engine::Node* Find(std::string_view path) const;  ///< from "UiGame/CanvasGame/"
    bool Shown(std::string_view path) const;

    engine::Runtime runtime{engine::RuntimeOptions{.virtualClock = true, .buildDrawList = true}};
    engine::Scene* scene = nullptr;
    FakeSocketConnection* socket = nullptr;
    RecordingShell shell;  ///< what the table asked of the shell

  private:
    double mark_ = 0;
};

}  // namespace game::testing
