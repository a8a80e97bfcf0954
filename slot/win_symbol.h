// Win symbol highlights: the short show a winning symbol gets when the machine shows a win.
//
// The machine puts a win picture (a node with an image) on a winning symbol and a highlight
// behaviour on that picture; PlayWin() starts it and Cancel() stops it (destroying the picture
// cancels it too). Two highlights exist:
//   - WinSpriteBlinkBehavior fades the win picture out and in `count` times: 0.25 s + 0.25 s per
//     blink, EaseInSine, ending fully opaque whatever the alpha was. It lifts the picture above
//     earlier highlights with the process-wide drawing-order counter (1, 2, ..., 100, 0, 1, ...).
//     Cancel() leaves the colour and drawing order as they are at that moment.
//   - WinSpriteScaleBehavior pulses the symbol: from its captured x scale to 1.1 times that and
//     back, 0.15 s + 0.15 s per pulse, EaseInSine; the captured scale comes back at the end and
//     on Cancel().
// A count below 2 plays one and is stored as 1. A layout sets the counts with the components
// "winSpriteBlink" and "winSpriteScale" ({"count": n}); the machine's win picture is the layout
// assets/slot/win_symbol.json.
//
//   engine::Node* pic = symbolNode->AddChild("win");
//   pic->AddComponent<engine::Image>()->SetSpritePath("Slot/winFrame");
//   auto* blink = pic->AddComponent<WinSpriteBlinkBehavior>();   // binds to symbolNode
//   blink->PlayWin();                                            // 1.5 s with the default 3
//
// Drawing order. Our nodes draw in sibling order, so a `SortingOrder` component stands for the
// drawing order: setting it places the node among its siblings by their orders (ties keep their
// places), which is how "draws above earlier highlights" is kept.
//
// The steps run on our own StepSequence: each step receives "done" and the next step starts when
// it is called; Break() stops the sequence before its next step. Value tweens are attached to the
// behaviour's node, so cancelling them is killing that node's tweens (no completion runs).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Image;
}

namespace game::slot {

/// The drawing order of a node among its siblings (higher draws later, on top).
class SortingOrder : public engine::Component {
  public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<SortingOrder>(*this); }
    int order() const { return order_; }
    /// Sets the order and moves the node after every sibling of a lower or equal order.
    void SetOrder(int order);

  private:
    int order_ = 0;
};

/// The order of `node` (0 without a SortingOrder).
int SortingOrderOf(const engine::Node* node);

/// Steps run one after another; a step calls its "done" to start the next.
class StepSequence {
  public:
    using Done = std::function<void()>;
    using Step = std::function<void(Done done)>;

    void Add(Step step) { steps_.push_back(std::move(step)); }
    /// Runs the first step (at once).
    void Start();
    /// No further step starts.
    void Break() { state_->broken = true; }
    bool broken() const { return state_->broken; }
    bool finished() const { return state_->next >= steps_.size() && state_->ran; }
    std::size_t size() const { return steps_.size(); }

  private:
    struct State {
        bool broken = false;
        bool ran = false;
        std::size_t next = 0;
    };
    void RunNext();
    std::vector<Step> steps_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// EaseInSine: p (0..1) to 1 - cos(p * pi / 2).
float EaseInSine(float p);

class WinSymbolBehavior : public engine::Behaviour {
  public:
    /// The extra drawing order handed out: 1, 2, ..., 100, then 0 and round again.
    static int GetNextAddSortingOrder();
    static inline int AddSortingOrder = 0;  ///< the counter (32-bit signed, starts at 0)

    engine::Node* Symbol = nullptr;         ///< the symbol this picture was placed on
    engine::Image* SymbolSprite = nullptr;  ///< the symbol's picture
    int SymbolSortingOrder = 0;             ///< the symbol's drawing order
    int SymbolSortingLayerID = 0;           ///< one layer only in our renderer
    engine::Behaviour* Slot = nullptr;      ///< the machine, when the scene has one

    void Awake() override;
    void OnDestroy() override { Cancel(); }

    virtual void PlayWin() {}
    virtual void Cancel() {}

  protected:
    engine::Weak<engine::Node> symbolRef_;
};

class WinSpriteBlinkBehavior : public WinSymbolBehavior {
  public:
    static constexpr float kHalfBlinkSeconds = 0.25f;
    int count = 3;                     ///< blinks; the layout may set another value
    StepSequence* tweenSeq = nullptr;  ///< the current play's sequence (null before the first)

    std::unique_ptr<engine::Component> Clone() const override;
    void PlayWin() override;
    void Cancel() override;

  private:
    std::vector<std::unique_ptr<StepSequence>> plays_;  // earlier plays keep running beside the new one
};

class WinSpriteScaleBehavior : public WinSymbolBehavior {
  public:
    static constexpr float kHalfPulseSeconds = 0.15f;
    static constexpr float kGrowth = 1.1f;
    int count = 3;  ///< pulses; the layout may set another value
    StepSequence* tweenSeq = nullptr;
    engine::Vec2 localScale{1, 1};  ///< captured at the start of a play (our nodes' z is always 1)

    std::unique_ptr<engine::Component> Clone() const override;
    void PlayWin() override;
    void Cancel() override;

  private:
    std::vector<std::unique_ptr<StepSequence>> plays_;
};

/// Registers the two highlights' behaviour names and layout components (idempotent).
void RegisterWinSymbolBehaviours();

}  // namespace game::slot
