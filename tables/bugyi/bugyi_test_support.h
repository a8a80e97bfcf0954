// The BuGyi table on the virtual clock with an in-process socket, for the table's tests and its
// benchmark:
//
//   BuGyiTable t;                                   // art, behaviours, layouts, fake socket, GameData
//   t.UseRoom(BuGyiTable::Recording("round_player")[0]);   // the "look" the lobby stored
//   t.Enter();                                      // UiBuGyi shown: builds the table, sends "ready"
//   t.Push(payload);                                // a "notify" arriving
//   t.AdvanceTo(1.0);                               // seconds since the last Mark()
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/fake_socket_connection.h"
#include "core/recording_shell.h"
#include "engine/ui/runtime.h"
#include "tables/bugyi/bugyi_game.h"
#include "tables/bugyi/bugyi_player.h"

namespace game::testing {

class BuGyiTable {
  public:
    BuGyiTable();
    ~BuGyiTable();

    /// The payloads of a recording in tables/bugyi/testdata/, one per line.
    static std::vector<std::string> Recording(std::string_view name);
    static std::string EventOf(const std::string& payload);

    /// Stores a "look" payload as the lobby does (GameData::RoomLookData and RoomOptions).
    void UseRoom(const std::string& lookPayload);
    /// Shows the table screen and runs the frames in which it builds itself.
    void Enter();
    void Push(const std::string& payload);

    void Mark();
    void AdvanceTo(double seconds);
    void Advance(double seconds);
    double Since() const;

    /// The "f" of every "rpc" sent since the last ClearSent().
    std::vector<std::string> Commands() const;
    /// The last "rpc" envelope with that "f" ("" when none).
    std::string LastSent(std::string_view f) const;
    void ClearSent();

    bugyi::BuGyiGame& game() const;
    bugyi::BuGyiPlayer* Seat(std::string_view uid) const;
    engine::Node* Find(std::string_view path) const;  ///< from "UiBuGyi/CanvasGame/"
    bool Shown(std::string_view path) const;

    /// 0.425 s, the time of a card, is a whole number of frames at this rate.
    static constexpr int kFramesPerSecond = 120;
    engine::Runtime runtime{
        engine::RuntimeOptions{.virtualClock = true, .framesPerSecond = kFramesPerSecond, .buildDrawList = true}};
    engine::Scene* scene = nullptr;
    FakeSocketConnection* socket = nullptr;
    RecordingShell shell;

  private:
    double mark_ = 0;
};

}  // namespace game::testing
