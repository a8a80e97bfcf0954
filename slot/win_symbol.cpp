/*
 * Highlights winning symbols with a picture that blinks and a symbol that pulses, and keeps the
 * drawing order among siblings. PlayWin queues half-movements in a StepSequence; each is a tween
 * on the picture's node whose completion starts the next step. Cancel breaks the sequence and then
 * kills the tweens. Pictures and symbols are held through weak references, because either may
 * disappear during a show. The counts can come from a layout, where they are checked on reading.
 */
#include "slot/win_symbol.h"

#include <cmath>
#include <numbers>

#include "engine/scene/layout.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

namespace game::slot {

// ---- drawing order -----------------------------------------------------------------------------

void SortingOrder::SetOrder(int order) {
    // The order is kept even when there is no parent yet; the node then simply is not moved.
    order_ = order;
    engine::Node* n = node();
    engine::Node* parent = n ? n->parent() : nullptr;
    if (!parent) return;
    // After the last sibling whose order is lower or equal: the newest of equals draws on top.
    int target = 0;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        engine::Node* sibling = parent->Child(i);
        if (sibling == n) continue;
        if (SortingOrderOf(sibling) <= order) target = int(i) + 1;
    }
    // With siblings A(0), n, B(0), C(5) and order 3, B at index 2 gives target 3. Taking n out
    // shifts B down, so the right index is 2: A, B, n, C.
    if (n->SiblingIndex() < target) --target;  // it leaves its own place first
    n->SetSiblingIndex(target);
}

int SortingOrderOf(const engine::Node* node) {
    // A node without the component, or no node, counts as order 0.
    const SortingOrder* s = node ? node->GetComponent<SortingOrder>() : nullptr;
    return s ? s->order() : 0;
}

// ---- step sequence -----------------------------------------------------------------------------

void StepSequence::Start() {
    // Begins again at the first step but does not clear a break: RunNext refuses a broken state,
    // so PlayWin makes a new sequence each time.
    state_->next = 0;
    state_->ran = true;
    RunNext();
}

void StepSequence::RunNext() {
    if (state_->broken || state_->next >= steps_.size()) return;
    // Moved on before the step runs, because a step that calls done at once re-enters RunNext and
    // would otherwise run itself again.
    const std::size_t index = state_->next++;
    // The step may finish at once (calling done inside), or later from a tween's completion; the
    // shared state lets a late "done" find out that the sequence was broken meanwhile.
    std::weak_ptr<State> weak = state_;
    steps_[index]([this, weak] {
        auto s = weak.lock();
        if (s && !s->broken) RunNext();
    });
}

float EaseInSine(float p) {
    // Starts slowly and ends fast: 0 gives 0, 0.5 gives about 0.29, 1 gives 1.
    return 1.f - std::cos(p * std::numbers::pi_v<float> / 2.f);
}

// ---- the base --------------------------------------------------------------------------------

int WinSymbolBehavior::GetNextAddSortingOrder() {
    // Counts up to 100 and then starts over at 0, so the offset above the symbol stays bounded.
    AddSortingOrder = AddSortingOrder <= 99 ? AddSortingOrder + 1 : 0;
    return AddSortingOrder;
}

void WinSymbolBehavior::Awake() {
    // The picture is placed on the symbol: its parent is the symbol.
    Symbol = node()->parent();
    symbolRef_ = Symbol;
    SymbolSprite = Symbol ? Symbol->GetComponent<engine::Image>() : nullptr;
    // Read once here; a later change of the symbol's order is not followed.
    SymbolSortingOrder = SortingOrderOf(Symbol);
}

namespace {

// A value tween attached to `owner`: Kill(owner) cancels it without its completion.
void ValueTween(engine::Node* owner, float from, float to, float seconds, std::function<void(float)> update,
                std::function<void()> complete) {
    engine::tween::Float(from, to, seconds, std::move(update))
        .SetTarget(owner)
        .SetEase(engine::tween::Ease::InSine)
        .OnComplete(std::move(complete));
}

}  // namespace

// ---- blink -------------------------------------------------------------------------------------

std::unique_ptr<engine::Component> WinSpriteBlinkBehavior::Clone() const {
    auto c = std::make_unique<WinSpriteBlinkBehavior>();
    // Only the setting is copied. Sequences belong to one instance, so a copy starts with nothing
    // playing.
    c->count = count;
    return c;
}

