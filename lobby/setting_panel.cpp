/*
 * Runs the settings window: it binds the widgets, fills in who is signed in, and keeps two on/off
 * switches in step with the preference store and the music. Awake only looks widgets up; the first
 * Start attaches the listeners and later activations only re-read the store. Stored values select
 * toggles, the toggles' change handlers write the values back and start or stop the music, and
 * closing or logging out writes both switches once more from whichever toggles are active. Most
 * widgets are checked for null at use, so a layout lacking one loses just that function.
 */
#include "lobby/setting_panel.h"

#include <string>

#include "core/game_data.h"
#include "engine/platform/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "lobby/lobby_manager.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "lobby/private_room_panel.h"
#include "text/converter.h"

namespace game {

namespace {

// Without a preference service the switch reads as off as well, so callers need no check of their
// own.
int ReadSwitch(const char* key) {
    engine::Preferences* p = Platform().preferences;
    return p ? p->GetInt(key, 0) : 0;  // a missing key reads as off here
}

void StoreSwitch(const char* key, bool on) {
    if (engine::Preferences* p = Platform().preferences) p->SetInt(key, on ? 1 : 0);
}

void Music(bool on) {
    GetGameShell().PlayMusic(on);
}

}  // namespace

void SettingPanel::Awake() {
    Instance = this;
    dimmer = BindNode("dimmer");
    imgProfile = Bind<engine::Image>("Window/imgProfile");
    tmpPlayerName = Bind<engine::Text>("Window/tmpPlayerName");
    tmpPlayerUid = Bind<engine::Text>("Window/tmpPlayerUid");
    soundEffectToggleGroup = Bind<engine::ToggleGroup>("Window/SoundRow/soundEffectToggleGroup");
    musicToggleGroup = Bind<engine::ToggleGroup>("Window/MusicRow/musicToggleGroup");
    btnClose = Bind<engine::Button>("Window/btnClose");
    btnLogout = Bind<engine::Button>("Window/btnLogout");
    btnChangePassword = Bind<engine::Button>("Window/btnChangePassword");
    btnSaveSession = Bind<engine::Button>("Window/btnSaveSession");
    panelChangePassword = BindNode("panelChangePassword");
    btnSummitChange = Bind<engine::Button>("panelChangePassword/Window/btnSubmitChangePassword");
    btnCloseChangePassword = Bind<engine::Button>("panelChangePassword/Window/btnCloseChangePassword");
}

// A newer panel may have taken over Instance in its Awake before this one is destroyed; clearing
// it without the comparison would drop the live panel.
void SettingPanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The first show is finished in Start: the toggles join their groups in their own Awake, which
// runs after this node's OnEnable.
void SettingPanel::Start() {
    if (!shown_) FirstShow();
}

// A table's sound button writes "STR_MUSIC" while the panel is hidden: each later show takes the
// stored switches again, so closing the panel does not write back (and replay) what the table undid.
void SettingPanel::OnEnable() {
    // On the very first activation shown_ is still false and this does nothing; Start then does
    // the work. Start does not run again on later activations, so from then on this is the one
    // place that refreshes the toggles.
    if (shown_) ShowStoredSwitches();
}

// Gives null when the group, the named node or its Toggle component is missing, which is why
// callers test the result.
engine::Toggle* SettingPanel::ToggleNamed(engine::ToggleGroup* group, const char* name) const {
    if (!group) return nullptr;
    engine::Node* n = group->node()->Find(name);
    return n ? n->GetComponent<engine::Toggle>() : nullptr;
}

void SettingPanel::FirstShow() {
    // Set once and not reset, because every listener below is added rather than replaced: a second
    // pass would make one click act twice.
    shown_ = true;
    if (panelChangePassword) panelChangePassword->SetActive(false);
    if (btnClose) btnClose->onClick.AddListener([this] { OnClickClose(); });

    if (imgProfile) imgProfile->SetSpritePath("ProfilePic/" + std::to_string(GameData::AvatarId));
    const auto& login = GameData::LoginResult;
    // The login and its Ret may both be absent, and Token is tested separately below: with no
    // token the label is just "User Id : ".
    const bool hasRet = login && login->Ret;
    if (tmpPlayerName) tmpPlayerName->SetText(hasRet ? text::Converter::Uni2ZG(login->Ret->Profile.Name) : "");
    if (tmpPlayerUid)
        tmpPlayerUid->SetText("User Id : " + (hasRet && login->Ret->Token ? login->Ret->Token->Uid : std::string()));

    if (btnChangePassword)
        btnChangePassword->onClick.AddListener([this] {
            if (panelChangePassword) panelChangePassword->SetActive(true);
        });
    if (btnCloseChangePassword)
        btnCloseChangePassword->onClick.AddListener([this] {
            if (panelChangePassword) panelChangePassword->SetActive(false);
        });
    // The password window wires its own submit when it carries ChangePasswordWindow.
    if (btnSummitChange && !(panelChangePassword && panelChangePassword->GetComponent<ChangePasswordWindow>()))
        btnSummitChange->onClick.AddListener([] {
            // Instance is read at the click, not at wiring, so the lobby manager may appear or go
            // away in between; without one the click does nothing.
            if (LobbyManager::Instance) LobbyManager::Instance->OnSubmitChangePassword();
        });
    if (btnLogout) btnLogout->onClick.AddListener([this] { OnLogout(); });
    if (btnSaveSession) btnSaveSession->onClick.AddListener([this] { OnClickSaveSession(); });

    // Only the "On" toggles get handlers. Choosing an "Off" toggle makes its group switch the "On"
    // one off, and that handler then receives false and stores 0.
    engine::Toggle* soundOn = ToggleNamed(soundEffectToggleGroup, "SoundEffectOn");
    engine::Toggle* musicOn = ToggleNamed(musicToggleGroup, "MusicOn");
    if (soundOn) soundOn->onValueChanged.AddListener([](bool on) { StoreSwitch(prefs::kSoundEffect, on); });
    if (musicOn)
        musicOn->onValueChanged.AddListener([](bool on) {
            StoreSwitch(prefs::kMusic, on);
            Music(on);
        });
    // Has to follow the wiring above: with a stored music value of 1, selecting MusicOn runs its
    // handler, which is what starts the music.
    ShowStoredSwitches();
}

void SettingPanel::ShowStoredSwitches() {
    engine::Toggle* soundOn = ToggleNamed(soundEffectToggleGroup, "SoundEffectOn");
    engine::Toggle* soundOff = ToggleNamed(soundEffectToggleGroup, "SoundEffectOff");
    engine::Toggle* musicOn = ToggleNamed(musicToggleGroup, "MusicOn");
    engine::Toggle* musicOff = ToggleNamed(musicToggleGroup, "MusicOff");
    // Only exactly 1 selects the "On" toggle; 0, a missing key or any other number selects "Off".
    if (engine::Toggle* t = ReadSwitch(prefs::kSoundEffect) == 1 ? soundOn : soundOff) t->SetIsOn(true);
    if (engine::Toggle* t = ReadSwitch(prefs::kMusic) == 1 ? musicOn : musicOff) t->SetIsOn(true);
}

void SettingPanel::StoreFromToggles() {
    engine::Toggle* sound = soundEffectToggleGroup ? soundEffectToggleGroup->ActiveToggle() : nullptr;
    engine::Toggle* music = musicToggleGroup ? musicToggleGroup->ActiveToggle() : nullptr;
    // The node name of the active toggle decides, so these names must match the layout. With no
    // group or no active toggle the switch is stored as 0, and for music that also stops it.
    StoreSwitch(prefs::kSoundEffect, sound && sound->node()->name() == "SoundEffectOn");
    const bool musicOn = music && music->node()->name() == "MusicOn";
    StoreSwitch(prefs::kMusic, musicOn);
    Music(musicOn);
}

void SettingPanel::OnClickClose() {
    StoreFromToggles();
    // Hides the panel without destroying it, so its listeners and shown_ survive until the next
    // show.
    node()->SetActive(false);
}

void SettingPanel::OnClickSaveSession() {
    std::string error;
    const auto& save = Platform().saveSession;
    // An empty file name means failure. The fallback text below covers both a platform without a
    // saver and a saver that gives neither a file nor a reason.
    const std::string file = save ? save(error) : std::string();
    if (file.empty() && error.empty()) error = "this client keeps no session";
    GetGameShell().ShowPopUpWithOk(file.empty() ? "Session not saved: " + error : "Session saved to " + file);
}

void SettingPanel::OnLogout() {
    GetGameShell().PlayMusic(false);
    // Keeps the player's choice across the logout: with MusicOn active this stores 1 and starts
    // the music, and the stop below then silences it while the stored 1 remains.
    StoreFromToggles();
    // Storing the switches may have started the music again; a logout leaves it off.
    GetGameShell().PlayMusic(false);
    node()->SetActive(false);
    GameData::PlayerPin = 0;
    GameData::PlayerUid = std::string();
    GetGameShell().ShowUi(UiType::UiLogin);
}

void RegisterSettingBehaviours() {
    engine::RegisterBehaviour<SettingPanel>("SettingPanel");
}

}  // namespace game
