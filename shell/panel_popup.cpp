/*
 * Shows one modal message at a time and animates it in and out. Each kind of show goes through
 * ShowPopUp, which clears the previous spinner and answers, restarts the tweens and sets the text;
 * the specific show then turns on its own buttons or the spinner. Closing runs the tweens
 * backwards and hides the nodes when they end, while the forced variants skip the animation. Awake
 * has to bind the layout first, since a show without its dimmer, window or text only logs an
 * error.
 */
#include "shell/panel_popup.h"

#include <array>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "text/converter.h"

namespace game {

namespace tw = engine::tween;

// Compares whole strings, case included, so "Already bet" is not hidden while "already bet" is.
bool PanelPopup::IsHiddenMessage(std::string_view msg) {
    static constexpr std::array<std::string_view, 5> kHidden = {"unauthorized state", "you already ready", "no in game",
                                                                "already bet", "not allow this state"};
    for (auto h : kHidden)
        if (msg == h) return true;
    return false;
}

void PanelPopup::Awake() {
    // The newest popup wins: a scene loaded again brings its own.
    if (Instance && Instance != this && Instance->node()) engine::Destroy(Instance->node());
    // Set after the old popup is told to go: whether its OnDestroy runs at once or later, Instance
    // ends up pointing here.
    Instance = this;
    imgDimmer = Bind<engine::Image>("imgDimmer");
    popUpWindow = BindNode("popUpWindow");
    // The fade group sits on the window node itself, so fading it and scaling popUpWindow act on
    // the same node.
    windowGroup = Bind<engine::FadeGroup>("popUpWindow");
    txtMsg = Bind<engine::Text>("popUpWindow/txtMsg");
    imgLoading = Bind<engine::Image>("popUpWindow/imgLoading");
    btnOk = Bind<engine::Button>("popUpWindow/btnOk");
    btnYes = Bind<engine::Button>("popUpWindow/btnYes");
    btnNo = Bind<engine::Button>("popUpWindow/btnNo");
    btnUpdate = Bind<engine::Button>("popUpWindow/btnUpdate");
    // OK's closing action; attached at once rather than at the first frame so a message shown
    // in the frame the popup was made can already be answered.
    if (btnOk) btnOk->onClick.AddListener([this] { ClosePopUp(); });
}

void PanelPopup::OnEnable() {
    if (imgDimmer) imgDimmer->node()->SetActive(false);
    if (popUpWindow) popUpWindow->SetActive(false);
}

void PanelPopup::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The spinner's tween repeats without end, so it has to be killed; it would not finish by itself.
void PanelPopup::StopSpinner() {
    if (!imgLoading) return;
    tw::Kill(imgLoading->node());
    imgLoading->node()->SetActive(false);
}

// Yes, No and Update carry only the listeners of the current show, so all of them can go. OK also
// carries the permanent closing listener from Awake, so only the caller's action is removed, by
// its id.
void PanelPopup::HideAnswers() {
    for (engine::Button* b : {btnUpdate, btnNo, btnYes}) {
        if (!b) continue;
        b->node()->SetActive(false);
        b->onClick.RemoveAllListeners();
    }
    if (btnOk) {
        btnOk->node()->SetActive(false);
        if (okActionId_) btnOk->onClick.RemoveListener(okActionId_);
        okActionId_ = 0;
    }
}

void PanelPopup::ShowPopUp(std::string_view msg, float delay) {
    // Only these three are required. The fade group, spinner and buttons are each checked where
    // they are used, so a layout without them still shows the text.
    if (!imgDimmer || !popUpWindow || !txtMsg) {
        engine::log::Error("PanelPopup: the layout lacks imgDimmer, popUpWindow or txtMsg; nothing shown");
        return;
    }
    isShowing = true;
    // Clearing comes before the specific show adds its own parts; done later, it would wipe the
    // new buttons and listeners.
    StopSpinner();
    HideAnswers();

    engine::Node* dimmer = imgDimmer->node();
    // Kills a fade-out still running from a close, whose completion would otherwise hide the
    // dimmer under the new message.
    tw::Kill(dimmer);
    dimmer->SetActive(true);
    imgDimmer->SetAlpha(0);
    tw::Fade(*imgDimmer, kDimmerAlpha, kAnimSeconds).SetEase(engine::tween::Ease::Linear);

    // A close still running on the window would fight the new show.
    tw::Kill(popUpWindow);
    popUpWindow->SetActive(true);
    if (windowGroup) {
        windowGroup->SetAlpha(0);
        tw::Fade(*windowGroup, 1.f, kAnimSeconds).SetEase(engine::tween::Ease::InQuad);
    }
    popUpWindow->transform.scale = {0, 0};
    tw::Scale(popUpWindow, 1.f, kAnimSeconds).SetEase(engine::tween::Ease::OutBack);

    txtMsg->SetText(text::Converter::Uni2ZG(msg));
    // A delay of 0 starts no timer, so the message stays until something closes it.
    if (delay > 0) ClosePopUpDelay(delay);
}

void PanelPopup::ShowPopUpWithOk(std::string_view msg, std::function<void()> onClickOk) {
    // Returns before ShowPopUp, so a hidden or empty message leaves the one on screen, with its
    // buttons and action, as it is.
    if (msg.empty() || IsHiddenMessage(msg)) return;
    ShowPopUp(msg, 0);
    if (!btnOk) return;
    btnOk->node()->SetActive(true);
    // Added after the closing action of Start, so OK closes first and then runs the caller's.
    if (onClickOk) okActionId_ = btnOk->onClick.AddListener(std::move(onClickOk));
}

void PanelPopup::ShowPopupAutoClose(std::string_view msg, float delay) {
    ShowPopUp(msg, delay);
}

void PanelPopup::ShowPopUpYesNo(std::string_view msg, std::function<void(bool)> isYes) {
    ShowPopUp(msg, 0);
    if (!btnYes || !btnNo) return;
    btnYes->node()->SetActive(true);
    btnNo->node()->SetActive(true);
    // Without a callback both buttons still appear, but pressing them does nothing.
    if (isYes) {
        btnYes->onClick.AddListener([isYes] { isYes(true); });
        btnNo->onClick.AddListener([isYes] { isYes(false); });
    }
}

void PanelPopup::ShowUpdate(std::string_view msg, std::function<void()> doUpdate) {
    ShowPopUp(msg, 0);
    if (!btnUpdate) return;
    btnUpdate->node()->SetActive(true);
    if (doUpdate) btnUpdate->onClick.AddListener(std::move(doUpdate));
}

void PanelPopup::ShowLoading(std::string_view msg) {
    ShowPopUp(msg.empty() ? kDefaultLoadingText : msg, 0);
    if (!imgLoading) return;
    engine::Node* spinner = imgLoading->node();
    tw::Kill(spinner);
    spinner->SetActive(true);
    // Each loop restarts from the angle the tween began at. Starting from 90 would turn only 270
    // degrees and then jump back, so the angle is reset for a full turn.
    spinner->transform.rotation = 0;
    tw::Rotate(spinner, 360.f, kSpinSeconds).SetEase(engine::tween::Ease::Linear).SetLoops(-1, tw::LoopType::Restart);
}

void PanelPopup::HideLoading() {
    StopSpinner();
    ClosePopUp();
}

void PanelPopup::ClosePopUp() {
    // Cleared at once, although the popup stays visible for the 0.25 s of the closing tweens.
    isShowing = false;
    if (imgDimmer) {
        engine::Node* dimmer = imgDimmer->node();
        tw::Kill(dimmer);
        // The completion holds a weak reference, so it does nothing if the node has been destroyed
        // by then.
        engine::Weak<engine::Node> weakDimmer(dimmer);
        tw::Fade(*imgDimmer, 0.f, kAnimSeconds).SetEase(engine::tween::Ease::Linear).OnComplete([weakDimmer] {
            if (engine::Node* d = weakDimmer.Get()) d->SetActive(false);
        });
    }
    if (popUpWindow) {
        tw::Kill(popUpWindow);
        if (windowGroup) tw::Fade(*windowGroup, 0.f, kAnimSeconds);
        // Hidden once shrunk, so a window of scale 0 takes no pointer hits from the screen below.
        engine::Weak<engine::Node> weakWindow(popUpWindow);
        tw::Scale(popUpWindow, 0.f, kAnimSeconds).SetEase(engine::tween::Ease::InBack).OnComplete([weakWindow] {
            if (engine::Node* win = weakWindow.Get()) win->SetActive(false);
        });
    }
}

void PanelPopup::ClosePopUpDelay(float delay) {
    // Checked first because the timer is a routine of this behaviour and needs it active to run.
    if (!isActiveAndEnabled()) {
        engine::log::Warning("PanelPopup: its node is hidden, so the auto-close timer cannot run");
        return;
    }
    StartRoutine(CloseAfter(delay));
}

engine::Routine PanelPopup::CloseAfter(float delay) {
    co_await engine::Wait(delay);
    ClosePopUp();
}

// Tweens are killed before the values are set, so none can write over the hidden state. isShowing
// is left as it is; ClosePopUpInstant clears it.
void PanelPopup::ForceClose() {
    if (imgDimmer) {
        tw::Kill(imgDimmer->node());
        imgDimmer->node()->SetActive(false);
    }
    if (popUpWindow) {
        tw::Kill(popUpWindow);
        popUpWindow->transform.scale = {0, 0};
        popUpWindow->SetActive(false);
    }
}

void PanelPopup::ClosePopUpInstant() {
    ForceClose();
    isShowing = false;
}

}  // namespace game
