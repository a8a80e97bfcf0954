// The table host backed by the shell: the one popup and the screen switcher of "MainGame".
#include "shell/panel_popup.h"
#include "shell/ui_manager.h"
#include "tables/shan/table_host.h"

namespace game {

// Each function looks up the popup or screen manager when it is called, not when it is installed.
// The host can thus be set before the shell's objects exist, and a call made while they are absent
// does nothing. The empty playMusic is replaced by a function that does nothing in SetTableHost().
void InstallShellHostForShan() {
    shan::SetTableHost({
        .showPopupAutoClose =
            [](std::string_view msg, float seconds) {
                if (PanelPopup::Instance) PanelPopup::Instance->ShowPopupAutoClose(msg, seconds);
            },
        .showPopupWithOk =
            [](std::string_view msg, std::function<void()> onOk) {
                // Without a popup, onOk is dropped and does not run.
                if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(msg, std::move(onOk));
            },
        .closePopup =
            [] {
                if (PanelPopup::Instance) PanelPopup::Instance->ClosePopUp();
            },
        .showUi =
            [](int uiType) {
                if (UIManager::Instance) UIManager::Instance->ShowUi(UiType(uiType));
            },
        .showCover =
            [](bool show) {
                if (UIManager::Instance) UIManager::Instance->ShowCover(show);
            },
        .playMusic = {},
    });
}

}  // namespace game
