// Tweens: one property of one target animated over a duration with an ease, plus sequences,
// delays, callbacks and loops.
//
//   using namespace engine::tween;
//   Move(chip, seatPos, 0.5f).SetEase(Ease::OutQuad).OnComplete([=] { Destroy(chip); });
//   Fade(*image, 0.f, 0.3f).SetDelay(1.f);
//   Counter(*label, 0, 12345, 1.5f, Format);             // Format(0) ... Format(12345)
//   Sequence s = NewSequence();
//   s.Append(Scale(card, 1.2f, 0.1f)).Join(Rotate(card, 90, 0.1f))
//    .AppendInterval(0.25f).AppendCallback([] { Flip(); }).Append(Scale(card, 1.f, 0.1f));
//   s.SetLoops(-1, LoopType::Yoyo);
//   Kill(card);                                          // every tween aimed at that node
//
// Rules:
//   - A tween starts in the frame it is made and is first advanced by the next tween phase; the
//     start value is read when its delay is over.
//   - Time is absolute: a tween's position is (clock time - its start time), never a sum of frame
//     deltas, and a tween made in another's OnComplete starts at the moment that one ended (the
//     leftover of the frame is handed on), so chained steps never drift.
//   - Targets are held weakly: a tween whose target node or component is destroyed ends at its next
//     step, silently (no OnComplete). Inside a sequence the other steps go on.
//   - Tweens use scaled time (time scale 0 stops them); SetUnscaled() for real time.
//   - Tweens keep running on hidden nodes; Kill them when they must stop.
//   - A tween that sets no ease uses DefaultEase() (OutQuad).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/node.h"
#include "engine/time/clock.h"
#include "engine/tween/ease.h"

namespace engine::tween {

enum class LoopType {
    Restart,  ///< each loop runs from the start again
    Yoyo,     ///< every other loop runs backwards
};

namespace detail {

struct Core : std::enable_shared_from_this<Core> {
    virtual ~Core() = default;

    // Settings.
    double duration = 0;
    double delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;  ///< -1: forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::shared_ptr<engine::detail::Anchor> target;  ///< null: no target to outlive
    const Node* targetNode = nullptr;                ///< for Kill(node)

    // State.
    double created = 0;  ///< clock time (scaled or unscaled as chosen) at which the delay begins
    bool createdUnscaled = false;
    double createdOther = 0;  ///< the same moment on the other clock, in case SetUnscaled flips it
    bool started = false;     ///< start values read
    bool done = false;        ///< completed or killed
    bool inSequence = false;
    bool completeFired = false;  ///< inside a sequence: OnComplete ran for this loop of the sequence
    double lastPosition = -1;

    bool TargetGone() const { return target && !target->alive; }
    double TotalDuration() const;  ///< duration times loops; infinity when looping forever
    /// Moves to `position` seconds after the delay (clamped to the total); false when the target
    /// is gone. Reads start values on first use.
    bool Goto(double position);

    virtual void Capture() {}
    /// Shows local progress `local` (0..duration) of loop `loop`; `forward` is false on a yoyo's
    /// way back.
    virtual void Render(double local, int loop, bool forward);
    virtual void Apply(float eased) {}
    /// Sequences reset their children when a loop restarts.
    virtual void Rewind() {}
    virtual void OnKilledInside() {}
};

}  // namespace detail

/// A handle to a tween; copies name the same tween. Calls on an ended tween do nothing.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    /// `count` loops in all (1: play once; -1: forever).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    /// Real time instead of scaled time.
    Tween& SetUnscaled(bool unscaled = true);
    /// Names the node that Kill(node) matches (tweens made by the shortcuts already have one).
    Tween& SetTarget(Node* node);

    /// Ends the tween; with `complete`, first jumps to its end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    /// True until completed or killed.
    bool IsActive() const { return core_ && !core_->done; }
    float Duration(bool includeLoops = true) const;
    /// Seconds since the delay ended, as of the last tween phase.
    float Elapsed() const;

    explicit operator bool() const { return core_ != nullptr; }
    const std::shared_ptr<detail::Core>& core() const { return core_; }

  protected:
    std::shared_ptr<detail::Core> core_;
};

/// A timeline of tweens, intervals and callbacks. Tweens put into a sequence are played by it (not
/// on their own); a sequence's children cannot have their own delays or be killed apart.
class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::Core> core) : Tween(std::move(core)) {}

    /// After everything so far.
    Sequence& Append(Tween t);
    /// At the same time as the last appended or joined tween.
    Sequence& Join(Tween t);
    /// At `atSeconds` from the sequence's start.
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    /// Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
};

