// Counting coin labels: a figure on a label counts from the old value to the new one instead of
// jumping. The owner stores the new value at once; the label only animates towards it.
//
//   CountingLabel coins(kLobbyCoinCounter);        // 1.5 s
//   coins.Attach(tmpPlayerCoin);
//   coins.Set(12500);                              // value() == 12500 now; "0" ... "12,500" over 1.5 s
//   CountingLabel jackpot(kJackpotCounter);        // first value written at once, later ones over 3 s
//
// The count runs as a tween with the tween system's default ease (OutQuad) and writes the digits
// with thousands separators. A new value while a count runs restarts from the value held, so the
// label never runs backwards past what the owner holds; a value equal to the one held has nothing
// to count and is written at once (the label may show something else: a banker seat's "BANK").
// The tween is aimed at the label's node: destroying the label ends it silently.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Text;
}

namespace game {

/// How a label counts.
struct CounterRule {
    float seconds = 1;             ///< length of one count
    bool instantFromZero = false;  ///< a held value of 0 writes the new value at once ("n0")
};

/// Seat bet, second-bet and coin labels of every table.
inline constexpr CounterRule kSeatCounter{1.f, false};
/// Table jackpot labels, the lobby's jackpot and price labels.
inline constexpr CounterRule kJackpotCounter{3.f, true};
/// The lobby's coin label.
inline constexpr CounterRule kLobbyCoinCounter{1.5f, false};

/// Counts `label` from `from` to `to` over `seconds` (default ease). Returns the tween.
engine::tween::Tween CountLabel(engine::Text& label, int64_t from, int64_t to, float seconds);

/// A held figure and the label that shows it.
class CountingLabel {
  public:
    explicit CountingLabel(CounterRule rule = kSeatCounter) : rule_(rule) {}

    /// The label to animate (null: only the value is kept).
    void Attach(engine::Text* label);
    /// Holds `value` from now on and animates the label to it by the rule.
    void Set(int64_t value);
    /// Holds `value` and writes it at once (a fresh screen, a reset).
    void SetImmediate(int64_t value);
    /// Holds `value` and stops the count, leaving the label as it is: for an owner that animates
    /// the label its own way for a moment (a seat's coins dipping below zero and back).
    void Hold(int64_t value);
    int64_t value() const { return value_; }
    /// True while the label is still counting.
    bool IsCounting() const { return tween_.IsActive(); }

  private:
    CounterRule rule_;
    int64_t value_ = 0;
    engine::Weak<engine::Text> label_;
    engine::tween::Tween tween_;
};

}  // namespace game
