// Where time comes from, and the time of the current frame.
//
// A `Clock` reports unscaled seconds since it was made. The real clock reads the steady clock; the
// virtual clock counts whole frames of a fixed step and computes its time from that count, so 30
// frames of 1/60 s are exactly 0.5 s (nothing is accumulated, nothing drifts). `FrameTime` is what
// routines, tweens and behaviours read during a frame: scaled and unscaled time and their deltas.
//
//   VirtualClock clock;            // 60 frames a second
//   clock.StepFrame();             // clock.Now() == 1.0 / 60
//   FrameTime time;
//   time.Begin(clock.Now());       // time.deltaTime == 1.0 / 60 (times time.timeScale)
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    /// Unscaled seconds since the clock was made.
    virtual double Now() const = 0;
    /// True for a clock that only moves when told to (tests, the headless client).
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool IsVirtual() const override { return false; }

  private:
    std::chrono::steady_clock::time_point start_;
};

/// Moves by whole frames of 1/framesPerSecond. Now() is frames / framesPerSecond, computed afresh.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(int framesPerSecond = 60) : fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}
    double Now() const override { return double(frames_) / fps_; }
    bool IsVirtual() const override { return true; }

    void StepFrame() { ++frames_; }
    int64_t Frames() const { return frames_; }
    int FramesPerSecond() const { return fps_; }
    double Step() const { return 1.0 / fps_; }

  private:
    int fps_;
    int64_t frames_ = 0;
};

/// The time of the frame being run. Scaled time is kept as base + (unscaled - unscaledBase) * scale,
/// re-based only when the scale changes, so with a scale of 1 it equals unscaled time exactly.
struct FrameTime {
    double time = 0;               ///< scaled seconds (routines' Wait, tweens)
    double unscaledTime = 0;       ///< real seconds since start
    double deltaTime = 0;          ///< scaled seconds since the previous frame
    double unscaledDeltaTime = 0;  ///< real seconds since the previous frame
    double timeScale = 1;          ///< 0 pauses scaled time
    int64_t frameCount = 0;        ///< frames begun so far; the first frame is 1

    /// Starts a frame at unscaled time `now` (never earlier than the previous frame).
    void Begin(double now) {
        if (now < unscaledTime) now = unscaledTime;
        unscaledDeltaTime = now - unscaledTime;
        unscaledTime = now;
        double scaled = scaledBase_ + (now - unscaledBase_) * timeScale;
        deltaTime = scaled - time;
        time = scaled;
        ++frameCount;
    }
    /// Changes the scale from now on; time already passed keeps its value.
    void SetTimeScale(double scale) {
        if (scale < 0) scale = 0;
        scaledBase_ = time;
        unscaledBase_ = unscaledTime;
        timeScale = scale;
    }

  private:
    double scaledBase_ = 0;
    double unscaledBase_ = 0;
};

/// Two times closer than this are the same time: a wait due "exactly" at a frame's time resumes on
/// that frame even when the sum of the start time and the wait rounds one bit high.
inline constexpr double kTimeEpsilon = 1e-7;

}  // namespace engine
