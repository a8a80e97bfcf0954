/*
 * Keeps the screen settings and passes them on, storing each value first so that a listener
 * reading DesignSize() gets the new one.
 */
#include "engine/platform/screen.h"

namespace engine {

Vec2 Screen::DesignSizeFor(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::Portrait ? Vec2{720, 1280} : Vec2{1280, 720};
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    changed_.Notify(orientation);
}

void Screen::SetSleepTimeout(SleepTimeout timeout) {
    // Kept even without a backend, for SetSleepBackend to hand over later.
    sleepTimeout_ = timeout;
    if (sleepBackend_) sleepBackend_(timeout);
}

void Screen::SetSleepBackend(std::function<void(SleepTimeout)> backend) {
    sleepBackend_ = std::move(backend);
    if (sleepBackend_) sleepBackend_(sleepTimeout_);
}

}  // namespace engine
