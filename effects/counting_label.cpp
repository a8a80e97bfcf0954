#include "effects/counting_label.h"

#include "engine/ui/graphics.h"

namespace game {

std::string FormatCoins(int64_t value) {
    return engine::tween::FormatThousands(value);
}

engine::tween::Tween CountLabel(engine::Text& label, int64_t from, int64_t to, float seconds) {
    return engine::tween::Counter(label, from, to, seconds, FormatCoins);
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
    if (held == value || (rule_.instantFromZero && held == 0)) {
        label->SetText(FormatCoins(value));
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
    if (engine::Text* label = label_.Get()) label->SetText(FormatCoins(value));
}

}  // namespace game