/// Advances every tween. One per runtime; the shortcuts below use the current one.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager that the shortcuts use: the most recently made one still alive.
    static TweenManager& Current();
    static bool HasCurrent();

    /// Phase 4: sets the clocks and advances every tween.
    void Update(const FrameTime& time);
    /// Sets the clocks without advancing (tweens made now start at this time).
    void SetTime(const FrameTime& time);

    /// Adds a tween to play (the shortcuts do this).
    Tween Add(std::shared_ptr<detail::Core> core);
    /// Kills every tween aimed at `node` (not its descendants). Returns how many.
    int Kill(const Node* node, bool complete = false);
    void KillAll(bool complete = false);
    int ActiveCount() const;
    bool IsTweening(const Node* node) const;

  private:
    friend class Tween;
    void Finish(detail::Core& core, bool runComplete);
    std::vector<std::shared_ptr<detail::Core>> tweens_;
    double time_ = 0;
    double unscaledTime_ = 0;
    double leftover_ = 0;  // while an OnComplete runs: how long ago its tween ended
    bool updating_ = false;
};

// --- Making tweens (all on the current TweenManager) ---

/// A tween of any value: `getter` reads the start, `setter` writes each step.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
/// A value from `from` to `to` handed to `setter` each step (no target).
Tween Float(float from, float to, float duration, std::function<void(float)> setter);
/// Calls `callback` after `seconds`.
Tween DelayedCall(float seconds, std::function<void()> callback);
Sequence NewSequence();

/// World position of the pivot.
Tween Move(Node* node, Vec2 to, float duration);
/// anchoredPosition.
Tween LocalMove(Node* node, Vec2 to, float duration);
Tween LocalMoveX(Node* node, float to, float duration);
Tween LocalMoveY(Node* node, float to, float duration);
Tween Scale(Node* node, Vec2 to, float duration);
Tween Scale(Node* node, float to, float duration);
/// Rotation in degrees, clockwise.
Tween Rotate(Node* node, float toDegrees, float duration);

int Kill(const Node* node, bool complete = false);
void KillAll(bool complete = false);

/// The ease of tweens that do not set one: OutQuad unless changed (counters, moves and fades of
/// the game mostly leave it to this). Sequences themselves are always linear in time.
void SetDefaultEase(Ease ease);
Ease DefaultEase();

// --- Shortcuts for components (images, texts, fade groups; any type with these members) ---

template <class T>
concept Fadable = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
    t.node();
};
template <class T>
concept Fillable = requires(T& t, float f) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
    t.node();
};
template <class T>
concept Colorable = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
    t.node();
};
template <class T>
concept TextLike = requires(T& t, std::string s) {
    t.SetText(s);
    t.node();
};

namespace detail {
Tween FloatOn(const engine::Object& target, const Node* node, std::function<float()> getter,
              std::function<void(float)> setter, float to, float duration);
Tween ColorOn(const engine::Object& target, const Node* node, std::function<Color()> getter,
              std::function<void(Color)> setter, Color to, float duration);
Tween CounterOn(const engine::Object& target, const Node* node, int64_t from, int64_t to, float duration,
                std::function<void(const std::string&)> setter, std::function<std::string(int64_t)> format);
}  // namespace detail

/// Alpha of an image, a text or a fade group.
template <Fadable T>
Tween Fade(T& target, float to, float duration) {
    T* t = &target;
    return detail::FloatOn(
        target, target.node(), [t] { return float(t->alpha()); }, [t](float a) { t->SetAlpha(a); }, to, duration);
}
template <Fillable T>
Tween FillAmount(T& target, float to, float duration) {
    T* t = &target;
    return detail::FloatOn(
        target, target.node(), [t] { return float(t->fillAmount()); }, [t](float f) { t->SetFillAmount(f); }, to,
        duration);
}
template <Colorable T>
Tween ColorTo(T& target, Color to, float duration) {
    T* t = &target;
    return detail::ColorOn(
        target, target.node(), [t] { return Color(t->color()); }, [t](Color c) { t->SetColor(c); }, to, duration);
}
/// Counts a text from `from` to `to`, written through `format` (plain decimal digits when none is
/// given; the game passes its money format). The text is rewritten only when the shown number
/// changes.
template <TextLike T>
Tween Counter(T& target, int64_t from, int64_t to, float duration,
              std::function<std::string(int64_t)> format = {}) {
    T* t = &target;
    return detail::CounterOn(
        target, target.node(), from, to, duration, [t](const std::string& s) { t->SetText(s); }, std::move(format));
}

}  // namespace engine::tween
