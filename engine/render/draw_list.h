// What the renderer is asked to draw: a flat, ordered list of images and texts in design units,
// built each frame from the active nodes (engine/ui) and consumed by a backend (SDL, offscreen
// PNG, null). Keeping this list the only contract lets the scene code run without SDL.
//
//   DrawList list{.designSize = {720, 1280}};
//   list.items.push_back(DrawImage{.rect = {0, 0, 720, 1280}, .color = Color::Rgba(0x104010ff)});
//   renderer.Render(list);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/math.h"

namespace engine {

/// A picture made in memory (the game's art is drawn by code). Pixels are straight RGBA, one
/// uint32_t each as 0xRRGGBBAA, row by row. A backend uploads it on first use and keeps the
/// texture for as long as the sprite lives (keyed by `id`).
///
/// A sprite may be made on first use: its size is known at once, but `pixels` stays empty until
/// the first Pixels() call runs `draw` (so art nobody looks at costs neither time nor memory).
/// Such a sprite can give its pixels up once a window holds them as a texture (ReleasePixels);
/// the next Pixels() makes them again (from the art cache, typically). Readers of pixels call
/// Pixels(); only the code that fills a sprite writes `pixels`. Main thread only, like the rest
/// of the scene.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    mutable std::vector<uint32_t> pixels;  ///< mutable: filled by Pixels() when `draw` makes them
    uint64_t id = NextId();
    /// Makes the width * height pixels when they are needed; empty for a sprite made whole.
    std::function<std::vector<uint32_t>()> draw;
    mutable bool made = false;  ///< `draw` has run and its pixels are held (Pixels and ReleasePixels keep it)

    /// The pixels, made now if they are not held.
    const std::vector<uint32_t>& Pixels() const {
        if (draw && !made) {
            pixels = draw();
            made = true;
        }
        return pixels;
    }
    /// False while the pixels wait to be made (never made, or given up).
    bool Drawn() const { return !draw || made; }
    /// Frees the pixels of a sprite that can make them again; nothing for one made whole.
    void ReleasePixels() const {
        if (!draw || !made) return;
        std::vector<uint32_t>().swap(pixels);
        made = false;
    }

    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
};
using SpritePtr = std::shared_ptr<const Sprite>;

enum class FillMethod {
    Horizontal,  ///< reveals from the left (fillOrigin 0) or the right (1)
    Vertical,    ///< reveals from the bottom (fillOrigin 0) or the top (1)
    Radial360,   ///< a pie from the top, clockwise or not: countdown rings
};

struct DrawImage {
    Rect rect;               ///< unrotated box in design units, scale already applied
    float rotationDeg = 0;   ///< clockwise, about `pivot`
    Vec2 pivot{0.5f, 0.5f};  ///< rotation centre as a fraction of `rect`
    SpritePtr sprite;        ///< null: a flat rectangle of `color`
    Color color;             ///< tint (multiplies the sprite) or the flat colour
    float alpha = 1;         ///< multiplies color.a; fade groups are already folded in
    bool filled = false;     ///< partial fill in use
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  ///< 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    std::optional<Rect> clip;  ///< drawn only inside this rectangle (clipping parents)

    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct DrawText {
    Rect rect;
    std::string text;  ///< UTF-8, already converted for display (Zawgyi where Burmese)
    std::string font;  ///< font name known to the backend: "zawgyi", "dejavu", "dejavu-bold", "pyidaungsu"
    int size = 24;     ///< pixel size in design units
    Color color;
    float alpha = 1;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;  ///< wrap words at rect.w
    float rotationDeg = 0;
    float scale = 1;
    std::optional<Rect> clip;

    friend bool operator==(const DrawText&, const DrawText&) = default;
};

using DrawItem = std::variant<DrawImage, DrawText>;

struct DrawList {
    Vec2 designSize{720, 1280};
    Color clearColor{0, 0, 0, 255};
    std::vector<DrawItem> items;
};

/// A drawing backend. Render() draws one frame; the SDL backend presents it in the window.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void Render(const DrawList& list) = 0;
    /// Draws `list` into an offscreen surface of the design size and writes a PNG. False on failure.
    virtual bool SavePng(const DrawList& list, const std::string& path) = 0;
};

/// Text measurement, needed by layout even without a display (a notice's width decides how long
/// its pass takes). The font backend provides the real one; an estimate stands in when it is absent.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    virtual float MeasureWidth(const std::string& text, const std::string& font, int size) = 0;
    virtual float LineHeight(const std::string& font, int size) = 0;
};

}  // namespace engine
