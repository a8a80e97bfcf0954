// A GameShell for tests: records every popup, screen and music change a module asked for, and
// does nothing else.
//
//   RecordingShell shell;
//   SetGameShell(&shell);
//   ... EXPECT_EQ(shell.screens, std::vector<UiType>{UiType::UiLobby});
//   SetGameShell(nullptr);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/game_shell.h"

namespace game::testing {

// Popups of all kinds share one list in call order, so a test can check sequences across kinds.
// Callbacks are stored and not run by the shell; a test calls lastOk or lastAnswer itself to act
// as the user.
class RecordingShell : public GameShell {
  public:
    struct Popup {
        std::string kind;  ///< "ok", "auto", "yesno", "loading"
        std::string text;
        // Set by auto-closing popups; the other kinds leave it at 0.
        float seconds = 0;
    };
    std::vector<Popup> popups;
    std::vector<UiType> screens;
    std::vector<bool> covers;
    int closes = 0;
    int slotLoads = 0;
    int quits = 0;
    bool music = false;
    int musicPauses = 0;
    // The answer CanLoadSlotScene() gives; a test sets it before running the code that asks.
    bool slotSceneAvailable = false;
    // Holds the callback of the latest OK popup only, and is empty if that popup came without one.
    std::function<void()> lastOk;
    std::function<void(bool)> lastAnswer;

    void ShowUi(UiType screen) override { screens.push_back(screen); }
    void ShowCover(bool show) override { covers.push_back(show); }
    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
        popups.push_back({"ok", msg});
        lastOk = std::move(onOk);
    }
    void ShowPopupAutoClose(const std::string& msg, float seconds) override {
        popups.push_back({"auto", msg, seconds});
    }
    void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) override {
        popups.push_back({"yesno", msg});
        lastAnswer = std::move(answer);
    }
    void ShowLoading(const std::string& msg) override { popups.push_back({"loading", msg}); }
    // Closing is only counted; the popup stays in the list, so Last() still returns it.
    void ClosePopUp() override { ++closes; }
    void PlayMusic(bool play) override { music = play; }
    void PauseMusic() override {
        music = false;
        ++musicPauses;
    }
    bool IsMusicPlaying() const override { return music; }
    bool CanLoadSlotScene() override { return slotSceneAvailable; }
    void LoadSlotScene() override { ++slotLoads; }
    void Quit() override { ++quits; }

    // The pointer goes stale when another popup is recorded or Clear() runs.
    const Popup* Last() const { return popups.empty() ? nullptr : &popups.back(); }
    std::vector<std::string> PopupTexts() const {
        std::vector<std::string> texts;
        for (const Popup& p : popups) texts.push_back(p.text);
        return texts;
    }
    bool CoverShown() const { return !covers.empty() && covers.back(); }
    // Also resets the music state, slotSceneAvailable and both callbacks. The object's address
    // does not change, so a registered shell stays registered.
    void Clear() { *this = RecordingShell(); }
};

}  // namespace game::testing
