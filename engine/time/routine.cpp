/*
 * Runs chains of coroutines from wait to wait, with one RoutineEntry for each started chain. Start
 * and both resume phases go through Resume, which continues the innermost routine and, once
 * control returns, finishes the entry if it ended or was stopped. The awaiters move the entry's
 * current handle as children begin and end. Finish puts off removing entries while iterating_
 * shows that a loop over entries_ is in progress. A frame calls BeginFrame, ResumeDue and
 * ResumeEndOfFrame in that order.
 */
#include "engine/time/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/platform/log.h"

namespace engine {

using detail::RoutineEntry;
using detail::WaitKind;

// Chooses what runs after a routine's end. Returning the parent's handle continues it immediately,
// so a parent goes on in the same frame in which its child ended.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.entry && p.entry->stopped) return std::noop_coroutine();  // a stopped chain goes no further
    if (p.continuation) {
        // Back to the awaiting routine: it is now the one the scheduler resumes.
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;
    }
    // Only marked here; Resume destroys the chain after resume() has returned.
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing the current exception gives access to its message; a type not derived from
        // std::exception keeps the default text.
        throw;
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    log::Error("Routine ended by an exception: " + what);
    // Stop the whole chain: an awaiting parent would otherwise carry on as if the child had ended.
    if (entry) entry->stopped = true;
}

// The child shares the parent's entry, so a wait recorded by the child is the one the scheduler
// checks. Returning the child's handle starts it at once.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.entry = parent.promise().entry;
    cp.continuation = parent;
    if (cp.entry) cp.entry->current = child;
    return child;
}

Scheduler::~Scheduler() {
    // An entry still being resumed is skipped, because destroying a coroutine that is not
    // suspended is undefined behaviour.
    for (auto& e : entries_)
        if (e->top && e->running == 0) e->top.destroy();
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.scheduler = this;
    e.id = nextId_++;
    e.owner = owner;
    e.top = routine.Release();
    // Must be set before the first Resume: a wait finds its entry through the promise and records
    // nothing without one.
    e.top.promise().entry = &e;
    e.current = e.top;
    entries_.push_back(std::move(entry));
    // Copied out first, since a routine that ends without waiting may have its entry erased inside
    // Resume.
    RoutineHandle handle{e.id};
    Resume(e);
    return handle;
}

void Scheduler::Resume(RoutineEntry& e) {
    // Cleared before resuming, because the routine may record its next wait before resume()
    // returns.
    e.wait = WaitKind::None;
    e.until = nullptr;
    ++e.running;
    e.current.resume();
    --e.running;
    if (e.running == 0 && (e.finished || e.stopped)) Finish(e);
}

void Scheduler::Finish(RoutineEntry& e) {
    if (e.top) {
        Routine::Handle top = std::exchange(e.top, {});
        e.finished = true;
        top.destroy();  // may run destructors that stop other routines: e is already marked
    }
    e.finished = true;
    dirty_ = true;
    if (iterating_ == 0) Compact();
}

void Scheduler::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->top; });
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_) {
        if (e->id != handle.id) continue;
        if (e->finished) return;
        e->stopped = true;
        // A running routine is only marked; Resume finishes it when control comes back.
        if (e->running == 0) Finish(*e);
        return;
    }
}

// A null owner matches the routines started without one.
void Scheduler::StopOwnedBy(const void* owner) {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.owner != owner || e.finished) continue;
        e.stopped = true;
        if (e.running == 0) Finish(e);
    }
    --iterating_;
    if (iterating_ == 0) Compact();
}

void Scheduler::StopAll() {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished) continue;
        e.stopped = true;
        if (e.running == 0) Finish(e);
    }
    --iterating_;
    if (iterating_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->finished && !e->stopped;
    return false;
}

std::size_t Scheduler::Count() const {
    return std::size_t(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished && !e->stopped; }));
}

// Copies the times, so all waits begun in one frame count from the same moment.
void Scheduler::BeginFrame(const FrameTime& time) {
    time_ = time.time;
    unscaledTime_ = time.unscaledTime;
    frame_ = time.frameCount;
    endOfFramePassed_ = false;
}

void Scheduler::ResumeDue() {
    ++iterating_;
    // Routines started during this phase are appended and, having just run, are not due: the
    // frame check below keeps them waiting for a later frame.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.stopped || e.running || e.frame >= frame_) continue;
        bool due = false;
        switch (e.wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Scaled:
                due = time_ + kTimeEpsilon >= e.due;
                break;
            case WaitKind::Unscaled:
                due = unscaledTime_ + kTimeEpsilon >= e.due;
                break;
            case WaitKind::Until:
                due = !e.until || e.until();
                break;
            default:
                break;
        }
        // The predicate may itself have stopped this routine, so the flag is tested again.
        if (due && !e.stopped) Resume(e);
    }
    --iterating_;
    Compact();
}

void Scheduler::ResumeEndOfFrame() {
    // An EndOfFrame awaited from inside this phase is stamped with the current frame, and the
    // frame check below then holds it until the next.
    inEndOfFrame_ = true;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.stopped || e.running || e.wait != WaitKind::EndOfFrame || e.frame >= frame_) continue;
        Resume(e);
    }
    --iterating_;
    inEndOfFrame_ = false;
    endOfFramePassed_ = true;
    Compact();
}

}  // namespace engine
