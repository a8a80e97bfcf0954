// Screen settings the game changes at run time: orientation (and with it the design size the
// screens are laid out in), the sleep time-out and whether the game keeps running in the
// background. The window backend applies them; the ui listens for orientation changes.
//
//   screen.AddChangeListener([&](ScreenOrientation o) { window.Resize(...); });
//   screen.SetOrientation(ScreenOrientation::LandscapeLeft);   // DesignSize() is now 1280x720
//   screen.SetSleepTimeout(SleepTimeout::NeverSleep);          // tables keep the screen awake
#pragma once

#include <functional>

#include "engine/base/math.h"
#include "engine/platform/listeners.h"

namespace engine {

enum class ScreenOrientation { Portrait, LandscapeLeft };
enum class SleepTimeout { SystemSetting, NeverSleep };

class Screen {
  public:
    /// 720x1280 in portrait, 1280x720 in landscape.
    static Vec2 DesignSizeFor(ScreenOrientation orientation);

    ScreenOrientation Orientation() const { return orientation_; }
    Vec2 DesignSize() const { return DesignSizeFor(orientation_); }
    /// Listeners hear only real changes: setting the current orientation again is silent.
    void SetOrientation(ScreenOrientation orientation);
    int AddChangeListener(std::function<void(ScreenOrientation)> listener) { return changed_.Add(std::move(listener)); }
    void RemoveChangeListener(int id) { changed_.Remove(id); }

    SleepTimeout GetSleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(SleepTimeout timeout);
    /// The backend that applies the sleep time-out (SDL: screen saver off while NeverSleep). It is
    /// called at once with the current value.
    void SetSleepBackend(std::function<void(SleepTimeout)> backend);

    /// Read by the frame loop: when false, the game stops its frames while paused.
    bool RunInBackground() const { return runInBackground_; }
    void SetRunInBackground(bool run) { runInBackground_ = run; }

  private:
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    bool runInBackground_ = true;
    std::function<void(SleepTimeout)> sleepBackend_;
    Listeners<ScreenOrientation> changed_;
};

}  // namespace engine
