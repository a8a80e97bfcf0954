// The application's own state as the game sees it: a quit request the frame loop reads, opening
// a URL in the system browser, and pause/resume when the window goes to the background.
//
//   app.AddPauseListener([&](bool paused) { runtime.BroadcastApplicationPause(paused); });
//   app.OpenUrl("https://example.com/update.apk");   // the update popup's button
//   if (app.QuitRequested()) break;                  // the frame loop
//
// Pausing: the window backend reports focus and minimise separately; the application is paused
// while the window is minimised or has lost focus, and listeners hear only changes of that one
// state, so focus-lost followed by minimise gives a single pause and restore plus focus-gained a
// single resume. Automation's `pause`/`resume` use SetInBackground.
//
// Opening URLs never goes through a shell: only http and https URLs are accepted, and the
// launcher gets the URL as one argv element of `xdg-open`. Tests replace the launcher.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/listeners.h"

namespace engine {

class Application {
  public:
    /// Starts `argv[0]` with `argv` (no shell); false when it cannot be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    /// Opens `url` in the system browser. Refuses (error in the log, false) anything but a
    /// well-formed http or https URL without spaces or control characters.
    bool OpenUrl(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    /// The default launcher: posix_spawnp, with standard input and output on /dev/null (standard
    /// output is the automation protocol and must not receive a browser's chatter).
    static bool SpawnDetached(const std::vector<std::string>& argv, std::vector<pid_t>* children);

    void SetFocused(bool focused);
    void SetMinimised(bool minimised);
    /// The app sent to the background or brought back by other means (phones, automation).
    void SetInBackground(bool background);
    bool Paused() const { return paused_; }
    int AddPauseListener(std::function<void(bool paused)> listener) { return pauseChanged_.Add(std::move(listener)); }
    void RemovePauseListener(int id) { pauseChanged_.Remove(id); }

  private:
    void UpdatePaused();
    void ReapChildren();

    bool quitRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool background_ = false;
    bool paused_ = false;
    Launcher launcher_;
    std::vector<pid_t> children_;
    Listeners<bool> pauseChanged_;
};

/// Asks the system's text input (on-screen keyboard, input method) to start or stop; an input
/// field calls Start() when it gains focus and Stop() when it loses it. The SDL backend installs
/// the real switch; without one the state is only recorded.
class TextInput {
  public:
    void Start() { Set(true); }
    void Stop() { Set(false); }
    bool Active() const { return active_; }
    /// Called at once with the current state.
    void SetBackend(std::function<void(bool active)> backend) {
        backend_ = std::move(backend);
        if (backend_) backend_(active_);
    }

  private:
    void Set(bool active) {
        if (active == active_) return;
        active_ = active;
        if (backend_) backend_(active);
    }
    bool active_ = false;
    std::function<void(bool)> backend_;
};

}  // namespace engine
