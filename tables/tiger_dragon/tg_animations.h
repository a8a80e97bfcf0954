// The table's presentation pieces: the pop-in that WinningImageAnimator runs on its own element,
// the frame-driven pop-in and pop-out steps the controller's banner routine is made of
// (TGGame::ShowWithAnimation, tg_animations.cpp), and the table menu TGGameMenuPanelScript.
//
//   table->ShowWithAnimation(tigerWin, 2.f);           // in 0.5 s, hold 2 s, out 0.5 s
//   // A layout node with the behaviour "WinningImageAnimator" pops itself in each time it is shown.
//
// Scale and alpha move linearly with the frames' time; the fade touches only an element that has
// a picture, and only with `useFadeEffect` on.
#pragma once

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game::tiger_dragon {

class TGGame;

/// Shows `obj` at scale 0 and, when `fade` and it has a picture, fully transparent.
void PrepareForPopIn(engine::Node* obj, bool fade);
/// The pop-in, run on `owner`'s frames: scale (and alpha) from 0 to 1 over `duration` s of frame
/// time, then exactly 1.
engine::Routine PopIn(const engine::Behaviour& owner, engine::Node* obj, bool fade, float duration);
/// The pop-out: from the scale it has at its start to 0 (alpha 1 to 0) over `duration` s, then
/// scale 0, alpha 0 and hidden.
engine::Routine PopOut(const engine::Behaviour& owner, engine::Node* obj, bool fade, float duration);

/// Pops its own element in each time it is shown (or another one through ShowWithAnimation).
class WinningImageAnimator : public engine::Behaviour {
  public:
    void OnEnable() override;
    void ShowWithAnimation(engine::Node* obj);

    float animationDuration = 0.5f;
    bool useFadeEffect = true;
};

/// The table menu: leave (press again to cancel), change room (likewise), music on and off.
/// Layout: "window" with btnLeaveRoom, OnClickChangeRoom, btnSound (its "Off" child shows the
/// music switched off) and btnClose.
class TGGameMenuPanelScript : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void ShowMenu();
    void CloseMenu();
    void OnClickLeaveRoom();
    void OnClickChangeRoom();
    void OnClickSound();

    TGGame* table = nullptr;  ///< set by the table that holds the menu
    engine::Node* window = nullptr;
    engine::Button* btnLeaveRoom = nullptr;
    engine::Button* btnChangeRoom = nullptr;
    engine::Button* btnSound = nullptr;
    engine::Button* btnClose = nullptr;
    bool isLeaveRoom = false;
    bool isChangeRoom = false;
    bool isMenuShow = false;

  private:
    void ShowSoundPicture();
};

}  // namespace game::tiger_dragon
