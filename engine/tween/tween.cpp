/*
 * Plays tweens: Update turns clock time into a position, Goto turns that into a loop and a local
 * time, and Render eases it and writes the value through a setter. The making functions build a
 * core and register it with the current manager; Tween and Sequence handles then change settings
 * on that shared core. A sequence is itself a core that drives its children through the same Goto,
 * so the manager skips tweens marked inSequence. Ending a tween only sets `done`; Update drops it
 * from the list afterwards.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/log.h"

namespace engine::tween {

namespace {
Ease gDefaultEase = Ease::OutQuad;

// Live managers, newest last: the newest is the current one, whatever order they end in.
std::vector<TweenManager*>& Live() {
    static std::vector<TweenManager*> live;
    return live;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
double Lerp(double a, double b, float t) {
    return a + (b - a) * double(t);
}
Color Lerp(Color a, Color b, float t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        // Eases such as OutBack go past 1, so the clamp matters: 0 to 255 at 1.1 is about 280,
        // which would wrap to about 24 in a uint8_t.
        return uint8_t(std::clamp(std::lround(Lerp(float(x), float(y), t)), 0l, 255l));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

template <class V>
struct ValueCore final : detail::Core {
    std::function<V()> getter;
    std::function<void(V)> setter;
    V from{};
    V to{};
    // Runs once, on the first Goto after the delay, so changes made to the value during the delay
    // are part of its start.
    void Capture() override {
        if (getter) from = getter();
    }
    void Apply(float eased) override {
        if (setter) setter(Lerp(from, to, eased));
    }
};

// Counts in whole numbers and calls the setter only when the rounded number changes. From 0 to 10,
// eased 0.26 and 0.33 both round to 3, so the second writes nothing.
struct CounterCore final : detail::Core {
    int64_t from = 0;
    int64_t to = 0;
    int64_t shown = 0;
    bool any = false;
    std::function<void(const std::string&)> setter;
    std::function<std::string(int64_t)> format;
    void Apply(float eased) override {
        int64_t n = int64_t(std::llround(Lerp(double(from), double(to), eased)));
        if (any && n == shown) return;
        any = true;
        shown = n;
        if (setter) setter(format ? format(n) : std::to_string(n));
    }
};

struct SequenceCore final : detail::Core {
    struct Item {
        double at = 0;
        std::shared_ptr<detail::Core> tween;  // null for a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastAt = 0;     // where Join puts the next tween
    double lastLocal = 0;  // sequence-local position shown last
    int lastLoop = -1;
    bool lastForward = true;
    bool sorted = true;

    // The duration is the latest end among the items. A child that loops forever has no end and
    // adds only its delay; otherwise the sequence would be infinitely long.
    void Recompute() {
        double d = 0;
        for (auto& it : items) {
            double len = it.tween ? it.tween->delay + (it.tween->loops < 0 ? 0 : it.tween->TotalDuration()) : 0;
            d = std::max(d, it.at + len);
        }
        duration = d;
    }

    // Leaves out the position it comes from, so a callback on a frame boundary fires once: with
    // one at 0.5, the step 0.4 to 0.5 fires it and 0.5 to 0.6 doesn't. Going back, 0.6 to 0.5
    // fires it and 0.5 to 0.4 doesn't.
    static bool Crossed(double a, double b, double t) { return a < b ? (a < t && t <= b) : (b <= t && t < a); }

    void MoveTo(double local) {
        if (!sorted) {
            std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.at < y.at; });
            sorted = true;
        }
        double from = lastLocal;
        for (std::size_t i = 0; i < items.size() && !done; ++i) {
            Item& it = items[i];
            if (!it.tween) {
                if (it.callback && Crossed(from, local, it.at)) it.callback();
                continue;
            }
            detail::Core& c = *it.tween;
            if (c.done) continue;
            double pos = local - it.at - c.delay;
            double total = c.TotalDuration();
            // Not reached yet: leaving it alone puts off reading its start value until earlier
            // items have had their effect. A started child goes on to the clamp, so playing
            // backwards brings it to 0.
            if (pos < 0 && !c.started) continue;
            pos = std::clamp(pos, 0.0, total);
            // A child resting at its end isn't written again, so it doesn't fight a later child
            // that animates the same property.
            if (pos == c.lastPosition) continue;
            if (!c.Goto(pos)) {
                c.done = true;  // its target is gone: that step ends, the rest go on
                continue;
            }
            if (pos >= total && !c.completeFired) {
                c.completeFired = true;
                if (c.onComplete) c.onComplete();
            }
        }
        lastLocal = local;
    }

    void Render(double local, int loop, bool forward) override {
        if (loop != lastLoop) {
            if (lastLoop >= 0) MoveTo(lastForward ? duration : 0);  // finish the loop that ended
            if (done) return;
            // Restart from the loop's beginning: children back to their start, last first.
            if (lastLoop >= 0 && forward)
                for (auto it = items.rbegin(); it != items.rend(); ++it)
                    if (it->tween && it->tween->started && !it->tween->done) {
                        // Undoing the last child first leaves the earliest start value when
                        // several share a property: with scale 1 to 1.2, then 1.2 to 1, the writes
                        // are 1.2 and then 1.
                        it->tween->Goto(0);
                        it->tween->completeFired = false;
                    }
            // Starts just outside the range because Crossed leaves out the starting position; from
            // exactly 0, a callback at time 0 would not fire.
            lastLocal = forward ? -1e-9 : duration + 1e-9;
            lastLoop = loop;
            lastForward = forward;
        }
        MoveTo(local);
    }
};

std::shared_ptr<detail::Core> Register(std::shared_ptr<detail::Core> core) {
    TweenManager::Current().Add(core);
    return core;
}

bool NeedsNode(const Node* node, const char* what) {
    if (node) return true;
    log::Error(std::string("tween::") + what + ": the node is null");
    return false;
}

template <class V>
Tween ValueOnNode(Node* node, std::function<V()> getter, std::function<void(V)> setter, V to, float duration) {
    auto core = std::make_shared<ValueCore<V>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    core->duration = std::max(0.f, duration);
    // The anchor lets Goto notice that the node is gone before a getter or setter uses the raw
    // pointer it captured. Without a node there is no target to check, unless SetTarget adds one.
    if (node) {
        core->target = node->AnchorRef();
        core->targetNode = node;
    }
    return Tween(Register(core));
}

}  // namespace

// --- Core ---

double detail::Core::TotalDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * std::max(loops, 1);
}

// Maps a position to a loop and a time within it. With duration 2 and Yoyo, position 2.5 is loop 1
// at 0.5; odd loops run backwards, so 1.5 is rendered. On false, Update and MoveTo mark the tween
// done without running OnComplete.
bool detail::Core::Goto(double position) {
    if (TargetGone()) return false;
    if (position < 0) return true;  // still in its delay
    if (!started) {
        started = true;
        Capture();
    }
    double total = TotalDuration();
    int loop = 0;
    double local = 0;
    if (duration <= 0) {
        loop = loops < 0 ? 0 : std::max(loops, 1) - 1;
        local = 0;
    } else if (position >= total) {
        // The end belongs to the last loop: duration 2 with 3 loops at 6 gives loop 2 at 2, where
        // the division below would give loop 3 at 0 and show the start.
        loop = std::max(loops, 1) - 1;
        local = duration;
    } else {
        loop = int(std::floor(position / duration));
        local = position - loop * duration;
    }
    bool forward = !(loopType == LoopType::Yoyo && loop % 2 == 1);
    Render(forward ? local : duration - local, loop, forward);
    lastPosition = position;
    if (onUpdate && !done) onUpdate();
    return true;
}

void detail::Core::Render(double local, int loop, bool forward) {
    float t = duration > 0 ? float(local / duration) : 1.f;
    Apply(Evaluate(ease, t));
}

// --- Tween handle ---

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_ && !core_->started) {
        core_->delay = std::max(0.f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (core_) {
        core_->loops = count < 0 ? -1 : std::max(count, 1);
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) core_->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) core_->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (core_ && core_->unscaled != unscaled) {
        core_->unscaled = unscaled;
        // `created` must be on the clock that Update compares it with. The test above keeps a
        // repeated call from swapping it back.
        std::swap(core_->created, core_->createdOther);
    }
    return *this;
}

Tween& Tween::SetTarget(Node* node) {
    if (core_) {
        core_->targetNode = node;
        if (node && !core_->target) core_->target = node->AnchorRef();
    }
    return *this;
}

// With `complete`, the jump to the end ignores any delay left and reads the start value if that
// hasn't happened yet. A tween that loops forever has no end to jump to, so it just stops, without
// OnComplete.
void Tween::Kill(bool complete) {
    if (!core_ || core_->done) return;
    if (complete && core_->loops >= 0 && !core_->TargetGone()) {
        core_->Goto(core_->TotalDuration());
        if (core_->done) return;
        core_->done = true;
        if (core_->onComplete && !core_->inSequence) core_->onComplete();
        return;
    }
    core_->done = true;
}

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    return float(includeLoops ? core_->TotalDuration() : core_->duration);
}

float Tween::Elapsed() const {
    return core_ ? float(std::max(0.0, core_->lastPosition)) : 0;
}

// --- Sequence ---

static SequenceCore* AsSequence(const std::shared_ptr<detail::Core>& c) {
    // Unchecked cast: a Sequence must be built on a SequenceCore, as NewSequence does.
    return static_cast<SequenceCore*>(c.get());
}

Sequence& Sequence::Insert(float atSeconds, Tween t) {
    if (!core_ || !t.core() || t.core() == core_) return *this;
    auto* s = AsSequence(core_);
    if (t.core()->inSequence) {
        log::Error("Sequence: that tween is already in a sequence");
        return *this;
    }
    // From here the sequence plays the tween: Update skips it and drops it from the manager's
    // list, and the item's shared_ptr keeps it alive.
    t.core()->inSequence = true;
    s->items.push_back({double(std::max(0.f, atSeconds)), t.core(), {}});
    s->lastAt = std::max(0.f, atSeconds);
    s->sorted = false;
    s->Recompute();
    return *this;
}

// With steps of 0.5 seconds, the first Append lands at 0 and makes the duration 0.5, a Join lands
// at 0 as well, and the next Append lands at 0.5.
Sequence& Sequence::Append(Tween t) {
    if (!core_) return *this;
    return Insert(float(core_->duration), std::move(t));
}

Sequence& Sequence::Join(Tween t) {
    if (!core_) return *this;
    return Insert(float(AsSequence(core_)->lastAt), std::move(t));
}

// Stores no item: the gap is only a longer duration, which is where the next Append lands.
// `lastAt` moves too, so a Join starts after the gap.
Sequence& Sequence::AppendInterval(float seconds) {
    if (core_) core_->duration += std::max(0.f, seconds);
    if (core_) AsSequence(core_)->lastAt = core_->duration;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!core_) return *this;
    auto* s = AsSequence(core_);
    double d = std::max(0.f, seconds);
    for (auto& it : s->items) it.at += d;
    s->lastAt += d;
    s->duration += d;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!core_) return *this;
    return InsertCallback(float(core_->duration), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!core_) return *this;
    auto* s = AsSequence(core_);
    s->items.push_back({double(std::max(0.f, atSeconds)), nullptr, std::move(callback)});
    s->sorted = false;
    s->duration = std::max(s->duration, double(atSeconds));
    return *this;
}

// --- TweenManager ---

TweenManager::TweenManager() {
    Live().push_back(this);
}

TweenManager::~TweenManager() {
    std::erase(Live(), this);
}

TweenManager& TweenManager::Current() {
    if (Live().empty()) {
        // No runtime yet (a tool, a test without one): a process-wide manager that nobody advances.
        static TweenManager fallback;
        log::Warning("Tween made without a TweenManager; it will not play");
        return fallback;
    }
    return *Live().back();
}

bool TweenManager::HasCurrent() {
    return !Live().empty();
}

void TweenManager::SetTime(const FrameTime& time) {
    time_ = time.time;
    unscaledTime_ = time.unscaledTime;
}

Tween TweenManager::Add(std::shared_ptr<detail::Core> core) {
    core->ease = gDefaultEase;
    // Inside an OnComplete, `leftover_` backdates the start to when the earlier tween ended: if
    // that was 1.0 and the frame is at 1.02, the new tween starts at 1.0. Both clocks are stamped
    // so that SetUnscaled can switch between them.
    core->created = time_ - leftover_;
    core->createdOther = unscaledTime_ - leftover_;
    tweens_.push_back(core);
    return Tween(std::move(core));
}

void TweenManager::Finish(detail::Core& core, bool runComplete) {
    core.done = true;
    if (runComplete && core.onComplete) core.onComplete();
}

void TweenManager::Update(const FrameTime& frame) {
    SetTime(frame);
    updating_ = true;
    // Index loop: tweens made during callbacks are appended and played in this same pass, from
    // the moment their predecessor ended.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // A callback can add tweens and make the vector reallocate, so this holds a copy of the
        // pointer, not a reference into the vector.
        std::shared_ptr<detail::Core> keep = tweens_[i];
        detail::Core& c = *keep;
        if (c.done || c.inSequence) continue;
        double now = c.unscaled ? unscaledTime_ : time_;
        double pos = now - c.created - c.delay;
        double total = c.TotalDuration();
        // A tween that falls short of its end by no more than the epsilon finishes now, not a
        // frame later; its position is then set to the exact end.
        bool finished = pos + kTimeEpsilon >= total;
        if (finished) pos = total;
        if (!c.Goto(pos)) {
            c.done = true;  // target gone: ends silently
            continue;
        }
        if (finished && !c.done) {
            // How far the clock ran past the end, for Add to subtract. The epsilon can make the
            // difference slightly negative, hence the max.
            leftover_ = std::max(0.0, now - (c.created + c.delay + total));
            Finish(c, true);
            leftover_ = 0;
        }
    }
    updating_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<detail::Core>& c) { return c->done || c->inSequence; });
}

// `node` is only compared, never dereferenced, and null matches tweens that name no node. Steps
// inside a sequence are passed over; to be found here, the sequence itself must name the node
// through SetTarget.
int TweenManager::Kill(const Node* node, bool complete) {
    int n = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto keep = tweens_[i];
        if (keep->done || keep->inSequence || keep->targetNode != node) continue;
        Tween(keep).Kill(complete);
        ++n;
    }
    return n;
}

void TweenManager::KillAll(bool complete) {
    // A copy, so tweens added by OnComplete callbacks during the loop are not killed in turn.
    auto all = tweens_;
    for (auto& c : all)
        if (!c->inSequence) Tween(c).Kill(complete);
}

int TweenManager::ActiveCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) { return !c->done && !c->inSequence; }));
}

bool TweenManager::IsTweening(const Node* node) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [node](const auto& c) { return !c->done && !c->inSequence && c->targetNode == node; });
}

// --- Making tweens ---

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return ValueOnNode<float>(nullptr, std::move(getter), std::move(setter), to, duration);
}

Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration) {
    return ValueOnNode<Vec2>(nullptr, std::move(getter), std::move(setter), to, duration);
}

Tween Float(float from, float to, float duration, std::function<void(float)> setter) {
    return ValueOnNode<float>(
        nullptr, [from] { return from; }, std::move(setter), to, duration);
}

// A bare core whose Apply does nothing; the wait is its duration. The callback takes the
// OnComplete slot, so calling OnComplete on the returned tween replaces it.
Tween DelayedCall(float seconds, std::function<void()> callback) {
    auto core = std::make_shared<detail::Core>();
    core->duration = std::max(0.f, seconds);
    core->onComplete = std::move(callback);
    return Tween(Register(core));
}

Sequence NewSequence() {
    auto core = std::make_shared<SequenceCore>();
    return Sequence(Register(core));
}

Tween Move(Node* node, Vec2 to, float duration) {
    if (!NeedsNode(node, "Move")) return {};
    return ValueOnNode<Vec2>(
        node, [node] { return node->WorldPosition(); }, [node](Vec2 p) { node->SetWorldPosition(p); }, to, duration);
}

Tween LocalMove(Node* node, Vec2 to, float duration) {
    if (!NeedsNode(node, "LocalMove")) return {};
    return ValueOnNode<Vec2>(
        node, [node] { return node->transform.anchoredPosition; },
        [node](Vec2 p) { node->transform.anchoredPosition = p; }, to, duration);
}

// Writes x alone, so it can run beside a LocalMoveY on the same node.
Tween LocalMoveX(Node* node, float to, float duration) {
    if (!NeedsNode(node, "LocalMoveX")) return {};
    return ValueOnNode<float>(
        node, [node] { return node->transform.anchoredPosition.x; },
        [node](float v) { node->transform.anchoredPosition.x = v; }, to, duration);
}

Tween LocalMoveY(Node* node, float to, float duration) {
    if (!NeedsNode(node, "LocalMoveY")) return {};
    return ValueOnNode<float>(
        node, [node] { return node->transform.anchoredPosition.y; },
        [node](float v) { node->transform.anchoredPosition.y = v; }, to, duration);
}

Tween Scale(Node* node, Vec2 to, float duration) {
    if (!NeedsNode(node, "Scale")) return {};
    return ValueOnNode<Vec2>(
        node, [node] { return node->transform.scale; }, [node](Vec2 s) { node->transform.scale = s; }, to, duration);
}

Tween Scale(Node* node, float to, float duration) {
    return Scale(node, Vec2{to, to}, duration);
}

// Degrees are blended as plain numbers, with no shortest way round: 350 to 10 passes through 180.
Tween Rotate(Node* node, float toDegrees, float duration) {
    if (!NeedsNode(node, "Rotate")) return {};
    return ValueOnNode<float>(
        node, [node] { return node->transform.rotation; }, [node](float r) { node->transform.rotation = r; }, toDegrees,
        duration);
}

void SetDefaultEase(Ease ease) { gDefaultEase = ease; }
Ease DefaultEase() { return gDefaultEase; }

int Kill(const Node* node, bool complete) {
    return TweenManager::Current().Kill(node, complete);
}
void KillAll(bool complete) {
    TweenManager::Current().KillAll(complete);
}

// --- Component shortcuts ---

Tween detail::FloatOn(const engine::Object& target, const Node* node, std::function<float()> getter,
                      std::function<void(float)> setter, float to, float duration) {
    auto core = std::make_shared<ValueCore<float>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    core->duration = std::max(0.f, duration);
    // This is the component's own anchor, so the tween ends when the component goes, even if its
    // node stays. `targetNode` only serves Kill and IsTweening.
    core->target = target.AnchorRef();
    core->targetNode = node;
    return Tween(Register(core));
}

Tween detail::ColorOn(const engine::Object& target, const Node* node, std::function<Color()> getter,
                      std::function<void(Color)> setter, Color to, float duration) {
    auto core = std::make_shared<ValueCore<Color>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    core->duration = std::max(0.f, duration);
    core->target = target.AnchorRef();
    core->targetNode = node;
    return Tween(Register(core));
}

Tween detail::CounterOn(const engine::Object& target, const Node* node, int64_t from, int64_t to, float duration,
                        std::function<void(const std::string&)> setter, std::function<std::string(int64_t)> format) {
    // Both ends are given, so there is no getter and no start value to capture.
    auto core = std::make_shared<CounterCore>();
    core->from = from;
    core->to = to;
    core->setter = std::move(setter);
    core->format = std::move(format);
    core->duration = std::max(0.f, duration);
    core->target = target.AnchorRef();
    core->targetNode = node;
    return Tween(Register(core));
}

}  // namespace engine::tween
