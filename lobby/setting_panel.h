// SettingPanel: who is signed in, the music and sound-effect switches, the change-password
// window and logout. The switches are the preferences "STR_MUSIC" and "STR_SoundEffect" (1 on,
// 0 off), which the tables' sound buttons read and write too.
//
//   lobby.OnClickSetting();          // shows panelSetting; the first show wires and fills it
//
// Layout (panel_setting.json, root "panelSetting"): `dimmer`, and in "Window": `imgProfile`,
// `tmpPlayerName`, `tmpPlayerUid`, the toggle groups "SoundRow/soundEffectToggleGroup" (toggles
// "SoundEffectOn", "SoundEffectOff") and "MusicRow/musicToggleGroup" ("MusicOn", "MusicOff"), `btnClose`,
// `btnLogout`, `btnChangePassword`, `btnSaveSession` (saves the last minutes of the session for a
// bug report and says where; see core/session_recorder.h); beside it the window `panelChangePassword` with the fields of
// the password change (`oldPasswordField`, `newPasswordField`, `confirmNewPasswordField`),
// the submit button `btnSummitChange` (named `btnSubmitChangePassword`, its name in the password
// unit: the window carries `ChangePasswordWindow`, which submits; without it the button calls
// `LobbyManager::OnSubmitChangePassword`) and `btnCloseChangePassword`.
//
// Setting a toggle from the store runs its change handler, so the music follows the stored switch
// from the panel's first show (done in Start, once the toggles have joined their groups).
#pragma once

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace game {

class SettingPanel : public engine::Behaviour {
  public:
    static inline SettingPanel* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClickClose();
    void OnLogout();
    /// Saves the session buffer and tells the player where it went.
    void OnClickSaveSession();

    engine::Image* imgProfile = nullptr;
    engine::Text* tmpPlayerName = nullptr;
    engine::Text* tmpPlayerUid = nullptr;
    engine::ToggleGroup* soundEffectToggleGroup = nullptr;
    engine::ToggleGroup* musicToggleGroup = nullptr;
    engine::Node* dimmer = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnLogout = nullptr;
    engine::Button* btnChangePassword = nullptr;
    engine::Button* btnSaveSession = nullptr;
    engine::Button* btnSummitChange = nullptr;
    engine::Button* btnCloseChangePassword = nullptr;
    engine::Node* panelChangePassword = nullptr;

  private:
    void FirstShow();
    /// Stores both switches from the active toggles; plays or stops the music to match.
    void StoreFromToggles();
    /// Selects the toggles the stored switches name (their change handlers run).
    void ShowStoredSwitches();
    engine::Toggle* ToggleNamed(engine::ToggleGroup* group, const char* name) const;

    bool shown_ = false;
};

void RegisterSettingBehaviours();

}  // namespace game
