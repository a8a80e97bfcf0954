// The card tables and betting tables the client has. Each table module describes itself once,
// in one entry: its screen (value, name, layout file, orientation), the room types it seats at
// per tier, its lobby entry (the game button, the game's open flag in "jackpotcoin", the row of
// tier buttons) and its install function. The shell builds and switches the tables' screens, the
// lobby makes their entries and the app installs them, all by looping over the registry, so a
// table added touches no folder but its own. A room type no installed table serves is refused at
// the lobby instead of opening an empty screen.
//
//   RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .screenName = "UiGame",
//                        .layout = "ui_game", .rooms = {"shan", "shan5000", ...},
//                        .lobby = {.button = "btnShan", .statusKey = "shan_status", ...}});
//   if (const TableModule* t = TableForRoom("shan1000")) GetGameShell().ShowUi(t->screen);
//
// The build collects the game's modules (tables/CMakeLists.txt generates InstallTables()); a
// module only a test uses is registered by that test.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screens.h"

namespace game {

/// What a table's screen value is when its entry leaves it to the registry.
inline constexpr UiType kNextFreeScreen = UiType(-1);

enum class ScreenOrientation { Portrait, Landscape };

/// A table's place in the lobby. The game button sits under the lobby's "Games"; with a tier row
/// it shows that row (and hides the other tables' rows), whose buttons seat at the tiers after a
/// balance check; without one it seats at the first room type straight away.
struct LobbyEntry {
    std::string button;         ///< the game button's node ("btnShan"); empty: no lobby entry
    std::string statusKey;      ///< the game's open flag in "jackpotcoin" ("shan_status"); 1 is open
    std::string tierRow;        ///< the row of tier buttons under the lobby's "Levels" ("ShanLevels")
    std::string tierButton;     ///< the tier buttons' name, the index appended ("roomLevelButtons_")
    int firstTierIndex = 0;     ///< the first tier button's index (1 for "OnClickBuGyiGame_1")
    bool privateRooms = false;  ///< one more button after the tiers opens the private rooms
    bool tintTiers = false;     ///< the tier buttons are lit by the balance, the rest dimmed
    bool changeRoom = false;    ///< a table's "change room" seats the player again at this table
    /// The game's name in the seating log line ("shan" gives "shan room type is - bugyi100");
    /// the table's name when empty. Log readers know the existing tables by these words.
    std::string seatingLogName;
    /// The game's name in the log line of a click on a button without tiers ("Tiger and Dragon"
    /// gives "Clicked enter Tiger and Dragon game."); the table's name when empty. A tier's click
    /// logs "Clicked enter game.".
    std::string clickLogName;
    /// A layout file that makes the game button, added under "Games" when the lobby's own layout
    /// has no node of that name; a name under the layout directory or a path of its own.
    std::string buttonLayout;
};

struct TableModule {
    std::string name;  ///< "shan", "bugyi", ...
    /// The screen's value; kNextFreeScreen: the registry gives it the first value after those taken.
    UiType screen = kNextFreeScreen;
    std::string screenName;  ///< the screen's root in "MainGame", as UiTypeName names it ("UiGame")
    /// Its layout file: a name under the layout directory ("ui_game") or a path of its own.
    std::string layout;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::vector<std::string> rooms;  ///< "entergame" room types of tiers 1..n
    /// The seating room types it serves; empty: exactly `rooms`.
    std::function<bool(std::string_view roomType)> servesRoom;
    LobbyEntry lobby;
    std::function<void()> install;  ///< registers the module's behaviours and art; may be empty
    std::string layoutPrefix;       ///< its other layouts are assets/layouts/<prefix>*.json
};

/// Adds `module`. One without a name, a screen name or room types, or a second one with the
/// same name, screen value or screen name, is a programming error: logged and aborted, so it
/// cannot slip into a build.
void RegisterTableModule(TableModule module);
/// Forgets every module (tests).
void ClearTableModules();
const std::vector<TableModule>& TableModules();
/// The module that serves `roomType`; null when none does.
const TableModule* TableForRoom(std::string_view roomType);
/// The module whose screen is `screen`; null for the shell's screens and unknown values.
const TableModule* TableForScreen(UiType screen);
/// The module named `name`; null when none is.
const TableModule* TableNamed(std::string_view name);
/// Runs the install function of every registered module once.
void InstallTableModules();
/// The file of a module's layout: `layout` + ".json" under the layout directory, or where its own
/// path says.
std::string TableLayoutFile(const std::string& layout);

}  // namespace game
