/*
 * Animates Tiger Dragon's entrance pieces and winning pictures and runs the table's menu. An
 * object is first made active at scale 0, then a routine grows it frame by frame; entrance pieces
 * are held and shrunk away again, while winning pictures stay. The routines keep weak references
 * and end quietly if the object is destroyed meanwhile. The menu passes leave and change requests
 * to the table and keeps the music setting in the preferences.
 */
#include "tables/tiger_dragon/tg_animations.h"

#include <algorithm>

#include "core/game_data.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/tiger_dragon/tg_game.h"
#include "core/game_shell.h"
#include "core/platform_services.h"

namespace game::tiger_dragon {

namespace {

// Returns null when fading is off as well as when there is no image, so callers need one test
// before touching the alpha.
engine::Image* PictureOf(engine::Node* obj, bool fade) {
    return fade && obj ? obj->GetComponent<engine::Image>() : nullptr;
}

void SetScale(engine::Node* obj, float s) {
    obj->transform.scale = {s, s};
}

engine::Preferences* Prefs() {
    return Platform().preferences;
}

}  // namespace

// ---- Pop-in and pop-out -------------------------------------------------------------------------------

void PrepareForPopIn(engine::Node* obj, bool fade) {
    if (!obj) return;
    obj->SetActive(true);
    // Scale and alpha go to zero here rather than in the routine, so the object cannot be drawn at
    // full size before the first step.
    SetScale(obj, 0);
    if (engine::Image* picture = PictureOf(obj, fade)) picture->SetAlpha(0);
}

// Scale and alpha follow the share of time passed: with a duration of 0.5 s and frames of 0.1 s
// the steps are 0.2, 0.4 and so on up to 1. A duration of zero or less skips the loop and shows
// the object at full size at once.
engine::Routine PopIn(const engine::Behaviour& owner, engine::Node* obj, bool fade, float duration) {
    engine::Weak<engine::Node> weak = obj;
    engine::Image* picture = PictureOf(obj, fade);
    double elapsed = 0;
    while (elapsed < duration) {
        elapsed += owner.Time().deltaTime;
        // The object may be destroyed between two frames, so it is looked up again on each pass.
        // The picture belongs to it and is used only after this test.
        engine::Node* n = weak.Get();
        if (!n) co_return;
        const float t = std::clamp(float(elapsed / duration), 0.f, 1.f);
        SetScale(n, t);
        if (picture) picture->SetAlpha(t);
        co_await engine::NextFrame();
    }
    // Sets the exact end values, whatever the last frame's length was.
    if (engine::Node* n = weak.Get()) {
        SetScale(n, 1);
        if (picture) picture->SetAlpha(1);
    }
}

engine::Routine PopOut(const engine::Behaviour& owner, engine::Node* obj, bool fade, float duration) {
    engine::Weak<engine::Node> weak = obj;
    engine::Image* picture = PictureOf(obj, fade);
    // Shrinking starts from the object's present size: from 0.8 it is at 0.4 halfway. Only the x
    // scale is read, and it is applied to both axes.
    const float s = obj ? obj->transform.scale.x : 0;
    double elapsed = 0;
    while (elapsed < duration) {
        elapsed += owner.Time().deltaTime;
        engine::Node* n = weak.Get();
        if (!n) co_return;
        const float t = std::clamp(float(elapsed / duration), 0.f, 1.f);
        SetScale(n, s * (1 - t));
        if (picture) picture->SetAlpha(1 - t);
        co_await engine::NextFrame();
    }
    if (engine::Node* n = weak.Get()) {
        SetScale(n, 0);
        if (picture) picture->SetAlpha(0);
        // Switched off last, once the object has shrunk to nothing.
        n->SetActive(false);
    }
}

// ---- The controller's routine -----------------------------------------------------------------------

void TGGame::ShowWithAnimation(engine::Node* obj, float displayTime) {
    if (!obj) return;
    PrepareForPopIn(obj, useFadeEffect);
    // A routine needs an active owner, so none is started while the controller is disabled.
    if (isActiveAndEnabled()) StartRoutine(PopInHoldOut(obj, useFadeEffect, displayTime));
}

void TGGame::StartSlideInAnimation() {
    // The three pieces run side by side, each in its own routine with the same hold time. A
    // missing piece is skipped by ShowWithAnimation().
    for (engine::Node* piece : {leftObject, rightObject, entranceVS}) ShowWithAnimation(piece, kEntranceSeconds);
}

// One showing lasts two animation times plus the hold: 0.5 s and a hold of 2 s make about 3 s.
engine::Routine TGGame::PopInHoldOut(engine::Node* obj, bool fade, float displayTime) {
    if (resultDimmer) resultDimmer->SetActive(true);
    engine::Weak<engine::Node> weak = obj;
    co_await PopIn(*this, obj, fade, animationDuration);
    co_await engine::Wait(displayTime);
    // The hold gives the object time to be destroyed, so it is tested again before it is shrunk.
    if (!weak.Get()) co_return;
    co_await PopOut(*this, weak.Get(), fade, animationDuration);
    if (engine::Node* n = weak.Get()) n->SetActive(false);
    // Whichever piece finishes first hides both sides, also when the piece shown was neither of
    // them.
    for (engine::Node* n : {leftObject, rightObject})
        if (n) n->SetActive(false);
}

// ---- WinningImageAnimator -----------------------------------------------------------------------------

void WinningImageAnimator::OnEnable() {
    // Runs on every enabling, so switching the node off and on plays the effect again.
    ShowWithAnimation(node());
}

void WinningImageAnimator::ShowWithAnimation(engine::Node* obj) {
    if (!obj) return;
    PrepareForPopIn(obj, useFadeEffect);
    if (isActiveAndEnabled()) StartRoutine(PopIn(*this, obj, useFadeEffect, animationDuration));
}

// ---- The menu -----------------------------------------------------------------------------------------

void TGGameMenuPanelScript::Awake() {
    window = BindNode("window");
    btnLeaveRoom = Bind<engine::Button>("window/btnLeaveRoom");
    // This path ends in the node's name in the layout, which reads like a method; renaming either
    // one alone breaks the binding.
    btnChangeRoom = Bind<engine::Button>("window/OnClickChangeRoom");
    btnSound = Bind<engine::Button>("window/btnSound");
    btnClose = Bind<engine::Button>("window/btnClose");
    if (btnChangeRoom) btnChangeRoom->onClick.AddListener([this] { OnClickChangeRoom(); });
    if (btnClose) btnClose->onClick.AddListener([this] { CloseMenu(); });
}

void TGGameMenuPanelScript::OnEnable() {
    // Forgets requests made before the menu was disabled, so the next click on leave or change
    // asks again instead of cancelling.
    isLeaveRoom = false;
    isChangeRoom = false;
    isMenuShow = false;
}

void TGGameMenuPanelScript::Start() {
    if (btnLeaveRoom) btnLeaveRoom->onClick.AddListener([this] { OnClickLeaveRoom(); });
    if (btnSound) btnSound->onClick.AddListener([this] { OnClickSound(); });
    ShowSoundPicture();
}

void TGGameMenuPanelScript::OnDestroy() {
    if (btnLeaveRoom) btnLeaveRoom->onClick.RemoveAllListeners();
    if (btnSound) btnSound->onClick.RemoveAllListeners();
}

void TGGameMenuPanelScript::ShowMenu() {
    isMenuShow = true;
    if (window) window->SetActive(true);
    ShowSoundPicture();
}

void TGGameMenuPanelScript::CloseMenu() {
    isMenuShow = false;
    if (window) window->SetActive(false);
}

void TGGameMenuPanelScript::OnClickLeaveRoom() {
    // The button is a toggle: the first click asks the table to leave, the second takes that back.
    // The flag is flipped even when no table is set.
    if (isLeaveRoom) {
        isLeaveRoom = false;
        if (table) table->OnClickCancelLeaveRoom();
    } else {
        isLeaveRoom = true;
        if (table) table->OnClickLeaveRoom();
    }
    CloseMenu();
}

void TGGameMenuPanelScript::OnClickChangeRoom() {
    if (isChangeRoom) {
        isChangeRoom = false;
        // The shared flag is cleared before the table is told to cancel. Cancelling a change uses
        // the same call as cancelling a leave.
        GameData::IsChangeRoom = false;
        if (table) table->OnClickCancelLeaveRoom();
    } else {
        isChangeRoom = true;
        if (table) table->OnClickChangeRoom();
    }
    CloseMenu();
}

void TGGameMenuPanelScript::OnClickSound() {
    engine::Preferences* prefs = Prefs();
    // A setting that was never stored reads as off, as does a missing preferences service.
    const bool on = prefs && prefs->GetInt(prefs::kMusic, 0) != 0;
    // The new value is stored before ShowSoundPicture() runs, because that method reads it back
    // from the preferences.
    if (prefs) prefs->SetInt(prefs::kMusic, on ? 0 : 1);
    GetGameShell().PlayMusic(!on);
    ShowSoundPicture();
}

void TGGameMenuPanelScript::ShowSoundPicture() {
    engine::Preferences* prefs = Prefs();
    const bool on = prefs && prefs->GetInt(prefs::kMusic, 0) != 0;
    // The "Off" child lies on the button and is visible only while music is off; a button without
    // that child is left as it is.
    if (btnSound)
        if (engine::Node* off = btnSound->node()->Find("Off")) off->SetActive(!on);
}

}  // namespace game::tiger_dragon
