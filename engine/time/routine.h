// Timed routines: C++20 coroutines resumed by the frame loop.
//
// A routine is a function returning `Routine` that awaits waits. It is started through a
// `Scheduler` (game code calls Behaviour::StartRoutine, which makes the behaviour its owner, so
// hiding or destroying the behaviour's node stops it).
//
//   Routine DealCards(Table& t) {
//       for (int seat = 0; seat < 8; ++seat) {
//           t.Deal(seat);
//           co_await Wait(0.5);                 // scaled seconds
//       }
//       co_await NextFrame();
//       co_await WaitUntil([&] { return t.ready; });
//       co_await FlyChips(t);                   // runs another routine to its end
//       co_await EndOfFrame();                  // after Update, before drawing
//   }
//   RoutineHandle h = scheduler.Start(DealCards(table), owner);
//   scheduler.Stop(h);
//
// Timing rules:
//   - Start() runs the routine at once up to its first wait (as the game's model does).
//   - Wait(s) resumes on the first later frame whose scaled time reaches start + s. Wait(0) and
//     waits shorter than a frame resume on the next frame; a wait due exactly at a frame's time
//     resumes on that frame. WaitUnscaled(s) does the same on unscaled time.
//   - NextFrame() resumes in the next frame's routine phase; EndOfFrame() in the end-of-frame phase
//     of the current frame (or of the next one when awaited after that phase).
//   - WaitUntil(pred) checks pred in each routine phase, from the next frame on.
//   - A routine stopped while it runs (it stops itself or its owner) ends at its next suspension.
//   - An exception escaping a routine is logged as an error and ends the routine.
//   - A coroutine lambda keeps its captures in the lambda object, not in the routine: start member
//     functions or free functions (parameters taken by value are copied into the routine), or keep the lambda
//     alive for as long as the routine runs.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/time/clock.h"

namespace engine {

class Scheduler;

namespace detail {
struct RoutineEntry;
}

/// The return type of a timed routine. Owns the coroutine until a scheduler takes it.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::RoutineEntry* entry = nullptr;  ///< the started routine this frame belongs to
        std::coroutine_handle<> continuation;   ///< the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return bool(handle_); }

    /// Awaiting a routine runs it inside the awaiting one, which resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle Release() { return std::exchange(handle_, {}); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Names a started routine. Stays safe to use after the routine ended (it then names nothing).
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Scaled, Unscaled, Until };

struct RoutineEntry {
    Scheduler* scheduler = nullptr;
    uint64_t id = 0;
    const void* owner = nullptr;
    Routine::Handle top;              ///< owned: destroying it destroys awaited children too
    std::coroutine_handle<> current;  ///< the innermost routine, resumed when the wait ends
    WaitKind wait = WaitKind::None;
    double due = 0;
    int64_t frame = 0;  ///< frame in which the wait began
    std::function<bool()> until;
    bool finished = false;
    bool stopped = false;
    int running = 0;  ///< >0 while being resumed
};

/// Base of the awaitables: records the wait on the routine's entry.
template <WaitKind kKind>
struct WaitAwaiter {
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

/// Resumes after `seconds` of scaled time.
inline detail::WaitAwaiter<detail::WaitKind::Scaled> Wait(double seconds) {
    return {seconds, {}};
}
/// Resumes after `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter<detail::WaitKind::Unscaled> WaitUnscaled(double seconds) {
    return {seconds, {}};
}
/// Resumes in the next frame.
inline detail::WaitAwaiter<detail::WaitKind::NextFrame> NextFrame() {
    return {};
}
/// Resumes at the end of this frame, after every Update.
inline detail::WaitAwaiter<detail::WaitKind::EndOfFrame> EndOfFrame() {
    return {};
}
/// Resumes in the first later frame in which `predicate` is true.
inline detail::WaitAwaiter<detail::WaitKind::Until> WaitUntil(std::function<bool()> predicate) {
    return {0, std::move(predicate)};
}
/// Resumes in the first later frame in which `predicate` is false.
inline detail::WaitAwaiter<detail::WaitKind::Until> WaitWhile(std::function<bool()> predicate) {
    return {0, [p = std::move(predicate)] { return !p(); }};
}

/// Owns started routines and resumes them in the frame's routine and end-of-frame phases.
class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine`, running it at once to its first wait. `owner` groups routines for
    /// StopOwnedBy (a behaviour passes itself). Returns an empty handle for an empty routine.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const void* owner);
    void StopAll();
    /// True while the routine has not ended and was not stopped.
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;  ///< routines not yet ended

    /// Sets the time of the frame about to run (the frame loop calls this first).
    void BeginFrame(const FrameTime& time);
    /// Phase 3: resumes routines whose wait is over.
    void ResumeDue();
    /// Phase 6: resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    int64_t Frame() const { return frame_; }

  private:
    template <detail::WaitKind>
    friend struct detail::WaitAwaiter;

    void Resume(detail::RoutineEntry& e);
    void Finish(detail::RoutineEntry& e);
    void Compact();

    std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    int64_t frame_ = 0;
    bool inEndOfFrame_ = false;
    bool endOfFramePassed_ = false;
    int iterating_ = 0;
    bool dirty_ = false;
};

template <detail::WaitKind kKind>
void detail::WaitAwaiter<kKind>::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;  // never started: the frame is destroyed with its Routine
    Scheduler& s = *e->scheduler;
    e->current = h;
    e->wait = kKind;
    e->frame = s.frame_;
    if constexpr (kKind == WaitKind::Scaled) e->due = s.time_ + seconds;
    if constexpr (kKind == WaitKind::Unscaled) e->due = s.unscaledTime_ + seconds;
    if constexpr (kKind == WaitKind::Until) e->until = std::move(until);
    // EndOfFrame awaited after this frame's end-of-frame phase belongs to the next frame.
    if constexpr (kKind == WaitKind::EndOfFrame) {
        if (s.endOfFramePassed_ || s.inEndOfFrame_)
            e->frame = s.frame_;
        else
            e->frame = s.frame_ - 1;
    }
}

}  // namespace engine
