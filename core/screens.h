// The screens of the main scene, shared by the shell (which shows them) and the game modules
// (which ask for them). Values are the switcher's indices and are stable: tests, recorded
// sessions and the automation protocol name them.
//
// The first four are the shell's own. From 4 on a value belongs to a card table, and the table
// registry (core/table_registry.h) is what says which values exist and what they are called: a
// table declares its screen there. The three named here are the values and the names of the
// tables the game has always had; a table added later takes the next free value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class UiType : int32_t {
    UiCover = 0,
    UiLogin = 1,
    UiRegister = 2,
    UiLobby = 3,
    UiGame = 4,
    UiTigerAndDragon = 5,
    UiBuGyi = 6,
};
/// Values below this are the shell's screens; the others are the tables'.
inline constexpr int kShellScreenCount = 4;

/// "UiCover", "UiLogin", ... and each registered table's screen name; "" for a value nobody has.
std::string UiTypeName(int value);
inline std::string UiTypeName(UiType type) {
    return UiTypeName(int(type));
}
/// The value named `name`; none when no screen has that name.
std::optional<UiType> UiTypeFromName(std::string_view name);
/// Every screen value: the shell's in order, then the registered tables' by value.
std::vector<UiType> ScreenValues();

}  // namespace game
