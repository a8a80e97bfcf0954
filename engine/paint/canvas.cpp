/*
 * Rasterises shapes, noise and scaled sprites into a sprite's pixel buffer on the CPU. Each shape
 * method works out a bounding box and a signed distance function from the sdf namespace and hands
 * both to FillDistance, which turns distance into coverage, takes the colour from a Sampler and
 * blends it with BlendOver. Noise and DrawSprite run their own pixel loops. All loops clip to the
 * sprite and index its buffer directly, so they rely on the constructor having sized it to width
 * times height.
 */
#include "engine/paint/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The per-pixel helpers are forced inline: the development build compiles at -O1, which
// otherwise leaves them as calls, and start-up drawing touches a few million pixels.
#if defined(__GNUC__)
#define PAINT_INLINE [[gnu::always_inline]] inline
#else
#define PAINT_INLINE inline
#endif

namespace engine::paint {
namespace {

constexpr float kInv255 = 1.f / 255.f;

// Red lands in the top byte and alpha in the lowest, which is why the code below tests a pixel for
// transparency with & 0xff.
PAINT_INLINE uint32_t Pack(Color c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// Clamps first, then rounds to nearest by adding a half before truncation: 127.5 gives 128, and
// 255 becomes 255.5, which still truncates to 255.
PAINT_INLINE uint8_t ToByte(float v) {
    return uint8_t((v < 0 ? 0 : v > 255 ? 255 : v) + 0.5f);
}

PAINT_INLINE float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

PAINT_INLINE float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
PAINT_INLINE float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// "Over" for straight alpha: the colours are weighted by their alphas and divided back out, so
// a half-covered edge over a transparent pixel keeps its colour instead of turning dark.
PAINT_INLINE uint32_t BlendOver(uint32_t dst, Color src, float coverage) {
    float sa = src.a * kInv255 * coverage;
    if (sa <= 0) return dst;
    // Nothing of the old pixel shows through in these two cases, so the division below is skipped.
    // The threshold lies above 254/255, about 0.996, so a source of alpha 254 still blends.
    if (sa >= 0.999f || (dst & 0xff) == 0) return Pack({src.r, src.g, src.b, ToByte(sa * 255.f)});
    Color d = Color::Rgba(dst);
    float da = d.a * kInv255;
    float outA = sa + da * (1 - sa);
    // The old colour counts only as far as the source lets it through. Red 255 at coverage 0.5
    // over opaque black: sa is 0.5, dw 0.5 and outA 1, so red becomes 127.5, stored as 128, and
    // alpha stays 255. outA is above zero here because sa is, so the division is defined.
    float dw = da * (1 - sa);
    float inv = 1 / outA;
    auto ch = [&](uint8_t s, uint8_t dd) { return ToByte((s * sa + dd * dw) * inv); };
    return Pack({ch(src.r, d.r), ch(src.g, d.g), ch(src.b, d.b), ToByte(outA * 255.f)});
}

// Unsigned arithmetic wraps by definition, so the same position and seed give the same value on
// each run.
PAINT_INLINE uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

PAINT_INLINE float Hash01(int x, int y, uint32_t seed) {
    // 24 bits fit a float exactly, so the result covers 0 to 1 with both ends included.
    return (Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

// An ease curve with zero slope at 0 and 1, so neighbouring noise cells meet without a visible
// crease; 0.25 becomes 0.156.
PAINT_INLINE float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// A brush with its gradient set up once, so each pixel costs a few multiplies.
class Sampler {
  public:
    explicit Sampler(const Brush& b) : kind_(b.kind), solid_(b.from) {
        for (int i = 0; i < 4; ++i) {
            from_[i] = Channel(b.from, i);
            delta_[i] = Channel(b.to, i) - from_[i];
        }
        origin_ = b.start;
        if (kind_ == Brush::Kind::Linear) {
            Vec2 axis = b.end - b.start;
            float len2 = Dot(axis, axis);
            // Dividing by the squared length lets one dot product give t directly. From (0,0) to
            // (10,0) the axis is (0.1, 0), so a pixel at x = 2.5 has t = 0.25 and reads table
            // entry 64. A gradient of no length gets a zero axis and so shows its start colour.
            axis_ = len2 > 0 ? axis * (1 / len2) : Vec2{0, 0};
        }
        invRadius_ = b.radius > 0 ? 1 / b.radius : 0;
        // The table stays unfilled for a solid brush, so At must test for that kind before it
        // looks anything up.
        if (kind_ != Brush::Kind::Solid)
            for (int i = 0; i < 256; ++i) lut_[i] = Mix(b.from, b.to, i / 255.f);
    }
    bool Solid() const { return kind_ == Brush::Kind::Solid; }
    PAINT_INLINE Color At(Vec2 p) const {
        if (kind_ == Brush::Kind::Solid) return solid_;
        // A radial brush without a positive radius takes t = 1, its outer colour, as Brush::At
        // does.
        float t = kind_ == Brush::Kind::Linear ? Dot(p - origin_, axis_)
                                               : (invRadius_ > 0 ? Length(p - origin_) * invRadius_ : 1);
        // 256 steps are finer than 8-bit channels can show.
        return lut_[int(Clamp01(t) * 255.f + 0.5f)];
    }

  private:
    static float Channel(Color c, int i) { return float(i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a); }
    Brush::Kind kind_;
    Color solid_;
    float from_[4], delta_[4];
    Vec2 origin_, axis_;
    float invRadius_ = 0;
    Color lut_[256];
};

}  // namespace

// --- brushes -----------------------------------------------------------------------------------

Brush Brush::Linear(Vec2 start, Vec2 end, Color from, Color to) {
    Brush b;
    b.kind = Kind::Linear;
    b.from = from;
    b.to = to;
    b.start = start;
    b.end = end;
    return b;
}

// The centre is kept in start, which the linear kind uses for its first point; end is not used by
// this kind.
Brush Brush::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    Brush b;
    b.kind = Kind::Radial;
    b.from = inner;
    b.to = outer;
    b.start = centre;
    b.radius = radius;
    return b;
}

// Computes the gradient directly, without the 256-entry table that Sampler uses. The treatment of
// degenerate gradients must agree in both places, or a brush queried here would differ from what
// FillDistance paints.
Color Brush::At(Vec2 p) const {
    switch (kind) {
        case Kind::Solid:
            return from;
        case Kind::Linear: {
            Vec2 axis = end - start;
            float len2 = Dot(axis, axis);
            float t = len2 > 0 ? Dot(p - start, axis) / len2 : 0;
            return Mix(from, to, Clamp01(t));
        }
        case Kind::Radial:
            return Mix(from, to, radius > 0 ? Clamp01(Length(p - start) / radius) : 1);
    }
    return from;
}

Color WithAlpha(Color c, float alpha) {
    c.a = ToByte(c.a * Clamp01(alpha));
    return c;
}

Color Mix(Color a, Color b, float t) {
    // The difference is signed, so mixing downwards works: 200 to 100 at t = 0.25 gives 175. t is
    // not clamped here, only the resulting channels are.
    auto m = [t](uint8_t x, uint8_t y) { return ToByte(x + (float(y) - float(x)) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color Shade(Color c, float amount) {
    // The target carries the colour's own alpha, so mixing leaves alpha alone. An amount of 0.5
    // takes a channel of 100 to 177.5, stored as 178.
    Color target = amount >= 0 ? Color{255, 255, 255, c.a} : Color{0, 0, 0, c.a};
    return Mix(c, target, std::min(std::abs(amount), 1.f));
}

Sprite MakeSprite(std::string name, int width, int height, Color fill) {
    Sprite s;
    s.name = std::move(name);
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    // Negative sizes have become 0 by now, giving an empty buffer, and both factors are widened
    // before the product so that it is not computed in int.
    s.pixels.assign(size_t(s.width) * size_t(s.height), Pack(fill));
    return s;
}

// --- canvas ------------------------------------------------------------------------------------

Canvas::Canvas(Sprite& target) : target_(target) {
    // A sprite drawn on first use is drawn first, so the canvas paints over its picture. One built
    // by hand may have a stale buffer; the canvas needs exactly width x height.
    target_.Pixels();
    target_.pixels.resize(size_t(std::max(target_.width, 0)) * size_t(std::max(target_.height, 0)), 0);
}

uint32_t Canvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= target_.width || y >= target_.height) return 0;
    return target_.pixels[size_t(y) * target_.width + x];
}

void Canvas::Clear(Color c) {
    std::fill(target_.pixels.begin(), target_.pixels.end(), Pack(c));
}

void Canvas::BlendPixel(int x, int y, Color c, float coverage) {
    // Tested before indexing: a negative x would otherwise land in the row above, and a negative y
    // would turn into a huge index.
    if (x < 0 || y < 0 || x >= target_.width || y >= target_.height) return;
    uint32_t& p = target_.pixels[size_t(y) * target_.width + x];
    p = BlendOver(p, c, Clamp01(coverage));
}

// Fills wherever the distance is negative, with a soft edge. The bounds must enclose the shape,
// since pixels beyond them and their margin are not visited; bounds wholly off the sprite leave
// the loops with nothing to do.
void Canvas::FillDistance(Rect bounds, const DistanceFn& distance, const Brush& brush) {
    // One pixel of margin: the soft edge reaches half a pixel beyond the exact outline.
    int x0 = std::max(0, int(std::floor(bounds.x)) - 1);
    int y0 = std::max(0, int(std::floor(bounds.y)) - 1);
    int x1 = std::min(target_.width, int(std::ceil(bounds.x + bounds.w)) + 1);
    int y1 = std::min(target_.height, int(std::ceil(bounds.y + bounds.h)) + 1);
    Sampler sampler(brush);
    bool solid = sampler.Solid();
    uint32_t solidPacked = Pack(brush.from);
    // An opaque solid colour hides what lies beneath, so whole blocks can be written without
    // reading the old pixels.
    bool opaque = solid && brush.from.a == 255;
    // Blocks of pixels far from the edge are wholly in or out: one evaluation at the block's
    // centre decides them, since a distance changes by at most the distance moved (with slack
    // for the approximate ones). Only blocks on the edge are evaluated per pixel.
    constexpr int kBlock = 8;
    constexpr float kSlack = 1.25f;
    for (int by = y0; by < y1; by += kBlock) {
        int by1 = std::min(by + kBlock, y1);
        for (int bx = x0; bx < x1; bx += kBlock) {
            int bx1 = std::min(bx + kBlock, x1);
            // Half the span between the outermost pixel centres, not the block's own half width:
            // 3.5 for a full block of 8. Blocks cut off at the right or bottom are smaller.
            float hw = (bx1 - bx - 1) / 2.f, hh = (by1 - by - 1) / 2.f;
            // The extra half covers the soft edge. For a full block this is 4.95 * 1.25 + 0.5,
            // about 6.69: with a greater distance at the centre, each pixel in the block is more
            // than half a pixel outside and has no coverage. Lowering the slack would let blocks
            // at the edge of an approximate distance be skipped or filled whole, which shows as
            // square notches.
            float reach = std::sqrt(hw * hw + hh * hh) * kSlack + 0.5f;
            float d = distance({bx + 0.5f + hw, by + 0.5f + hh});
            if (d > reach) continue;
            bool whole = d < -reach;
            for (int y = by; y < by1; ++y) {
                uint32_t* row = target_.pixels.data() + size_t(y) * target_.width;
                if (whole && opaque) {
                    std::fill(row + bx, row + bx1, solidPacked);
                    continue;
                }
                for (int x = bx; x < bx1; ++x) {
                    Vec2 p{x + 0.5f, y + 0.5f};
                    if (whole) {
                        Color c = solid ? brush.from : sampler.At(p);
                        row[x] = c.a == 255 ? Pack(c) : BlendOver(row[x], c, 1);
                        continue;
                    }
                    // A pixel centre exactly on the edge is half covered; half a pixel inside
                    // gives 1 and half a pixel outside gives 0.
                    float coverage = Clamp01(0.5f - distance(p));
                    if (coverage <= 0) continue;
                    row[x] = BlendOver(row[x], solid ? brush.from : sampler.At(p), coverage);
                }
            }
        }
    }
}

void Canvas::FillRect(Rect rect, const Brush& brush) {
    FillDistance(
        rect, [rect](Vec2 p) { return sdf::Box(p, rect); }, brush);
}

void Canvas::FillRoundRect(Rect rect, float radius, const Brush& brush) {
    FillDistance(
        rect, [rect, radius](Vec2 p) { return sdf::Box(p, rect, radius); }, brush);
}

// The absolute value folds inside and outside together, so subtracting half the width leaves a
// band around the edge. With width 3, a point one pixel to either side gets 1 - 1.5 = -0.5 and is
// fully covered. The bounds grow by the half width on each side to hold the outer part.
void Canvas::StrokeRoundRect(Rect rect, float radius, float width, const Brush& brush) {
    float h = width / 2;
    Rect bounds{rect.x - h, rect.y - h, rect.w + width, rect.h + width};
    FillDistance(
        bounds, [=](Vec2 p) { return std::abs(sdf::Box(p, rect, radius)) - h; }, brush);
}

void Canvas::FillCircle(Vec2 centre, float radius, const Brush& brush) {
    Rect bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    FillDistance(
        bounds, [=](Vec2 p) { return sdf::Circle(p, centre, radius); }, brush);
}

// A radius of zero or less draws nothing, because the distance function then reports a point far
// outside.
void Canvas::FillEllipse(Vec2 centre, float rx, float ry, const Brush& brush) {
    Rect bounds{centre.x - rx, centre.y - ry, 2 * rx, 2 * ry};
    FillDistance(
        bounds, [=](Vec2 p) { return sdf::Ellipse(p, centre, rx, ry); }, brush);
}

void Canvas::StrokeCircle(Vec2 centre, float radius, float width, const Brush& brush) {
    // No accuracy is lost here: with equal radii the ellipse estimate reduces to the circle's
    // exact distance.
    StrokeEllipse(centre, radius, radius, width, brush);
}

void Canvas::StrokeEllipse(Vec2 centre, float rx, float ry, float width, const Brush& brush) {
    float h = width / 2;
    Rect bounds{centre.x - rx - h, centre.y - ry - h, 2 * rx + width, 2 * ry + width};
    FillDistance(
        bounds, [=](Vec2 p) { return std::abs(sdf::Ellipse(p, centre, rx, ry)) - h; }, brush);
}

// When both ends coincide the segment shrinks to its round cap, so a disc of the given width is
// drawn.
void Canvas::Line(Vec2 a, Vec2 b, float width, const Brush& brush) {
    float h = width / 2;
    Rect bounds{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::abs(a.x - b.x) + width,
                std::abs(a.y - b.y) + width};
    FillDistance(
        bounds, [=](Vec2 p) { return sdf::Segment(p, a, b, h); }, brush);
}

void Canvas::StrokePolyline(std::span<const Vec2> points, float width, const Brush& brush, bool closed) {
    if (points.empty()) return;
    float h = width / 2;
    float minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
    for (Vec2 q : points) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // One region for the whole line, so the joins do not blend twice where segments overlap.
    size_t n = points.size();
    // A single point in an open line gives no segments; the circle that starts the minimum below
    // still draws it as a dot.
    size_t segments = closed ? n : n - 1;
    // The span is captured as a view, so the caller's points must stay alive during the fill. Each
    // evaluation walks all segments, so the cost grows with the number of points.
    auto dist = [=](Vec2 p) {
        float d = sdf::Circle(p, points[0], h);
        // The remainder wraps the last segment of a closed line back to the first point; in an
        // open line it has no effect.
        for (size_t i = 0; i < segments; ++i) d = std::min(d, sdf::Segment(p, points[i], points[(i + 1) % n], h));
        return d;
    };
    FillDistance({minX - h, minY - h, maxX - minX + width, maxY - minY + width}, dist, brush);
}

void Canvas::FillPolygon(std::span<const Vec2> points, const Brush& brush) {
    if (points.size() < 3) return;
    float minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
    for (Vec2 q : points) {
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    FillDistance(
        {minX, minY, maxX - minX, maxY - minY}, [points](Vec2 p) { return sdf::Polygon(p, points); }, brush);
}

// Multiplies the colours by a factor around 1, made from interpolated lattice values plus a
// per-pixel grain. The lattice is addressed in sprite coordinates, so the smooth part matches
// across neighbouring rectangles with the same seed and cell size. The grain is seeded from the
// left edge of the rectangle and does not carry across.
void Canvas::Noise(Rect rect, float strength, uint32_t seed, float cell) {
    int x0 = std::max(0, int(std::floor(rect.x))), y0 = std::max(0, int(std::floor(rect.y)));
    int x1 = std::min(target_.width, int(std::ceil(rect.x + rect.w)));
    int y1 = std::min(target_.height, int(std::ceil(rect.y + rect.h)));
    if (x0 >= x1 || y0 >= y1) return;
    float inv = cell > 0 ? 1 / cell : 1;
    // The lattice is hashed once; each pixel then only interpolates it (felts are large).
    int gx0 = int(x0 * inv), gy0 = int(y0 * inv);
    // Two extra entries, because each pixel also reads the lattice point to its right and below.
    // For pixels 0 to 15 with cells of 8 this gives 2 - 0 + 2 = 4 columns, and pixel 15 reads
    // columns 1 and 2.
    int gw = int(x1 * inv) - gx0 + 2, gh = int(y1 * inv) - gy0 + 2;
    std::vector<float> lattice(size_t(gw) * size_t(gh));
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) lattice[size_t(j) * gw + i] = Hash01(gx0 + i, gy0 + j, seed);
    for (int y = y0; y < y1; ++y) {
        float gy = y * inv;  // not negative: truncation is the floor, without a libm call
        int iy = int(gy);
        float fy = Smooth(gy - iy);
        const float* r0 = &lattice[size_t(iy - gy0) * gw];
        const float* r1 = r0 + gw;
        uint32_t grain = Hash(x0, y, seed ^ 0x9e3779b9u);
        for (int x = x0; x < x1; ++x) {
            uint32_t& px = target_.pixels[size_t(y) * target_.width + x];
            // Transparent pixels have no visible colour to change. They also do not advance the
            // grain, so the grain in a row depends on which of its pixels are transparent.
            if ((px & 0xff) == 0) continue;
            float gx = x * inv;
            int ix = int(gx);
            float fx = Smooth(gx - ix);
            int i = ix - gx0;
            float top = r0[i] + (r0[i + 1] - r0[i]) * fx, bottom = r1[i] + (r1[i + 1] - r1[i]) * fx;
            grain = grain * 1664525u + 1013904223u;  // a cheap per-pixel sequence; each row is seeded apart
            // The weights add up to 1 and both parts lie within 0 to 1, so v does too, with 0.5
            // meaning no change.
            float v = 0.7f * (top + (bottom - top) * fy) + 0.3f * float(grain >> 8) * (1.f / 16777216.f);
            // Fixed point: the factor in 1/256ths, applied to the three colour bytes at once.
            uint32_t f = uint32_t(256 * (1 + (v - 0.5f) * 2 * strength) + 0.5f);
            auto ch = [f](uint32_t c) { return std::min<uint32_t>(255, (c * f + 128) >> 8); };
            px = ch(px >> 24) << 24 | ch((px >> 16) & 0xff) << 16 | ch((px >> 8) & 0xff) << 8 | (px & 0xff);
        }
    }
}

// Copies pixel for pixel when size and position allow it, and otherwise samples between four
// source pixels. Both paths apply flip, tint and alpha before blending over the target.
void Canvas::DrawSprite(const Sprite& src, Rect dst, const SpriteStyle& style) {
    if (src.width <= 0 || src.height <= 0 || dst.w <= 0 || dst.h <= 0) return;
    // This may run the source's drawing or read it back, so it has to come before the size check;
    // the pixels member itself can be empty until then.
    const std::vector<uint32_t>& pixels = src.Pixels();
    if (pixels.size() < size_t(src.width) * size_t(src.height)) return;
    int x0 = std::max(0, int(std::floor(dst.x))), y0 = std::max(0, int(std::floor(dst.y)));
    int x1 = std::min(target_.width, int(std::ceil(dst.x + dst.w)));
    int y1 = std::min(target_.height, int(std::ceil(dst.y + dst.h)));
    float sx = src.width / dst.w, sy = src.height / dst.h;
    // Flip values are bits: Both is 3 and so sets the horizontal and the vertical flag.
    bool flipH = (uint8_t(style.flip) & uint8_t(Flip::Horizontal)) != 0;
    bool flipV = (uint8_t(style.flip) & uint8_t(Flip::Vertical)) != 0;
    float tr = style.tint.r * kInv255, tg = style.tint.g * kInv255, tb = style.tint.b * kInv255;
    float ta = style.tint.a * kInv255 * Clamp01(style.alpha);
    auto fetch = [&](int x, int y) {
        // Sampling near the border asks for pixels one step outside, which repeat the edge pixel.
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return Color::Rgba(pixels[size_t(y) * src.width + x]);
    };
    bool untinted = style.tint == Color{255, 255, 255, 255} && style.alpha >= 1;
    // Equal size alone is not enough: a fractional position puts target centres between source
    // centres and needs interpolation.
    if (dst.w == float(src.width) && dst.h == float(src.height) && dst.x == std::floor(dst.x) &&
        dst.y == std::floor(dst.y)) {
        // Placed pixel for pixel (pips, corner indexes): no sampling needed.
        int left = int(dst.x), top = int(dst.y);
        for (int y = y0; y < y1; ++y) {
            int sy = y - top;
            // The clipped range lies within the destination, so the row stays within the source
            // both before and after mirroring.
            if (flipV) sy = src.height - 1 - sy;
            const uint32_t* srow = pixels.data() + size_t(sy) * src.width;
            uint32_t* drow = target_.pixels.data() + size_t(y) * target_.width;
            for (int x = x0; x < x1; ++x) {
                int sx = x - left;
                uint32_t p = srow[flipH ? src.width - 1 - sx : sx];
                if ((p & 0xff) == 0) continue;
                Color c = Color::Rgba(p);
                if (!untinted) c = {ToByte(c.r * tr), ToByte(c.g * tg), ToByte(c.b * tb), ToByte(c.a * ta)};
                drow[x] = BlendOver(drow[x], c, 1);
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        float cy = y + 0.5f;
        // A target pixel is painted when its centre lies in the destination, the far edge
        // excluded. Two sprites that share an edge therefore do not both paint the pixels along
        // it.
        if (cy < dst.y || cy >= dst.y + dst.h) continue;
        // Subtracting a half makes whole numbers mean source pixel centres. Four rows drawn over
        // eight have sy = 0.5, so the first target row gives 0.25 - 0.5 = -0.25: iy is -1 and fy
        // 0.75, and both rows fetched are row 0.
        float v = (cy - dst.y) * sy - 0.5f;
        if (flipV) v = src.height - 1 - v;
        int iy = int(std::floor(v));
        float fy = v - iy;
        for (int x = x0; x < x1; ++x) {
            float cx = x + 0.5f;
            if (cx < dst.x || cx >= dst.x + dst.w) continue;
            float u = (cx - dst.x) * sx - 0.5f;
            if (flipH) u = src.width - 1 - u;
            int ix = int(std::floor(u));
            float fx = u - ix;
            // Premultiplied interpolation: transparent neighbours must not pull colours to black.
            float r = 0, g = 0, b = 0, a = 0;
            auto add = [&](Color c, float w) {
                float wa = w * c.a;
                r += c.r * wa, g += c.g * wa, b += c.b * wa, a += wa;
            };
            add(fetch(ix, iy), (1 - fx) * (1 - fy));
            add(fetch(ix + 1, iy), fx * (1 - fy));
            add(fetch(ix, iy + 1), (1 - fx) * fy);
            add(fetch(ix + 1, iy + 1), fx * fy);
            // All four neighbours are transparent, and the divisions below would be by zero.
            if (a <= 0) continue;
            // Dividing by the summed alpha turns the weighted colours back into straight ones. The
            // four weights add up to 1, so a is already on the 0 to 255 scale.
            Color c{ToByte(r / a * tr), ToByte(g / a * tg), ToByte(b / a * tb), ToByte(a * ta)};
            uint32_t& px = target_.pixels[size_t(y) * target_.width + x];
            px = BlendOver(px, c, 1);
        }
    }
}

// --- distance functions ------------------------------------------------------------------------

namespace sdf {

float Circle(Vec2 p, Vec2 centre, float radius) {
    return Length(p - centre) - radius;
}

// Gives a near-exact distance close to the edge and a cautious one elsewhere. For radii 40 and 10,
// the point 60 to the right of the centre is truly 20 outside: the estimate is 20 as well, but the
// result is the bound, 10 * (1.5 - 1) = 5.
float Ellipse(Vec2 p, Vec2 centre, float rx, float ry) {
    if (rx <= 0 || ry <= 0) return 1e9f;
    // The implicit function divided by its gradient: exact on the edge, which is all the
    // one-pixel soft edge needs.
    Vec2 d = p - centre;
    float k0 = Length({d.x / rx, d.y / ry});
    float k1 = Length({d.x / (rx * rx), d.y / (ry * ry)});
    // Exactly at the centre the gradient vanishes, and the nearest edge is the shorter radius
    // away.
    if (k1 <= 0) return -std::min(rx, ry);
    float near = k0 * (k0 - 1) / k1;
    if (std::abs(near) <= 1.5f) return near;
    // Away from the edge the estimate can overstate; this bound never does (the scaled radius
    // function grows at most 1/min(rx, ry) per pixel), and block culling relies on that.
    float bound = std::min(rx, ry) * (k0 - 1);
    // Here the estimate has already placed the point off the edge, so a smaller bound is raised to
    // 1.5 with the sign kept. Otherwise such a pixel would look as if it lay in the soft edge.
    return std::abs(bound) >= 1.5f ? bound : (near > 0 ? 1.5f : -1.5f);
}

float Box(Vec2 p, Rect rect, float radius) {
    // At most half the shorter side, where that side becomes a full half circle; a larger radius
    // would turn the inner box inside out.
    radius = std::clamp(radius, 0.f, std::min(rect.w, rect.h) / 2);
    Vec2 c = rect.Center();
    // The position relative to an inner box shrunk by the radius, folded into one quadrant. For a
    // 20x10 box at the origin with radius 2, the point (10, 1) gives q = (-8, 1), so outside is 1,
    // inside is 0 and the result is 1 - 2 = -1: one pixel below the top edge.
    Vec2 q{std::abs(p.x - c.x) - (rect.w / 2 - radius), std::abs(p.y - c.y) - (rect.h / 2 - radius)};
    float outside = Length({std::max(q.x, 0.f), std::max(q.y, 0.f)});
    float inside = std::min(std::max(q.x, q.y), 0.f);
    return outside + inside - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Dot(ba, ba);
    // Clamping the projection to the segment makes points beyond an end measure to that end, which
    // produces the round caps. A segment of no length measures to its single point.
    float t = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0;
    return Length(pa - ba * t) - halfWidth;
}

// The size of the result comes from the nearest edge and its sign from counting crossings. An edge
// counts only if its ends lie on different sides of the ray, which rules out horizontal edges, so
// the division by their height difference is never by zero. A vertex exactly on the ray is treated
// the same way by both its edges.
float Polygon(Vec2 p, std::span<const Vec2> points) {
    size_t n = points.size();
    if (n < 3) return 1e9f;
    // Kept squared through the loop, so one square root at the end is enough.
    float best = Dot(p - points[0], p - points[0]);
    bool inside = false;
    // j trails i and starts at the last point, so the first pass handles the closing edge.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 e = points[j] - points[i];
        Vec2 w = p - points[i];
        float len2 = Dot(e, e);
        float t = len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0;
        Vec2 d = w - e * t;
        best = std::min(best, Dot(d, d));
        // Even-odd crossing test on a ray towards +x.
        if ((points[i].y > p.y) != (points[j].y > p.y) &&
            p.x < points[i].x + (points[j].x - points[i].x) * (p.y - points[i].y) / (points[j].y - points[i].y))
            inside = !inside;
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

}  // namespace sdf
}  // namespace engine::paint
