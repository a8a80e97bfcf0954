// The screens of the main scene, shared by the shell (which shows them) and the game modules
// (which ask for them). Values are the switcher's indices and are stable: tests and tables name
// them.
#pragma once

#include <cstdint>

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
inline constexpr int kUiTypeCount = 7;

/// "UiCover", "UiLogin", ...; "" for a value outside 0..6.
const char* UiTypeName(int value);
inline const char* UiTypeName(UiType type) {
    return UiTypeName(int(type));
}

}  // namespace game
