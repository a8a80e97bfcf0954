// Easing curves: pure functions from linear progress t in [0, 1] to eased progress. Each starts at
// 0 and ends at 1; OutBack overshoots past 1 and InBack dips below 0 on the way.
//
//   float e = tween::Evaluate(tween::Ease::OutQuad, 0.5f);   // 0.75
#pragma once

#include <string_view>

namespace engine::tween {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutQuart, OutQuint, OutExpo, OutBack, InBack, InSine };

/// The eased value of `t`; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

/// "Linear", "OutQuad", ... and back (layouts and tools name eases); false when unknown.
std::string_view EaseName(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine::tween
