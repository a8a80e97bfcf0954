/*
 * Turns linear progress into eased progress, and maps eases to names and back. Evaluate answers
 * both ends itself, so the formulas need not reach 0 and 1 exactly. The two name functions share
 * one table, indexed by the enum's value.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine::tween {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the customary overshoot: about 10%
// The order must match the enum in ease.h: EaseName indexes by value and ParseEase casts the index
// back.
constexpr std::string_view kNames[] = {"Linear",   "InQuad",  "OutQuad", "InOutQuad", "OutQuart",
                                       "OutQuint", "OutExpo", "OutBack", "InBack",    "InSine"};
}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::OutQuart:
            return 1 - u * u * u * u;
        case Ease::OutQuint:
            return 1 - u * u * u * u * u;
        case Ease::OutExpo:
            // Nears only 1 - 2^-10, about 0.999, as t approaches 1; the early return supplies the
            // exact 1.
            return 1 - std::exp2(-10 * t);
        case Ease::OutBack:
            return 1 + (kBack + 1) * (-u) * u * u + kBack * u * u;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    return kNames[int(ease)];
}

bool ParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (kNames[i] == name) {
            out = Ease(i);
            return true;
        }
    return false;
}

}  // namespace engine::tween
