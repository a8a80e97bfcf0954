// A CPU canvas that draws into an engine::Sprite, for the art that is made by code at start-up
// (cards, chips, felts, badges). Shapes are anti-aliased from their signed distance: a pixel is
// covered by how far its centre lies inside the edge, so every shape, and any union of shapes a
// caller writes as a distance function, gets the same soft one-pixel edge without supersampling.
//
//   engine::Sprite chip = engine::paint::MakeSprite("chip", 96, 96);
//   engine::paint::Canvas canvas(chip);
//   canvas.FillCircle({48, 48}, 46, engine::paint::Brush::Radial({40, 40}, 60, light, dark));
//   canvas.StrokeCircle({48, 48}, 38, 3, engine::Color::Rgba(0xffffffff));
//   canvas.DrawText("500", {0, 0, 96, 96}, {.font = "dejavu-bold", .size = 26});
//
// Coordinates are pixels with y downwards; pixel (x, y) covers [x, x+1) x [y, y+1) and its centre
// is (x + 0.5, y + 0.5). Colours are straight (not premultiplied) RGBA and blend "over".
// One thread only (the fonts are shared and opened on first use).
//
// Sections: brushes; the canvas (pixels, shapes, gradients and noise, sprites, text); distance
// functions for composing shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/render/draw_list.h"

namespace engine::paint {

// ---------------------------------------------------------------------------------------------
// Brushes: what colour a covered pixel receives.

/// A solid colour or a two-colour gradient, evaluated at each pixel centre.
struct Brush {
    enum class Kind { Solid, Linear, Radial };

    Kind kind = Kind::Solid;
    Color from;        ///< the solid colour; the gradient's colour at its start (or centre)
    Color to;          ///< the gradient's colour at its end (or at the radius)
    Vec2 start;        ///< linear: where `from` is pure; radial: the centre
    Vec2 end;          ///< linear: where `to` is pure
    float radius = 0;  ///< radial: distance at which `to` is pure

    Brush() = default;
    Brush(Color c) : from(c), to(c) {}  // NOLINT: a colour is the common case of a brush
    static Brush Solid(Color c) { return Brush(c); }
    static Brush Linear(Vec2 start, Vec2 end, Color from, Color to);
    static Brush Radial(Vec2 centre, float radius, Color inner, Color outer);

    Color At(Vec2 p) const;
};

/// `c` with its alpha multiplied by `alpha` (0..1).
Color WithAlpha(Color c, float alpha);
/// Linear mix of two colours, t = 0 gives `a`.
Color Mix(Color a, Color b, float t);
/// Brightens (amount > 0) towards white or darkens (amount < 0) towards black; alpha kept.
Color Shade(Color c, float amount);

/// A new transparent (or `fill`) sprite of the given size.
Sprite MakeSprite(std::string name, int width, int height, Color fill = Color{0, 0, 0, 0});

/// A region given by its signed distance in pixels: negative inside, positive outside. It may
/// understate the true distance but must not overstate it by more than a quarter: FillDistance
/// decides whole blocks of pixels from one value at their centre.
using DistanceFn = std::function<float(Vec2)>;

enum class Flip : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

/// How DrawSprite samples and blends its source.
struct SpriteStyle {
    float alpha = 1;                 ///< multiplies the source alpha
    Color tint{255, 255, 255, 255};  ///< multiplies the source colour
    Flip flip = Flip::None;          ///< Both turns the picture by 180 degrees
};

/// How DrawText lays out one line in its box.
struct TextStyle {
    std::string font = "dejavu";  ///< "dejavu", "dejavu-bold", "zawgyi", "pyidaungsu", or RegisterFont's
    int size = 16;                ///< pixel size
    Color color{0, 0, 0, 255};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    int outline = 0;  ///< outline width in pixels, drawn under the text
    Color outlineColor{0, 0, 0, 255};
};

// ---------------------------------------------------------------------------------------------
// The canvas.

/// Draws into a sprite it does not own; the sprite must outlive the canvas.
class Canvas {
  public:
    explicit Canvas(Sprite& target);

