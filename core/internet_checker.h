// The two connectivity watchers.
//
// InternetChecker (main scene) listens to the reachability watcher and shows a blocking notice
// while the device has no network: shown on every report of lost reachability, closed on the
// first report of regained reachability. Retry closes the notice; cancel does nothing.
//
// GlobalInternetChecker (slot scene) listens to SocketManagerInstance::OnSocketDisconnected. On a
// disconnect it stops the slot machine (`stopSlot`), stops every sound, shows "You disconnected
// from server" and loads scene 0, from which the normal connect and sign-in path starts again.
// It handles at most one disconnect per second (`isHandlingDisconnection` is cleared by a routine
// 1 s later) and none while the app is in the background. It keeps the screen awake while enabled.
// A disconnect that came while in the background is handled when the app comes back, even when
// the socket has reconnected meanwhile: that new connection is not signed in, and the way through
// the first scene signs the player in again. Coming back with the socket down is handled too.
//
// InternetChecker hears every probe of the reachability watcher (AddReportListener), not only its
// changes: lost twice in a row shows the notice twice, and a notice dismissed by retry while still
// offline comes back with the next probe, a second later.
//
// In the main scene it sits on its own layout (internet_checker.json: `imgDimmer`, `window`,
// `window/message`, `window/btnRetry`, `window/btnCancel`) and binds those nodes in Awake; the
// shell hands it the watcher before it starts. Code that has no such layout (the slot scene,
// tests) gives it hooks before the node is first shown instead, and no node is bound:
//
//   auto* checker = node->AddComponent<InternetChecker>();
//   checker->reachability = &reachability;
//   checker->view.show = [=](bool shown) { dimmer->SetActive(shown); window->SetActive(shown); };
//   checker->view.setText = [=](const std::string& t) { message->SetText(t); };
//   btnRetry->onClick.Add([=] { checker->OnClickRetry(); });
#pragma once

#include <functional>
#include <string>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Node;
class Reachability;
class Text;
class Screen;
struct NetworkState;
}  // namespace engine

namespace game {

class InternetChecker : public engine::Behaviour {
  public:
    /// The notice's dimmer and window, and its text.
    struct View {
        std::function<void(bool shown)> show;
        std::function<void(const std::string& text)> setText;
    };

    static constexpr const char* kDisconnectedText = "Internet Disconnected\nPlease check your internet connection.";

    engine::Reachability* reachability = nullptr;  ///< registered with in Start; must outlive this
    View view;
    bool isInternetConnected = true;  ///< last known reachability

    // Bound from the layout when no view hooks were given.
    engine::Node* imgDimmer = nullptr;
    engine::Node* window = nullptr;
    engine::Text* message = nullptr;
    engine::Button* btnRetry = nullptr;
    engine::Button* btnCancel = nullptr;

    ~InternetChecker() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Registered with the reachability watcher.
    void ConnectionStatus(bool isConnected, const std::string& strError);
    void ShowPopup(const std::string& msg);
    void ClosePopup();
    void OnClickRetry() { ClosePopup(); }
    void OnClickCancel() {}

  private:
    void Unregister();
    int listenerId_ = 0;
    engine::Reachability* registeredWith_ = nullptr;
};

class GlobalInternetChecker : public engine::Behaviour {
  public:
    /// The slot scene's collaborators.
    struct Hooks {
        engine::Screen* screen = nullptr;     ///< kept awake while enabled
        std::function<void()> stopAllSounds;  ///< every clip, the music included
        /// The slot message window: text, caption, show time in seconds (no completion action).
        std::function<void(const std::string& text, const std::string& caption, float showTime)> showMessage;
        std::function<void()> loadFirstScene;  ///< loads build scene 0
        std::function<bool()> isSocketOpen;    ///< for CheckSocketStatus
    };

    static constexpr const char* kDisconnectedText = "You disconnected from server";

    static inline bool stopSlot = false;  ///< the slot machine switches auto mode off while set
    static inline bool isPaused = false;  ///< the app is in the background
    bool isHandlingDisconnection = false;
    Hooks hooks;

    ~GlobalInternetChecker() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    void HandleSocketDisconnected();
    /// Handles a disconnect when the socket is not open (the scene calls it on resume).
    void CheckSocketStatus();
    /// Waits 1 s, then clears isHandlingDisconnection.
    engine::Routine ResetHandlingDisconnectionFlag();

  private:
    void Unsubscribe();
    int subscription_ = 0;
    bool missedDisconnect_ = false;  ///< a disconnect came while the app was in the background
};

}  // namespace game
