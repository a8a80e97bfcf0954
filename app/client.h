// The running client: chooses the backends, owns the engine's services and runs the frame loop.
//
//   Client client(settings);
//   std::string error;
//   if (int code = client.Start(error)) { std::cerr << error; return code; }
//   return client.Run();                       // until quit, window close or end of automation
//
// One frame (RunFrame), as the engine's design orders it:
//   1. platform events (SDL when there is a window) and input queued by automation, dispatched
//   2-6. the runtime's frame: scene loads and network pumps, routines, tweens, Update, end of
//      frame (see engine/ui/runtime.h); skipped while the application is paused and the screen
//      does not run in the background
//   then sound advances and the frame is drawn.
// At most 60 frames a second: with a window vsync paces it, and the loop sleeps until the next
// frame's time in any case, so an idle client costs next to no CPU. Under automation the sleep
// also wakes when a command arrives. With the virtual clock and automation, frames run only
// while a command needs them (the test decides when time passes).
//
// What game code gets (it cannot include app/ headers): the settings under "Settings/..." (see
// app_settings.h) in the resource registry, and the platform's objects as game::Platform()
// (core/platform_services.h: runtime, application, screen, keyboard, preferences, reachability,
// audio), valid until the client shuts down.
// Scenes: build index 0 is "MainGame", 1 is "2_Slot_3X5". A game module fills one by registering
// an engine::SceneManager::Builder under "Scenes/MainGame" or "Scenes/2_Slot_3X5" from its
// install function (listed in game_modules.cpp); a scene nobody fills loads empty. --layout puts
// the layout file in "MainGame" instead.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "engine/automation/automation.h"
#include "engine/automation/line_reader.h"
#include "engine/platform/application.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/reachability.h"
#include "engine/platform/screen.h"
#include "engine/platform/viewport.h"
#include "engine/render/draw_list.h"
#include "engine/time/clock.h"
#include "engine/ui/runtime.h"

namespace game::record {
class SessionRecorder;
class SessionReplay;
struct Entry;
}  // namespace game::record

namespace engine {
class AudioEngine;
class Preferences;
class SdlEventPump;
class TtfFontMetrics;
class WindowRenderer;
}  // namespace engine

namespace app {

/// Frames after which --screenshot is taken: the main scene is loaded and has drawn once.
inline constexpr int kScreenshotFrames = 3;

class Client final : public engine::automation::Host {
  public:
    explicit Client(AppSettings settings);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Makes the backends and services and loads the main scene. 0 on success; otherwise the exit
    /// code, with `error` saying why (a layout that does not load names its file and place).
    int Start(std::string& error);
    /// The frame loop; returns the exit code.
    int Run();
    /// One turn of the frame loop for a host that owns the loop (the page's animation frame): a
    /// frame, or under automation on the virtual clock only the network pumps (commands run the
    /// frames), as Run() does.
    void Step();
    /// One automation command from elsewhere than standard input (the page's JavaScript entry
    /// point); its answer goes out as a line on standard output like any other. False without
    /// automation.
    bool HandleAutomationLine(std::string_view line) {
        if (!automation_) return false;
        automation_->HandleLine(line);
        return true;
    }

    // automation::Host
    void RunFrame() override;
    double RealTime() override { return realClock_.Now(); }
    void SleepUntil(double realTime) override;
    void QueueInput(engine::InputEvent event) override { queued_.push_back(std::move(event)); }
    bool SaveScreenshot(const std::string& file, std::string& error) override;
    /// Socket handlers and disconnect listeners, resident and peak memory, the window's textures
    /// and the frames' own time (see WriteStats in client.cpp).
    void WriteStats(engine::JsonWriter& out) override;
    /// Saves the session buffer into the data directory, "session-<time>.jsonl".
    bool SaveSession(engine::JsonWriter& out, std::string& error) override;
    bool WriteReplay(engine::JsonWriter& out, std::string& error) override;
    /// The session buffer's file in the data directory; "" with `error` when it was not written.
    std::string SaveSessionBuffer(std::string& error);

    engine::Runtime& runtime() { return *runtime_; }
    int frames() const { return frames_; }

  private:
    void RegisterServices();
    void RegisterScenes();
    int LoadLayout(std::string& error);
    /// Finds the assets (and installed fonts) and points the layout reader at them; non-zero,
    /// with `error` naming the places searched, when the game's layouts cannot be read.
    int UseAssets(std::string& error);
    /// Sleeps until `realTime`, waking early when automation input arrives.
    void IdleUntil(double realTime);
    /// Seeds the game's random numbers and starts the session's recording or its replay, before
    /// the network starts.
    int StartSession(std::string& error);
    /// Hands a replayed input entry to the input path.
    void ReplayInput(const game::record::Entry& entry);
    /// A replay of a saved buffer: the client's state and screen from its snapshot.
    void RestoreSnapshot();
    /// Runs a replay without automation: frames back to back to the record's end.
    int RunReplay();

    AppSettings settings_;
    engine::RealClock realClock_;
    engine::Application app_;
    engine::Screen screen_;
    engine::Keyboard keyboard_;
    engine::TextInput textInput_;
    engine::Viewport viewport_;
    engine::Reachability reachability_;
    std::unique_ptr<engine::Preferences> preferences_;
    std::unique_ptr<engine::AudioEngine> audio_;
    std::unique_ptr<engine::TtfFontMetrics> fontMetrics_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::WindowRenderer* window_ = nullptr;  ///< renderer_ when there is a window
    std::unique_ptr<engine::SdlEventPump> eventPump_;
    // After everything its scenes' behaviours may use, so that it goes first.
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::Node> layout_;  ///< the --layout tree, copied into each MainGame load
    std::unique_ptr<engine::automation::LineReader> reader_;
    std::unique_ptr<engine::automation::Automation> automation_;
    std::unique_ptr<game::record::SessionRecorder> recorder_;
    std::unique_ptr<game::record::SessionReplay> replay_;
    std::vector<engine::InputEvent> queued_;
    std::vector<engine::InputEvent> events_;
    std::array<int, 2> windowSize_{0, 0};  ///< as last recorded
    int frames_ = 0;
    double frameSeconds_ = 0;   ///< real time spent in RunFrame, all frames
    double slowestFrame_ = 0;   ///< the longest RunFrame since the last WriteStats
    double updateSeconds_ = 0;  ///< of frameSeconds_, the runtime's frame: routines, tweens, behaviours, layout
    double slowestUpdate_ = 0;  ///< the longest of those since the last WriteStats
};

}  // namespace app
