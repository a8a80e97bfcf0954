/*
 * Turns a screen index into its name through a table kept in UiType order, checking the range
 * before reading.
 */
#include "core/screens.h"

namespace game {

const char* UiTypeName(int value) {
    static constexpr const char* kNames[kUiTypeCount] = {"UiCover", "UiLogin",          "UiRegister", "UiLobby",
                                                         "UiGame",  "UiTigerAndDragon", "UiBuGyi"};
    return value >= 0 && value < kUiTypeCount ? kNames[value] : "";
}

}  // namespace game
