/*
 * Runs a slide-in menu whose window and dimmer are tweened between a closed and an open position.
 * Awake wires the buttons, and OnEnable puts the panel in its closed state before ShowMenu can
 * open it. The leave and change buttons alternate between a request and its cancel by means of two
 * flags, and reach the table only through callbacks that may be unset. The music setting is kept
 * in the preferences and read back from there for the button's picture.
 */
#include "tables/common/menu_panel.h"

#include <string>

#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/room_types.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

namespace tw = engine::tween;

namespace {
/// A private room ("shan5000_private") keeps its players: there is no other room to change to.
bool IsPrivateRoom(const std::string& type) {
    // The whole name is compared, so a type that ends in "_private" but starts with a name outside
    // kShanRooms does not count as private.
    for (const char* room : kShanRooms)
        if (type == std::string(room) + "_private") return true;
    return false;
}
}  // namespace

void GameMenuPanelScript::Awake() {
    imgDimmer = Bind<engine::Image>("imgDimmer");
    menuWindow = BindNode("menuWindow");
    btnLeaveRoom = Bind<engine::Button>("menuWindow/btnLeaveRoom");
    // Looked up before binding because the button is optional; without it the pointer stays null
    // and the later uses test for that.
    if (node()->Find("menuWindow/btnChangeRoom")) btnChangeRoom = Bind<engine::Button>("menuWindow/btnChangeRoom");
    btnSound = Bind<engine::Button>("menuWindow/btnSound");
    btnClose = Bind<engine::Button>("menuWindow/CloseMenu");
    if (btnLeaveRoom) btnLeaveRoom->onClick.AddListener([this] { OnClickLeaveRoom(); });
    if (btnChangeRoom) btnChangeRoom->onClick.AddListener([this] { OnClickChangeRoom(); });
    if (btnSound) btnSound->onClick.AddListener([this] { OnClickSound(); });
    if (btnClose) btnClose->onClick.AddListener([this] { CloseMenu(); });
}

void GameMenuPanelScript::OnDestroy() {
    // The listeners capture this, so they must not outlive the panel.
    for (engine::Button* b : {btnLeaveRoom, btnChangeRoom, btnSound, btnClose})
        if (b) b->onClick.RemoveAllListeners();
}

void GameMenuPanelScript::OnEnable() {
    // After the panel is enabled again, the next leave or change click is a request, not a cancel.
    isMenuShow = isLeaveRoom = isChangeRoom = false;
    if (btnChangeRoom) {
        const std::string type = GameData::RoomLookData ? GameData::RoomLookData->Args.Type : "";
        btnChangeRoom->node()->SetActive(!IsPrivateRoom(type));
    }
    if (imgDimmer) {
        // A fade or slide still running would overwrite the values set here, so it is stopped
        // first.
        tw::Kill(imgDimmer->node());
        imgDimmer->SetAlpha(0);
        imgDimmer->raycastTarget = false;
    }
    if (menuWindow) {
        tw::Kill(menuWindow);
        menuWindow->transform.anchoredPosition.x = -outPos;
    }
}

engine::Preferences* GameMenuPanelScript::Prefs() const {
    return preferences ? preferences : Platform().preferences;
}

void GameMenuPanelScript::ShowSoundPicture() {
    engine::Preferences* prefs = Prefs();
    // Music counts as on only for a stored 1; a missing key or missing preferences shows the "Off"
    // picture.
    const bool on = prefs && prefs->GetInt(prefs::kMusic, 0) == 1;
    if (!btnSound) return;
    if (engine::Node* n = btnSound->node()->Find("On")) n->SetActive(on);
    if (engine::Node* n = btnSound->node()->Find("Off")) n->SetActive(!on);
}

void GameMenuPanelScript::ShowMenu() {
    isMenuShow = true;
    ShowSoundPicture();
    if (imgDimmer) {
        imgDimmer->raycastTarget = true;
        tw::Fade(*imgDimmer, 0.65f, 0.25f);
    }
    if (menuWindow) tw::LocalMoveX(menuWindow, kInPos, 0.25f).SetEase(tw::Ease::OutQuint);
}

void GameMenuPanelScript::CloseMenu() {
    isMenuShow = false;
    if (imgDimmer) {
        // Switched off at once rather than after the fade, so the dimmer stops taking touches
        // while it is still fading out.
        imgDimmer->raycastTarget = false;
        tw::Fade(*imgDimmer, 0.f, 0.25f);
    }
    if (menuWindow) tw::LocalMoveX(menuWindow, -outPos, 0.25f).SetEase(tw::Ease::OutQuint);
}

void GameMenuPanelScript::OnClickLeaveRoom() {
    // The first click asks to leave, the second takes it back, the third asks again; the flag
    // flips even when the callback is unset.
    if (!isLeaveRoom) {
        if (onLeave) onLeave();
    } else if (onCancelLeave) {
        onCancelLeave();
    }
    isLeaveRoom = !isLeaveRoom;
    CloseMenu();
}

void GameMenuPanelScript::OnClickChangeRoom() {
    if (!isChangeRoom) {
        if (onChangeRoom) onChangeRoom();
    } else if (onCancelChangeRoom) {
        onCancelChangeRoom();
    }
    isChangeRoom = !isChangeRoom;
    CloseMenu();
}

void GameMenuPanelScript::OnClickSound() {
    engine::Preferences* prefs = Prefs();
    bool on = false;
    if (prefs) {
        // A stored 0 or a missing key becomes 1, and 1 becomes 0. The write must precede
        // ShowSoundPicture, which reads the preference again.
        on = prefs->GetInt(prefs::kMusic, 0) != 1;
        prefs->SetInt(prefs::kMusic, on ? 1 : 0);
    }
    ShowSoundPicture();
    if (onMusic) onMusic(on);
}

}  // namespace game
