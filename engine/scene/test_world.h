// Test helper: the scene manager with a scheduler and a virtual clock, stepped through the frame
// phases in the runtime's order (without the UI and tweens, which live above this module).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine::testing {

struct TestWorld {
    VirtualClock clock;
    FrameTime time;
    Scheduler scheduler;
    SceneManager scenes{scheduler, time};
    Scene* scene = scenes.CreateScene("Test");

    void Frame() {
        clock.StepFrame();
        time.Begin(clock.Now());
        scheduler.BeginFrame(time);
        scenes.PumpLoads();
        scheduler.ResumeDue();
        scenes.RunUpdate();
        scheduler.ResumeEndOfFrame();
        scenes.FlushDestroys();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

/// A behaviour that writes "<node>:<hook>" into a shared log.
class Recorder : public Behaviour {
  public:
    Recorder() = default;
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    std::function<void()> onUpdate;

    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        Write("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }

  private:
    void Write(const char* hook) {
        if (log_) log_->push_back(node()->name() + ":" + hook);
    }
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace engine::testing
