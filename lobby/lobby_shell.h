// What the lobby hub needs of the application shell (the popup, the screen switcher, the scene
// controller, quitting) and of the platform (preferences, audio), behind one seam. The installed
// forwarder calls the shell's `PanelPopup::Instance`, `UIManager::Instance` and
// `MainSceneController`; tests install a fake that records what the lobby asked for.
//
//   GetLobbyShell().ShowPopUpWithOk("Cannot Play Now, Under Maintenance");
//   GetLobbyShell().ShowUi(LobbyScreen::Game);
//   SetLobbyShell(&fake);                  // tests; null restores the forwarder
//
// Texts are Unicode: the popup converts them to Zawgyi.
#pragma once

#include <functional>
#include <string>

#include "lobby/lobby_rules.h"

namespace engine {
class AudioEngine;
class Behaviour;
class Node;
class Preferences;
}  // namespace engine

namespace game {

class LobbyShell {
  public:
    virtual ~LobbyShell() = default;

    /// OK closes the popup, then runs `onOk`.
    virtual void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk = {}) = 0;
    /// No buttons; closes after `seconds`.
    virtual void ShowPopupAutoClose(const std::string& msg, float seconds) = 0;
    /// Yes runs answer(true), No answer(false); neither closes the popup by itself.
    virtual void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) = 0;
    virtual void ShowLoading(const std::string& msg) = 0;
    virtual void ClosePopUp() = 0;
    /// `UIManager.ShowUi`.
    virtual void ShowUi(LobbyScreen screen) = 0;
    /// The scene controller found from the main scene's "MainSceneControllerObject", or null.
    virtual engine::Behaviour* FindSceneController(engine::Node& from) = 0;
    /// `MainSceneController.LoadNewSceneAdditively` on a controller FindSceneController gave.
    virtual void LoadSlotScene(engine::Behaviour& controller) = 0;
    virtual void Quit() = 0;
};

/// Installs the shell the lobby uses (null: the forwarder to the real shell). Not owned.
void SetLobbyShell(LobbyShell* shell);
LobbyShell& GetLobbyShell();

/// The preferences store ("STR_MUSIC", "STR_SoundEffect"): the one set here, else the app's
/// ("Runtime/Preferences"); null when neither exists (the switches then read as missing).
engine::Preferences* LobbyPreferences();
void SetLobbyPreferences(engine::Preferences* preferences);
/// The audio engine the music plays on: the one set here, else the app's ("Runtime/Audio").
engine::AudioEngine* LobbyAudio();
void SetLobbyAudio(engine::AudioEngine* audio);

}  // namespace game
