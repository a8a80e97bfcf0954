/*
 * Picks which GameShell game code reaches: the override first, then the installed shell, then a
 * logging fallback. Two separate pointers are kept so that clearing the override uncovers the
 * installed shell again. The choice is made on every GetGameShell call, so a reference kept from
 * earlier does not follow a later change.
 */
#include "core/game_shell.h"

#include "engine/platform/log.h"

namespace game {

namespace {

// Stands in when no shell is installed: a module built and tested alone still runs, and what it
// would have shown is in the log.
class LoggingShell final : public GameShell {
  public:
    void ShowUi(UiType screen) override {
        engine::log::Warning(std::string("No screen switcher to show ") + UiTypeName(screen));
    }
    void ShowCover(bool) override {}
    // The callback is dropped: there is no button to press, so whatever should follow OK does not
    // run.
    void ShowPopUpWithOk(const std::string& msg, std::function<void()>) override { engine::log::Info("Popup: " + msg); }
    void ShowPopupAutoClose(const std::string& msg, float) override { engine::log::Info("Popup: " + msg); }
    void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)>) override {
        engine::log::Info("Popup: " + msg);
    }
    void ShowLoading(const std::string& msg) override { engine::log::Info("Loading: " + msg); }
    void ClosePopUp() override {}
    void PlayMusic(bool play) override { playing_ = play; }
    void PauseMusic() override { playing_ = false; }
    bool IsMusicPlaying() const override { return playing_; }
    bool CanLoadSlotScene() override { return false; }
    void LoadSlotScene() override {}
    void Quit() override {}

  private:
    bool playing_ = false;
};

LoggingShell gFallback;
// Neither pointer owns its shell; each must be cleared or replaced before that shell is destroyed.
GameShell* gInstalled = nullptr;
GameShell* gOverride = nullptr;

}  // namespace

GameShell& GetGameShell() {
    if (gOverride) return *gOverride;
    if (gInstalled) return *gInstalled;
    return gFallback;
}

void SetGameShell(GameShell* shell) {
    gOverride = shell;
}

void InstallGameShell(GameShell* shell) {
    gInstalled = shell;
}

}  // namespace game