    int Width() const { return target_.width; }
    int Height() const { return target_.height; }
    /// The pixel as 0xRRGGBBAA; 0 outside the sprite.
    uint32_t PixelAt(int x, int y) const;
    Color ColorAt(int x, int y) const { return Color::Rgba(PixelAt(x, y)); }

    /// Replaces every pixel (no blending).
    void Clear(Color c);
    /// Blends `c` over one pixel with the given coverage (0..1); outside the sprite does nothing.
    void BlendPixel(int x, int y, Color c, float coverage = 1);

    // Shapes. `rect` edges fall on pixel edges when they are whole numbers.
    void FillRect(Rect rect, const Brush& brush);
    void FillRoundRect(Rect rect, float radius, const Brush& brush);
    /// An outline of `width` pixels centred on the rounded rectangle's edge.
    void StrokeRoundRect(Rect rect, float radius, float width, const Brush& brush);
    void FillCircle(Vec2 centre, float radius, const Brush& brush);
    void FillEllipse(Vec2 centre, float rx, float ry, const Brush& brush);
    /// A ring of `width` pixels centred on the circle of `radius`.
    void StrokeCircle(Vec2 centre, float radius, float width, const Brush& brush);
    void StrokeEllipse(Vec2 centre, float rx, float ry, float width, const Brush& brush);
    /// A segment of `width` pixels with round ends.
    void Line(Vec2 a, Vec2 b, float width, const Brush& brush);
    /// A closed polyline of round-joined segments.
    void StrokePolyline(std::span<const Vec2> points, float width, const Brush& brush, bool closed = false);
    /// A simple or self-intersecting polygon, filled by the even-odd rule.
    void FillPolygon(std::span<const Vec2> points, const Brush& brush);
    /// Any region: `distance` is evaluated for the pixels of `bounds` only.
    void FillDistance(Rect bounds, const DistanceFn& distance, const Brush& brush);

    /// Darkens and lightens the pixels of `rect` by a smooth value noise of cells of `cell`
    /// pixels plus a fine grain; `strength` 0..1 is the largest change. Deterministic per seed.
    void Noise(Rect rect, float strength, uint32_t seed, float cell = 8);

    /// Blends `src` scaled into `dst` (bilinear; meant for scales of about 0.5 to 2).
    void DrawSprite(const Sprite& src, Rect dst, const SpriteStyle& style = {});

    /// Rasterises one line of UTF-8 text into `box`, aligned as `style` says. False (and a
    /// warning) when the font cannot be opened; the canvas is then unchanged.
    bool DrawText(std::string_view utf8, Rect box, const TextStyle& style);

  private:
    Sprite& target_;
};

// ---------------------------------------------------------------------------------------------
// Text helpers (SDL_ttf behind the scenes; fonts open on first use and stay open).

/// Width and height in pixels of one line, or {0, 0} when the font cannot be opened.
Vec2 MeasureText(std::string_view utf8, const std::string& font, int size);
/// The largest size up to `maxSize` at which one line of `utf8` is at most `maxWidth` wide.
int FitTextSize(std::string_view utf8, const std::string& font, int maxSize, float maxWidth);
/// Adds or replaces a font name. The built-in names point at Debian's DejaVu and Myanmar fonts.
void RegisterFont(const std::string& name, const std::string& path);
/// Points every font name whose file (by its file name) is in `dir` at that copy: the fonts shipped
/// beside the client (an install, the page's data) before the system's packages.
void UseFontDirectory(const std::string& dir);
/// Closes every open font (and SDL_ttf); the next text opens them again.
void CloseFonts();
/// Names, paths, sizes and times of the registered font files: text drawn into art changes when
/// one of them does (the art cache keys on it).
std::string FontFilesStamp();

// ---------------------------------------------------------------------------------------------
// Signed distance functions (pixels; negative inside) for composing regions with FillDistance:
// min(a, b) is their union, max(a, b) their intersection, max(a, -b) a minus b.
namespace sdf {
float Circle(Vec2 p, Vec2 centre, float radius);
float Ellipse(Vec2 p, Vec2 centre, float rx, float ry);  ///< close to exact near the edge
float Box(Vec2 p, Rect rect, float radius = 0);
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
float Polygon(Vec2 p, std::span<const Vec2> points);  ///< even-odd inside
}  // namespace sdf

}  // namespace engine::paint
