// What the UI draws and what it clips with: images, texts, fade groups and masks.
//
//   auto* img = node->AddComponent<Image>();
//   img->SetSpritePath("Cards/back");           // looked up in Resources when first drawn
//   img->SetColor(Color::Rgba(0xffffffff));
//   img->filled = true; img->fillMethod = FillMethod::Radial360; img->SetFillAmount(0.5f);
//   auto* label = node->AddComponent<Text>();
//   label->SetText("12,345"); label->fontSize = 28; label->hAlign = HAlign::Center;
//   float w = label->PreferredWidth();          // through the FontMetrics set by the platform
//
// An image or text with raycastTarget receives pointer hits (and so blocks what lies beneath);
// images have it on by default, texts off. A FadeGroup multiplies the alpha of its whole subtree
// and can make it non-interactable or let pointer hits through. A Mask clips the drawing and the
// hits of its descendants to its rectangle.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

/// The text measurement the UI uses; the platform's font module sets it. Null restores the
/// built-in estimate (about half the font size per character, 1.25 times the size per line).
void SetFontMetrics(FontMetrics* metrics);
FontMetrics* GetFontMetrics();
float MeasureTextWidth(const std::string& text, const std::string& font, int size);
float MeasureLineHeight(const std::string& font, int size);

/// Component tags of the UI's own types (see Component::tag).
namespace ui_tag {
inline constexpr uint8_t kImage = 1;
inline constexpr uint8_t kText = 2;
inline constexpr uint8_t kFadeGroup = 3;
inline constexpr uint8_t kMask = 4;
inline constexpr uint8_t kLayoutGroup = 5;
}  // namespace ui_tag

/// Something drawn with a colour: images and texts.
class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// The colour's alpha as 0..1 (what Fade tweens).
    float alpha() const { return color_.a / 255.f; }
    void SetAlpha(float a);

    bool raycastTarget = true;  ///< receives pointer hits

  protected:
    Color color_{255, 255, 255, 255};
};

class Image : public Graphic {
  public:
    Image() { SetTag(ui_tag::kImage); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }

    /// The sprite; with none (and no path), the image is a flat rectangle of its colour.
    SpritePtr sprite() const;
    void SetSprite(SpritePtr sprite);
    /// A sprite by resource path ("ProfilePic/3"), resolved when first needed.
    void SetSpritePath(std::string path);
    const std::string& spritePath() const { return spritePath_; }

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    bool filled = false;  ///< partial fill in use (fillAmount, fillMethod, fillOrigin)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  ///< fit the sprite inside the rectangle keeping its proportions

  private:
    mutable SpritePtr sprite_;
    std::string spritePath_;
    float fillAmount_ = 1;
};

class Text : public Graphic {
  public:
    Text() {
        raycastTarget = false;
        SetTag(ui_tag::kText);
    }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// The width of the text on one line, in design units.
    float PreferredWidth() const { return MeasureTextWidth(text_, font, fontSize); }

    std::string font = "dejavu";
    int fontSize = 24;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;

  private:
    std::string text_;
};

/// Alpha, interactivity and hit blocking for a whole subtree.
class FadeGroup : public Component {
  public:
    FadeGroup() { SetTag(ui_tag::kFadeGroup); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<FadeGroup>(*this); }
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : a > 1 ? 1 : a; }

    bool interactable = true;    ///< false: controls inside refuse input (they still block hits)
    bool blocksRaycasts = true;  ///< false: pointer hits pass through the whole subtree

  private:
    float alpha_ = 1;
};

/// Clips descendants' drawing and pointer hits to this node's rectangle.
class Mask : public Component {
  public:
    Mask() { SetTag(ui_tag::kMask); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Mask>(*this); }
    bool showGraphic = true;  ///< whether this node's own image is drawn
};

/// Alpha of `node` as its fade groups make it (product of the groups on it and its ancestors).
float GroupAlpha(const Node* node);
/// False when a fade group on the node or an ancestor is not interactable.
bool GroupsAllowInteraction(const Node* node);

}  // namespace engine
