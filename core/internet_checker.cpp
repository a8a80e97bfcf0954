/*
 * Reacts to two kinds of lost connection. One class listens to a reachability watcher and shows or
 * hides a retry notice, drawn through two `view` callbacks that the owner may supply. The other
 * subscribes to the socket's disconnect event and also checks the socket when the application
 * resumes; both paths meet in one handler that stops the slot, tells the player and loads the
 * first scene. Flags keep that handler from running while paused or twice within a second.
 */
#include "core/internet_checker.h"

#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/reachability.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

// ---- InternetChecker --------------------------------------------------------------------------

InternetChecker::~InternetChecker() {
    Unregister();
}

void InternetChecker::Awake() {
    // One callback from the owner is enough to skip the binding, so the button pointers may stay
    // null and later code tests them before use.
    if (view.show || view.setText) return;  // the owner draws the notice itself
    imgDimmer = BindNode("imgDimmer");
    window = BindNode("window");
    message = Bind<engine::Text>("window/message");
    btnRetry = Bind<engine::Button>("window/btnRetry");
    btnCancel = Bind<engine::Button>("window/btnCancel");
    view.show = [this](bool shown) {
        if (imgDimmer) imgDimmer->SetActive(shown);
        if (window) window->SetActive(shown);
    };
    view.setText = [this](const std::string& text) {
        if (message) message->SetText(text);
    };
}

void InternetChecker::Start() {
    if (btnRetry) btnRetry->onClick.AddListener([this] { OnClickRetry(); });
    if (btnCancel) btnCancel->onClick.AddListener([this] { OnClickCancel(); });
    ClosePopup();
    if (reachability == nullptr) {
        engine::log::Warning("InternetChecker has no reachability watcher: set `reachability` before it starts.");
        return;
    }
    // Keeps the watcher actually registered with, so removal goes to the same one even if
    // `reachability` is reassigned later.
    registeredWith_ = reachability;
    listenerId_ = reachability->AddReportListener(
        [this](const engine::NetworkState& state) { ConnectionStatus(state.connected, state.error); });
}

void InternetChecker::OnDestroy() {
    Unregister();
}

void InternetChecker::Unregister() {
    // Runs from both OnDestroy and the destructor; the null marker makes the second call do
    // nothing. The listener captures `this`, so it must not outlive the object.
    if (registeredWith_ != nullptr) registeredWith_->RemoveReportListener(listenerId_);
    registeredWith_ = nullptr;
}

void InternetChecker::ConnectionStatus(bool isConnected, const std::string& strError) {
    if (isConnected) {
        // Repeated good reports change nothing. From a connected state, the reports true, false,
        // false, true do nothing, show, show again, then close.
        if (isInternetConnected) return;
        isInternetConnected = true;
        ClosePopup();
        return;
    }
    isInternetConnected = false;
    ShowPopup(kDisconnectedText);
}

void InternetChecker::ShowPopup(const std::string& msg) {
    if (view.show) view.show(true);
    if (view.setText) view.setText(msg);
}

void InternetChecker::ClosePopup() {
    if (view.show) view.show(false);
}

// ---- GlobalInternetChecker ----------------------------------------------------------------------

GlobalInternetChecker::~GlobalInternetChecker() {
    Unsubscribe();
}

void GlobalInternetChecker::Start() {
    stopSlot = false;
    if (hooks.screen) hooks.screen->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void GlobalInternetChecker::OnEnable() {
    if (hooks.screen) hooks.screen->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::log::Error("on Enable");
    stopSlot = false;
    Unsubscribe();  // never twice: one disconnect, one handling
    subscription_ = SocketManagerInstance::OnSocketDisconnected.Add([this] { HandleSocketDisconnected(); });
}

void GlobalInternetChecker::OnDisable() {
    stopSlot = false;
    Unsubscribe();
    if (hooks.screen) hooks.screen->SetSleepTimeout(engine::SleepTimeout::SystemSetting);
}

void GlobalInternetChecker::Unsubscribe() {
    // An id of 0 means not subscribed, so repeated calls are harmless.
    if (subscription_ != 0) SocketManagerInstance::OnSocketDisconnected.Remove(subscription_);
    subscription_ = 0;
}

void GlobalInternetChecker::OnApplicationPause(bool paused) {
    // Must be stored before the handler is called below, which only records the loss while
    // `isPaused` is true.
    isPaused = paused;
    engine::log::Error(paused ? "Application is paused now" : "Application is resumed now");
    if (paused) return;
    if (missedDisconnect_) {
        engine::log::Error("Socket reconnected while in the background. Handling disconnection.");
        HandleSocketDisconnected();
    } else {
        CheckSocketStatus();
    }
}

void GlobalInternetChecker::HandleSocketDisconnected() {
    if (isPaused) {
        // Remembered for the resume: a disconnect while paused shows nothing until
        // OnApplicationPause(false) calls back here.
        missedDisconnect_ = true;
        return;
    }
    if (isHandlingDisconnection) return;
    missedDisconnect_ = false;
    isHandlingDisconnection = true;
    engine::log::Error("Socket has been disconnected from slot menu controller global internet checker");
    stopSlot = true;
    if (hooks.stopAllSounds) hooks.stopAllSounds();
    if (hooks.showMessage) hooks.showMessage(kDisconnectedText, "", 2.0f);
    if (hooks.loadFirstScene) hooks.loadFirstScene();
    if (isActiveAndEnabled()) {
        StartRoutine(ResetHandlingDisconnectionFlag());
    }
}

void GlobalInternetChecker::CheckSocketStatus() {
    // The hook, when set, replaces the real check; without it, a missing socket manager counts as
    // closed.
    bool open = hooks.isSocketOpen
                    ? hooks.isSocketOpen()
                    : SocketManagerInstance::SocketManager != nullptr && SocketManagerInstance::SocketManager->IsOpen();
    if (open) return;
    engine::log::Error("Socket connection lost on resume. Handling disconnection.");
    HandleSocketDisconnected();
}

engine::Routine GlobalInternetChecker::ResetHandlingDisconnectionFlag() {
    // For this one second further disconnects are dropped, so a burst loads the first scene once.
    co_await engine::Wait(1.0);
    isHandlingDisconnection = false;
}

}  // namespace game
