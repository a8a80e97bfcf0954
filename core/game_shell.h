// What the application shell offers the game modules: the screen switcher, the loading cover, the
// one popup, the background music, the slot scene and quitting. Game code calls GetGameShell();
// the shell installs its implementation when it is installed, and tests install a recorder.
//
//   GetGameShell().ShowPopUpWithOk("Cannot Play Now, Under Maintenance");
//   GetGameShell().ShowUi(UiType::UiLobby);
//   SetGameShell(&recorder);     // tests; null gives back the installed shell (or the fallback)
//
// Texts are Unicode: the popup converts them for display. Without a shell (a module's own tests,
// a tool) every call is logged and does nothing else, so a module still runs alone.
#pragma once

#include <functional>
#include <string>

#include "core/screens.h"

namespace game {

class GameShell {
  public:
    virtual ~GameShell() = default;

    /// Hides the visible screen, then shows `screen`.
    virtual void ShowUi(UiType screen) = 0;
    /// The loading cover over whatever screen is visible.
    virtual void ShowCover(bool show) = 0;

    /// OK closes the popup, then runs `onOk`.
    virtual void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk = {}) = 0;
    /// No buttons; closes after `seconds`.
    virtual void ShowPopupAutoClose(const std::string& msg, float seconds) = 0;
    /// Yes runs answer(true), No answer(false); neither closes the popup by itself.
    virtual void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) = 0;
    virtual void ShowLoading(const std::string& msg) = 0;
    virtual void ClosePopUp() = 0;

    /// Starts (from where it paused) or stops the background music. Callers decide by the
    /// player's music preference; the shell does not read it.
    virtual void PlayMusic(bool play) = 0;
    /// Holds the music where it is; PlayMusic(true) goes on from there.
    virtual void PauseMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;

    /// True when the main scene can hand over to the slot scene (its scene controller exists).
    virtual bool CanLoadSlotScene() = 0;
    /// Replaces the main scene with the slot scene.
    virtual void LoadSlotScene() = 0;

    virtual void Quit() = 0;
};

/// The shell game code talks to: the one set by SetGameShell, else the installed one, else a
/// fallback that logs. Never null.
GameShell& GetGameShell();
/// Tests: a recorder in place of the installed shell (null restores it). Not owned.
void SetGameShell(GameShell* shell);
/// The shell's own implementation, installed once by the shell module. Not owned.
void InstallGameShell(GameShell* shell);

}  // namespace game