void WinSpriteBlinkBehavior::PlayWin() {
    engine::Image* picture = node()->GetComponent<engine::Image>();
    if (!picture) return;
    SortingOrder* order = node()->GetComponent<SortingOrder>();
    if (!order) order = node()->AddComponent<SortingOrder>();
    // Placed relative to the symbol, with a growing offset that puts later pictures above earlier
    // ones until it wraps.
    order->SetOrder(SymbolSortingOrder + GetNextAddSortingOrder());

    // Earlier sequences stay in the list, so starting a new play from inside an old one's step
    // does not destroy the sequence being run.
    plays_.push_back(std::make_unique<StepSequence>());
    tweenSeq = plays_.back().get();
    const engine::Color c = picture->color();
    // Zero and negative counts still play once.
    if (count < 2) count = 1;
    engine::Weak<engine::Image> weak(picture);
    engine::Node* owner = node();
    // Builds a step from two alpha values. What it needs is captured by value or weakly, not
    // through this component.
    auto step = [owner, weak, c](float from, float to) {
        return [=](StepSequence::Done done) {
            ValueTween(
                owner, from, to, kHalfBlinkSeconds,
                [weak, c](float v) {
                    // Only the alpha changes; 0.5 becomes 128, and the easing stays within 0 to 1,
                    // so the value fits a byte.
                    if (engine::Image* p = weak.Get())
                        p->SetColor(engine::Color{c.r, c.g, c.b, uint8_t(std::lround(v * 255.f))});
                },
                done);
        };
    };
    // Two steps a blink, out and back in, so the picture ends fully visible.
    for (int i = 0; i < count; ++i) {
        tweenSeq->Add(step(1.f, 0.f));
        tweenSeq->Add(step(0.f, 1.f));
    }
    tweenSeq->Add([](StepSequence::Done done) { done(); });
    tweenSeq->Start();
}

void WinSpriteBlinkBehavior::Cancel() {
    if (!node()) return;
    // Broken before the tweens are killed, so a completion that still arrives starts no further
    // step.
    if (tweenSeq) tweenSeq->Break();
    engine::tween::Kill(node());
}

// ---- pulse -------------------------------------------------------------------------------------

std::unique_ptr<engine::Component> WinSpriteScaleBehavior::Clone() const {
    auto c = std::make_unique<WinSpriteScaleBehavior>();
    c->count = count;
    return c;
}

void WinSpriteScaleBehavior::PlayWin() {
    engine::Node* t = symbolRef_.Get();
    if (!t) return;
    plays_.push_back(std::make_unique<StepSequence>());
    tweenSeq = plays_.back().get();
    // Remembered for Cancel, which may come in the middle of a pulse.
    localScale = t->transform.scale;
    if (count < 2) count = 1;
    // The pulse works on x alone and writes it to both axes; the last step and Cancel put the full
    // scale back, so a symbol at (1, 1.2) regains its 1.2.
    const float s = localScale.x;
    engine::Weak<engine::Node> symbol(t);
    engine::Weak<engine::Node> self(node());
    engine::Node* owner = node();
    auto step = [owner, symbol, self](float from, float to) {
        return [=](StepSequence::Done done) {
            ValueTween(
                owner, from, to, kHalfPulseSeconds,
                [symbol, self](float v) {
                    engine::Node* sym = symbol.Get();
                    // Once the picture is gone the symbol is left alone, even if it still exists.
                    if (self.Get() && sym) sym->transform.scale = {v, v};
                },
                done);
        };
    };
    for (int i = 0; i < count; ++i) {
        tweenSeq->Add(step(s, s * kGrowth));
        tweenSeq->Add(step(s * kGrowth, s));
    }
    // A copy, so the last step does not read a member of this component.
    const engine::Vec2 captured = localScale;
    tweenSeq->Add([symbol, self, captured](StepSequence::Done done) {
        engine::Node* sym = symbol.Get();
        if (self.Get() && sym) sym->transform.scale = captured;
        done();
    });
    tweenSeq->Start();
}

void WinSpriteScaleBehavior::Cancel() {
    if (!node()) return;
    if (tweenSeq) tweenSeq->Break();
    engine::tween::Kill(node());
    // Restored after the kill, or a running tween could overwrite it.
    if (engine::Node* sym = symbolRef_.Get()) sym->transform.scale = localScale;
}

namespace {
// A highlight's "count" from a layout: a whole number up to kMaxLayoutCount (0 and below play one,
// as at run time); more is a typo that would hold every win show for minutes.
constexpr int kMaxLayoutCount = 100;
int LayoutCount(engine::LayoutProps& p, int fallback) {
    if (!p.Has("count")) return fallback;
    const float v = p.Number("count", float(fallback));
    // 2.5 and 150 are reported with their place in the layout, while -3 is accepted and plays
    // once. The range check also keeps the conversion to int below within bounds.
    if (v != std::floor(v) || v < -kMaxLayoutCount || v > kMaxLayoutCount) {
        p.Fail("count", "\"count\" must be a whole number from -100 to 100");
        return fallback;
    }
    return int(v);
}
}  // namespace

void RegisterWinSymbolBehaviours() {
    engine::RegisterBehaviour<WinSpriteBlinkBehavior>("WinSpriteBlinkBehavior");
    engine::RegisterBehaviour<WinSpriteScaleBehavior>("WinSpriteScaleBehavior");
    // With their settings: {"winSpriteBlink": {"count": 3}}; a count left out is the default.
    if (!engine::IsLayoutComponentRegistered("winSpriteBlink"))
        engine::RegisterLayoutComponent("winSpriteBlink", [](engine::LayoutProps& p, engine::Node& n) {
            auto* b = n.AddComponent<WinSpriteBlinkBehavior>();
            b->count = LayoutCount(p, b->count);
        });
    if (!engine::IsLayoutComponentRegistered("winSpriteScale"))
        engine::RegisterLayoutComponent("winSpriteScale", [](engine::LayoutProps& p, engine::Node& n) {
            auto* b = n.AddComponent<WinSpriteScaleBehavior>();
            b->count = LayoutCount(p, b->count);
        });
}

}  // namespace game::slot
