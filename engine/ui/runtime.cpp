/*
 * Drives a frame from one clock reading: the time is stored in a shared FrameTime, handed to the
 * scheduler and tweens, and then the phases run in a fixed order. The clock is either real, with
 * long gaps cut short, or virtual, stepped once per frame. Pumps are kept in a list that may
 * change while it is being run.
 */
#include "engine/ui/runtime.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/ui/draw.h"
#include "engine/ui/ui_layout.h"

namespace engine {

Runtime::Runtime(RuntimeOptions options) : options_(options) {
    if (options_.virtualClock) {
        auto v = std::make_unique<VirtualClock>(options_.framesPerSecond);
        // Non-owning view of the object clock_ owns; null means the real clock is in use.
        virtual_ = v.get();
        clock_ = std::move(v);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    scenes_ = std::make_unique<SceneManager>(scheduler_, time_);
    events_ = std::make_unique<EventSystem>(*scenes_);
    RegisterUiLayoutComponents();
}

Runtime::~Runtime() {
    // Scenes first: their OnDisable/OnDestroy may still stop routines and kill tweens.
    events_.reset();
    scenes_.reset();
    scheduler_.StopAll();
}

void Runtime::Dispatch(const InputEvent& event) {
    events_->Dispatch(event);
}

int Runtime::AddPump(std::function<void()> pump) {
    // 0 is never a valid id, since ids start at 1.
    if (!pump) return 0;
    pumps_.push_back({nextPumpId_, std::move(pump)});
    return nextPumpId_++;
}

void Runtime::RemovePump(int id) {
    // Only empties the entry, so indices stay valid if a pump calls this during RunPumps, which
    // erases it after its loop.
    for (auto& p : pumps_)
        if (p.id == id) p.fn = nullptr;
}

void Runtime::RunFrame() {
    inFrame_ = true;
    double now;
    if (virtual_) {
        virtual_->StepFrame();
        now = virtual_->Now();
    } else {
        double real = clock_->Now() - lostTime_;
        if (real - time_.unscaledTime > options_.maxFrameDelta) {
            // With a 0.25 limit, a jump from 4.0 to 10.0 adds 5.75 to lostTime_ and gives 4.25;
            // later frames continue from there.
            lostTime_ += real - time_.unscaledTime - options_.maxFrameDelta;
            real = time_.unscaledTime + options_.maxFrameDelta;
        }
        now = real;
    }
    time_.Begin(now);
    scheduler_.BeginFrame(time_);
    tweens_.SetTime(time_);

    // 2. pumps
    scenes_->PumpLoads();
    RunPumps();
    // 3. routines
    scheduler_.ResumeDue();
    // 4. tweens
    tweens_.Update(time_);
    // 5. behaviours
    scenes_->RunUpdate();
    // 6. end of frame
    scheduler_.ResumeEndOfFrame();
    scenes_->FlushDestroys();
    if (options_.buildDrawList) BuildDrawList(*scenes_, drawList_);
    inFrame_ = false;
}

void Runtime::RunPumps() {
    // Size is reread each turn, so a pump added by a pump runs in this same pass.
    for (std::size_t i = 0; i < pumps_.size(); ++i)
        if (pumps_[i].fn) {
            auto fn = pumps_[i].fn;  // a pump may remove itself
            fn();
        }
    std::erase_if(pumps_, [](const Pump& p) { return !p.fn; });
}

void Runtime::Advance(double seconds) {
    if (!virtual_) {
        log::Error("Runtime::Advance needs the virtual clock; the real clock advances by itself");
        return;
    }
    if (!(seconds > 0)) return;
    // The target is a sum of the requested times, compared in whole frames so that rounding of
    // the sum never adds or drops a frame.
    advanceTarget_ = std::max(advanceTarget_, virtual_->Now()) + seconds;
    // The 1e-6 keeps a product such as 30.0000000001 at 30 frames instead of 31.
    int64_t targetFrames = int64_t(std::ceil(advanceTarget_ * virtual_->FramesPerSecond() - 1e-6));
    if (targetFrames <= virtual_->Frames()) targetFrames = virtual_->Frames() + 1;
    while (virtual_->Frames() < targetFrames) RunFrame();
}

void Runtime::SetApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    scenes_->BroadcastApplicationPause(paused);
}

}  // namespace engine
