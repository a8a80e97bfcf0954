/*
 * Holds a figure apart from the digits a label shows: the value changes at once, and a tween
 * brings the label after it.
 */
#include "effects/counting_label.h"

#include "engine/ui/graphics.h"
#include "text/number_format.h"

namespace game {

engine::tween::Tween CountLabel(engine::Text& label, int64_t from, int64_t to, float seconds) {
    return engine::tween::Counter(label, from, to, seconds, text::FormatMoney);
}

void CountingLabel::Attach(engine::Text* label) {
    label_ = label;
}

void CountingLabel::Set(int64_t value) {
    const int64_t held = value_;
    value_ = value;
    engine::Text* label = label_.Get();
    if (!label) return;
    tween_.Kill();
    // Under the jackpot rule 0 to 1,250,000 is written at once, while 1,000,000 to 1,300,000
    // counts over 3 s.
    if (held == value || (rule_.instantFromZero && held == 0)) {
        label->SetText(text::FormatMoney(value));
        return;
    }
    tween_ = CountLabel(*label, held, value, rule_.seconds);
}

void CountingLabel::Hold(int64_t value) {
    value_ = value;
    tween_.Kill();
}

void CountingLabel::SetImmediate(int64_t value) {
    value_ = value;
    tween_.Kill();
    if (engine::Text* label = label_.Get()) label->SetText(text::FormatMoney(value));
}

}  // namespace game
