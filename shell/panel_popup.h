// PanelPopup: the one modal message popup of the main scene. Every message, question and wait
// indicator goes through it: a dimmer over the whole screen, a window with one text and a
// spinner, and four answers (OK, Yes, No, Update). It shows one message at a time: a new show
// replaces the text and the buttons of the current one, and a close closes whatever is showing.
// Callers pass Unicode; the popup converts every text to Zawgyi before it is drawn.
//
//   PanelPopup::Instance->ShowPopUpWithOk(server.ret);                    // OK closes
//   PanelPopup::Instance->ShowPopupAutoClose("Saved", 1.5f);
//   PanelPopup::Instance->ShowPopUpYesNo(text, [](bool yes) { ... });      // the callback closes
//   PanelPopup::Instance->ShowLoading("");                                 // default loading text
//   PanelPopup::Instance->HideLoading();
//
// Layout (panel_popup.json): the behaviour's node holds `imgDimmer` (a full-screen dimmer image)
// and `popUpWindow` (an image with a fade group) holding `txtMsg`, `imgLoading`, `btnOk`,
// `btnYes`, `btnNo` and `btnUpdate`.
//
// Timing (scaled time, tweens of the engine): a show fades the dimmer to 0.6 in 0.25 s (Linear),
// the window's fade group to 1 in 0.25 s (InQuad) and grows the window from scale 0 to 1 in
// 0.25 s (OutBack); a close fades both to 0 in 0.25 s, shrinks the window with InBack and hides
// the dimmer when its fade ends. The auto-close timer is a routine of the popup that a later show
// does not cancel: a second message shown within the delay is closed by the first one's timer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class FadeGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class PanelPopup : public engine::Behaviour {
  public:
    static inline PanelPopup* Instance = nullptr;

    /// The text ShowLoading shows for an empty message.
    static constexpr std::string_view kDefaultLoadingText = "လုပ်ဆောင်နေပါသည်...";
    /// Server answers that ShowPopUpWithOk never shows (routine refusals, not meant for the player).
    static bool IsHiddenMessage(std::string_view msg);

    static constexpr float kDimmerAlpha = 0.6f;
    static constexpr float kAnimSeconds = 0.25f;
    static constexpr float kSpinSeconds = 1.f;  ///< one full turn of the spinner

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// The basic show; closes by itself after `delay` seconds when `delay` > 0.
    void ShowPopUp(std::string_view msg, float delay = 0);
    /// Nothing for an empty message or one of the hidden texts; otherwise the message with OK,
    /// which closes the popup and then runs `onClickOk`.
    void ShowPopUpWithOk(std::string_view msg, std::function<void()> onClickOk = {});
    void ShowPopupAutoClose(std::string_view msg, float delay);
    /// Yes calls isYes(true), No isYes(false); neither closes the popup by itself.
    void ShowPopUpYesNo(std::string_view msg, std::function<void(bool)> isYes);
    /// Only the Update button, which runs `doUpdate`; the player cannot close it.
    void ShowUpdate(std::string_view msg, std::function<void()> doUpdate);
    /// The message (the default text when empty) with the spinner turning, no buttons.
    void ShowLoading(std::string_view msg = {});
    void HideLoading();
    void ClosePopUp();
    void ClosePopUpDelay(float delay);
    void ClosePopUpInstant();
    void ForceClose();

    bool isShowing = false;

    // Scene references (bound in Awake).
    engine::Image* imgDimmer = nullptr;
    engine::Node* popUpWindow = nullptr;
    engine::FadeGroup* windowGroup = nullptr;  ///< the window's fade group
    engine::Text* txtMsg = nullptr;
    engine::Image* imgLoading = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Button* btnYes = nullptr;
    engine::Button* btnNo = nullptr;
    engine::Button* btnUpdate = nullptr;

  private:
    engine::Routine CloseAfter(float delay);
    void StopSpinner();
    void HideAnswers();

    int okActionId_ = 0;  ///< the listener a ShowPopUpWithOk attached to OK (0: none)
};

}  // namespace game
