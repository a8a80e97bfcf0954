// The card tables and betting tables the client has. Each table module describes itself once
// (its screen, the room types it serves, its install function, its layout prefix); the lobby
// asks the registry which screen a seating opens, and the app installs every registered module.
// A room type no installed table serves is refused at the lobby instead of opening an empty
// screen.
//
//   RegisterTableModule({.name = "shan", .screen = UiType::UiGame, .servesRoom = IsShanRoom,
//                        .install = RegisterShanBehaviours, .layoutPrefix = "shan_"});
//   if (const TableModule* t = TableForRoom("shan1000")) GetGameShell().ShowUi(t->screen);
//
// The build collects the modules (tables/CMakeLists.txt generates InstallTables()), so adding a
// table touches no folder but its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screens.h"

namespace game {

struct TableModule {
    std::string name;  ///< "shan", "bugyi", ...
    UiType screen = UiType::UiGame;
    std::function<bool(std::string_view roomType)> servesRoom;
    std::function<void()> install;  ///< registers the module's behaviours and art; may be empty
    std::string layoutPrefix;       ///< its layouts are assets/layouts/<prefix>*.json
};

/// Adds `module`. A second module with the same name or screen, or one without `servesRoom`, is
/// a programming error: logged and aborted, so it cannot slip into a build.
void RegisterTableModule(TableModule module);
/// Forgets every module (tests).
void ClearTableModules();
const std::vector<TableModule>& TableModules();
/// The module that serves `roomType`; null when none does.
const TableModule* TableForRoom(std::string_view roomType);
/// Runs the install function of every registered module once.
void InstallTableModules();

}  // namespace game
