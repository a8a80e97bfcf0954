// The app's platform objects that game code uses: preferences, audio, keyboard, screen settings,
// the application, the reachability source and the frame runner. The app fills this in before
// any game module is installed; game code reads Platform(). A member the app did not provide is
// null, and callers treat that as "not available" (a module's own tests run without audio).
//
//   if (engine::Preferences* p = Platform().preferences) p->SetInt("STR_MUSIC", 1);
//   ScopedPlatform fake({.preferences = &prefs});   // tests: restored when it goes
#pragma once

#include <functional>
#include <string>

namespace engine {
class Application;
class AudioEngine;
class Keyboard;
class Preferences;
class Reachability;
class Runtime;
class Screen;
}  // namespace engine

namespace game {

struct PlatformServices {
    engine::Preferences* preferences = nullptr;
    engine::AudioEngine* audio = nullptr;
    engine::Keyboard* keyboard = nullptr;
    engine::Screen* screen = nullptr;
    engine::Application* application = nullptr;
    engine::Reachability* reachability = nullptr;
    engine::Runtime* runtime = nullptr;
    /// Saves the last minutes of the session for a bug report: the file written, or "" with the
    /// reason in its argument.
    std::function<std::string(std::string& error)> saveSession;
};

const PlatformServices& Platform();
void SetPlatform(const PlatformServices& services);

/// Puts `services` in place for its lifetime, then restores what was there.
class ScopedPlatform {
  public:
    explicit ScopedPlatform(const PlatformServices& services) : saved_(Platform()) { SetPlatform(services); }
    ~ScopedPlatform() { SetPlatform(saved_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  private:
    PlatformServices saved_;
};

}  // namespace game
