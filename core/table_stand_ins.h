// Test support: the game's three tables as the shell and the lobby see them (screen, room types,
// lobby entry), without their behaviours, for the tests of modules built before the tables.
//
//   ClearTableModules();
//   testing::RegisterTableStandIns();            // or ({"shan"}): that one only
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "core/room_types.h"
#include "core/table_registry.h"

namespace game::testing {

/// Registers the stand-ins named in `only` (all three when it is empty).
inline void RegisterTableStandIns(std::initializer_list<std::string_view> only = {}) {
    auto tiers = [](const auto& list) { return std::vector<std::string>(list.begin(), list.end()); };
    auto add = [&](TableModule m) {
        if (only.size() == 0 || std::find(only.begin(), only.end(), m.name) != only.end())
            RegisterTableModule(std::move(m));
    };
    add({.name = "shan",
         .screen = UiType::UiGame,
         .screenName = "UiGame",
         .layout = "ui_game",
         .rooms = tiers(kShanRooms),
         .servesRoom = IsShanRoom,
         .lobby = {.button = "btnShan",
                   .statusKey = "shan_status",
                   .tierRow = "ShanLevels",
                   .tierButton = "roomLevelButtons_",
                   .privateRooms = true,
                   .tintTiers = true,
                   .changeRoom = true}});
    add({.name = "bugyi",
         .screen = UiType::UiBuGyi,
         .screenName = "UiBuGyi",
         .layout = "ui_bugyi",
         .rooms = tiers(kBuGyiRooms),
         .lobby = {.button = "btnBugyi",
                   .statusKey = "bugyi_status",
                   .tierRow = "BuGyiLevels",
                   .tierButton = "OnClickBuGyiGame_",
                   .firstTierIndex = 1,
                   .seatingLogName = "shan"}});
    add({.name = "tiger_dragon",
         .screen = UiType::UiTigerAndDragon,
         .screenName = "UiTigerAndDragon",
         .layout = "ui_tiger_and_dragon",
         .orientation = ScreenOrientation::Landscape,
         .rooms = {kTigerAndDragonRoom},
         .lobby = {.button = "btnTigerDragon", .statusKey = "tiger_dragon_status", .seatingLogName = "tiger and dragon",
                   .clickLogName = "Tiger and Dragon"}});
}

}  // namespace game::testing
