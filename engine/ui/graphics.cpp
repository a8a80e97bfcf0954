/*
 * Holds the text measurement, colour, sprite and fade group logic behind the UI's graphics. Text
 * is measured by the installed FontMetrics or, without one, by a fixed estimate. Fade group
 * queries walk from a node to its root, so a group affects everything below it.
 */
#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/base/utf8.h"
#include "engine/scene/resources.h"

namespace engine {

namespace {
FontMetrics* gMetrics = nullptr;
}  // namespace

void SetFontMetrics(FontMetrics* metrics) {
    gMetrics = metrics;
}
FontMetrics* GetFontMetrics() {
    return gMetrics;
}

float MeasureTextWidth(const std::string& text, const std::string& font, int size) {
    if (gMetrics) return gMetrics->MeasureWidth(text, font, size);
    // Counts code points, not bytes: six characters at size 28 give 84.
    return float(utf8::CodePoints(text)) * float(size) * 0.5f;
}

float MeasureLineHeight(const std::string& font, int size) {
    if (gMetrics) return gMetrics->LineHeight(font, size);
    return float(size) * 1.25f;
}

void Graphic::SetAlpha(float a) {
    // Rounds to the nearest step after clamping, so 0.5 is stored as 128.
    color_.a = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
}

SpritePtr Image::sprite() const {
    // A found sprite is kept; a failed lookup is not remembered, so the next call tries again.
    if (!sprite_ && !spritePath_.empty())
        if (const SpritePtr* p = Resources::Find<SpritePtr>(spritePath_)) sprite_ = *p;
    return sprite_;
}

void Image::SetSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    spritePath_ = sprite_ ? sprite_->name : std::string();
}

void Image::SetSpritePath(std::string path) {
    spritePath_ = std::move(path);
    sprite_ = nullptr;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

float GroupAlpha(const Node* node) {
    float a = 1;
    for (const Node* n = node; n; n = n->parent())
        if (auto* g = n->GetComponent<FadeGroup>()) a *= g->alpha();
    return a;
}

bool GroupsAllowInteraction(const Node* node) {
    for (const Node* n = node; n; n = n->parent())
        if (auto* g = n->GetComponent<FadeGroup>(); g && !g->interactable) return false;
    return true;
}

}  // namespace engine
