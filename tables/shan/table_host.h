// What the Shan table needs of the screens around it: the popup, the screen switcher, the loading
// cover and the background music. The table reaches them only through this one seam, so scenario
// tests record what the table asked for, and the table builds without the shell.
//
//   game::shan::SetTableHost({.showPopupAutoClose = [](std::string_view m, float s) { ... }});
//   game::shan::Host().showUi(int(UiType::UiLobby));
//
// InstallShanTable() (shan_install.h) fills it with the shell's PanelPopup and UIManager when the
// shell is part of the build.
#pragma once

#include <functional>
#include <string_view>

namespace game::shan {

struct TableHost {
    std::function<void(std::string_view msg, float seconds)> showPopupAutoClose;
    std::function<void(std::string_view msg, std::function<void()> onOk)> showPopupWithOk;
    std::function<void()> closePopup;
    std::function<void(int uiType)> showUi;  ///< a UiType value: 1 login, 3 lobby
    std::function<void(bool show)> showCover;
    std::function<void(bool play)> playMusic;  ///< background music on or off
};

void SetTableHost(TableHost host);
/// The current host; every member that was not set does nothing.
const TableHost& Host();

inline constexpr int kUiLogin = 1;
inline constexpr int kUiLobby = 3;

}  // namespace game::shan
