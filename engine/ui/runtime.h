// The engine's frame loop: owns the clock, the routine scheduler, the tweens, the scenes and the
// event system, and runs one frame in this order:
//
//   1. input: the app passes platform events in with Dispatch() before the frame (delivered at once)
//   2. pumps: scene loads advance, then every AddPump() function (the network) in order
//   3. routines whose wait is over resume
//   4. tweens advance
//   5. Start for newly enabled behaviours, Update, LateUpdate
//   6. end-of-frame routines; deferred destroys and unloads; the draw list is built
//
//   Runtime runtime({.virtualClock = true});
//   runtime.Scenes().Register("MainGame", BuildMainGame);
//   runtime.Scenes().LoadSceneNow("MainGame");
//   runtime.Advance(0.5);                      // 30 frames of 1/60 s, exactly 0.5 s later
//   runtime.RunFrame();                        // one frame (real clock: as much time as passed)
//   renderer.Render(runtime.Frame());          // what the last frame drew
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/input.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace engine {

struct RuntimeOptions {
    bool virtualClock = false;    ///< frames of a fixed step, moved by Advance()/RunFrame()
    int framesPerSecond = 60;     ///< the virtual clock's step
    double maxFrameDelta = 0.25;  ///< real clock: a longer pause (a debugger, a stall) counts as this much
    bool buildDrawList = true;    ///< build the draw list at the end of every frame
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Clock& clock() { return *clock_; }
    bool isVirtual() const { return virtual_ != nullptr; }
    const FrameTime& Time() const { return time_; }
    Scheduler& Routines() { return scheduler_; }
    SceneManager& Scenes() { return *scenes_; }
    tween::TweenManager& Tweens() { return tweens_; }
    EventSystem& Events() { return *events_; }

    /// Phase 1: delivers an input event now.
    void Dispatch(const InputEvent& event);
    /// Phase 2: `pump` runs once a frame until removed. Returns its id.
    int AddPump(std::function<void()> pump);
    void RemovePump(int id);
    /// Runs the AddPump() functions alone, outside a frame. The automation mode on the virtual
    /// clock calls it while no command runs frames, so the network still answers heartbeats and
    /// delivers what arrives (in arrival order, at the frozen client time).
    void RunPumps();

    /// Runs one frame: on the virtual clock one step later, on the real clock at the current time.
    void RunFrame();
    /// True while RunFrame runs (what the network delivers then arrives in the frame's pump).
    bool InFrame() const { return inFrame_; }
    /// Virtual clock only: runs frames until `seconds` more have passed (at least one frame when
    /// seconds > 0). The target is kept exactly, so Advance(0.5) twice is 60 frames at 60 fps.
    void Advance(double seconds);

    /// 0 stops scaled time (routines' Wait, tweens); unscaled waits go on.
    void SetTimeScale(double scale) { time_.SetTimeScale(scale); }
    double TimeScale() const { return time_.timeScale; }

    /// The application going to the background (true) and back (false): OnApplicationPause on
    /// every awoken behaviour, once per change.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    /// What the last frame drew.
    const DrawList& Frame() const { return drawList_; }

  private:
    RuntimeOptions options_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtual_ = nullptr;
    FrameTime time_;
    double lostTime_ = 0;
    double advanceTarget_ = 0;
    Scheduler scheduler_;
    tween::TweenManager tweens_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<EventSystem> events_;
    struct Pump {
        int id;
        std::function<void()> fn;
    };
    std::vector<Pump> pumps_;
    int nextPumpId_ = 1;
    bool paused_ = false;
    bool inFrame_ = false;
    DrawList drawList_;
};

}  // namespace engine
