// The shell's side of GameShell: the popup, the screen switcher and the scene controller of
// "MainGame", and the process's one music player. InstallShell() installs it; game modules reach
// it only through GetGameShell().
#pragma once

#include "core/game_shell.h"

namespace game {

class MainGameShell final : public GameShell {
  public:
    void ShowUi(UiType screen) override;
    void ShowCover(bool show) override;
    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override;
    void ShowPopupAutoClose(const std::string& msg, float seconds) override;
    void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) override;
    void ShowLoading(const std::string& msg) override;
    void ClosePopUp() override;
    void PlayMusic(bool play) override;
    void PauseMusic() override;
    bool IsMusicPlaying() const override;
    bool CanLoadSlotScene() override;
    void LoadSlotScene() override;
    void Quit() override;
};

/// The instance InstallShell() installs.
MainGameShell& TheMainGameShell();

}  // namespace game
