// A table screen on the virtual clock with an in-process socket, for the tables' tests and
// benchmarks: the game's art drawn once, the table module installed through the registry as the
// app does, the layouts of the source tree, a fake socket, a recording shell, preferences in a
// folder of the test's own, and a signed-in player "player" with pin 4242.
//
//   class ShanTable : public TableTestWorld { ... };   // each table names its screen and module
//   t.UseRoom(t.Recording("round_player")[0]);         // the "look" the lobby stored
//   t.Enter();                                          // the screen shown: builds, sends "ready"
//   t.Push(payload);                                    // a "notify" arriving
//   t.AdvanceTo(1.0);                                   // seconds since the last Mark()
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
#include "core/table_registry.h"
#include "engine/base/math.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/preferences.h"
#include "engine/ui/runtime.h"

namespace game::testing {

/// The source tree (CLIENT_SOURCE_DIR from the environment, else the one of the build).
std::string SourceDir();

struct TableWorldSpec {
    engine::Vec2 designSize{720, 1280};
    TableModule module;
    std::string screenLayout;  ///< the screen's layout file, "ui_game"
    std::string canvasPath;    ///< what Find() starts from, "UiGame/CanvasGame/"
    int framesPerSecond = 60;  ///< the virtual clock's step (a table whose times fall between frames takes more)
};

class TableTestWorld {
  public:
    explicit TableTestWorld(TableWorldSpec spec);
    virtual ~TableTestWorld();
    TableTestWorld(const TableTestWorld&) = delete;
    TableTestWorld& operator=(const TableTestWorld&) = delete;

    /// The "notify" payloads of a session record `<testdata>/<name>.jsonl` (a folder of the source
    /// tree; core/session_record.h), in order. A record that does not read stops the run, naming the file, the line and what is wrong.
    static std::vector<std::string> ReadRecording(std::string_view testdata, std::string_view name);
    /// The "e" of a payload.
    static std::string EventOf(const std::string& payload);
    /// The payloads of `recording` whose "e" is `e`.
    static std::vector<std::string> Only(const std::vector<std::string>& recording, std::string_view e);

    /// Stores a "look" payload as the lobby does (GameData::RoomLookData, RoomOptions, the seat
    /// and the banker flag of "player").
    void UseRoom(const std::string& lookPayload);
    /// Shows the table screen and runs the frames in which it builds itself.
    void Enter();
    void Push(const std::string& payload);
    /// Pushes `recording` from `from` up to (not including) the first payload whose "e" is
    /// `until` (to the end for ""); returns where it stopped.
    std::size_t PushUntil(const std::vector<std::string>& recording, std::size_t from, std::string_view until);

    /// Starts a new time base: AdvanceTo(t) runs frames until t seconds after it.
    void Mark();
    void AdvanceTo(double seconds);
    void Advance(double seconds);
    double Since() const;

    /// The "f" of every "rpc" sent since the last ClearSent().
    std::vector<std::string> Commands() const;
    /// "args" of every "rpc" with that "f", in order.
    std::vector<std::string> ArgsOf(std::string_view f) const;
    /// The last "rpc" envelope with that "f" ("" when none).
    std::string LastSent(std::string_view f) const;
    void ClearSent();

    engine::Node* Find(std::string_view path) const;  ///< below the world's canvas path
    bool Shown(std::string_view path) const;

    engine::Runtime runtime{engine::RuntimeOptions{.virtualClock = true, .buildDrawList = true}};
    engine::Scene* scene = nullptr;
    FakeSocketConnection* socket = nullptr;
    RecordingShell shell;  ///< what the table asked of the shell
    engine::Keyboard keyboard;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::Preferences> prefs;

  private:
    TableWorldSpec spec_;
    std::unique_ptr<ScopedPlatform> platform_;
    double mark_ = 0;
};

/// Sends an emoji and, within its 3 s lock, either leaves the table and enters it again (`leave`)
/// or pauses and resumes, then waits 5 s: either way the lock's timer has stopped with the table's
/// routines. After a pause the test pushes the "look" answer itself.
template <class Table>
void CutAnEmojiLockShort(TableTestWorld& t, Table& table, bool leave) {
    table.services().SendEmoji("smile");
    t.Advance(1.0);
    if (leave) {
        table.node()->SetActive(false);
        t.Advance(5.0);
        table.node()->SetActive(true);
        t.runtime.RunFrame();
    } else {
        table.OnApplicationPause(true);
        table.OnApplicationPause(false);
        t.Advance(5.0);
    }
}

}  // namespace game::testing
