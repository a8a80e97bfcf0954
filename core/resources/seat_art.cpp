// Avatars, felts, chips, badges, stamps and emojis.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/resources/art.h"
#include "core/resources/internal/suits.h"
#include "engine/paint/canvas.h"

namespace game::art {
namespace {

using engine::Color;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using engine::paint::Brush;
using engine::paint::Canvas;
using engine::paint::MakeSprite;
using engine::paint::Mix;
using engine::paint::Shade;
using engine::paint::WithAlpha;
namespace sdf = engine::paint::sdf;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kInk{30, 28, 36, 255};
constexpr float kPi = std::numbers::pi_v<float>;

// Turns hue, saturation and brightness into an opaque colour. Hue is counted in turns and wraps,
// so callers may add an offset without reducing it, but it must not be negative because fmod keeps
// the sign. For h 1.25, s 0.6, v 0.7 the hue becomes 0.25 * 6 = 1.5, which is sector 1 with f 0.5;
// then q is 0.49 and p 0.28, giving 124,178,71.
Color Hsv(float h, float s, float v) {
    h = std::fmod(h, 1.f) * 6;
    int i = int(h);
    float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (i % 6) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return {uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
}

// Makes the shared sprite that the draw functions paint on before handing it out. The name
// matters: the lazy resource test compares it with the name announced for the same picture, so
// avatars, felts, chips and emojis carry their folder, while badges, stamps and the ring use the
// bare name.
std::shared_ptr<Sprite> New(std::string name, int w, int h) {
    return std::make_shared<Sprite>(MakeSprite(std::move(name), w, h));
}

// A mouth: the lower (smile) or upper (frown) part of a circle outline.
void Mouth(Canvas& c, Vec2 centre, float r, float width, bool smile, Color color) {
    // The box is the circle widened by the stroke on each side, which is enough to hold the whole
    // arc without visiting the rest of the sprite.
    c.FillDistance(
        {centre.x - r - width, centre.y - r - width, 2 * (r + width), 2 * (r + width)},
        [=](Vec2 p) {
            // Distance to a band of the given width along the circle: negative within half the
            // width of the outline, positive elsewhere.
            float ring = std::abs(sdf::Circle(p, centre, r)) - width / 2;
            // Distance to a horizontal cut 0.3 r from the centre, with y growing downwards. Taking
            // the larger of the two distances keeps only what lies inside both shapes, so a smile
            // of radius 20 keeps the part of the outline more than 6 pixels below its centre.
            float side = smile ? centre.y + r * 0.3f - p.y : p.y - (centre.y - r * 0.3f);
            return std::max(ring, side);
        },
        color);
}

// --- avatars --------------------------------------------------------------------------------------

engine::SpritePtr DrawAvatar(int index) {
    // The head, shoulders and frame follow this size, but the neck, the hair boxes and the cap box
    // use fixed coordinates laid out around x = 64. Changing the size means moving those as well.
    constexpr int s = kAvatarSize;
    auto sprite = New("ProfilePic/" + std::to_string(index), s, s);
    Canvas c(*sprite);
    Vec2 mid{s / 2.f, s / 2.f};
    float r = s / 2.f - 2;
    // Spreads the backgrounds evenly round the colour wheel. The cast to float is needed, as
    // integer division would give hue 0 for each avatar. The shirt takes the opposite hue, half a
    // turn on, and the cap a quarter turn on, so neither blends into its background.
    Color bg = Hsv(index / float(kAvatarCount), 0.45f, 0.92f);
    c.FillCircle(mid, r, Brush::Radial({mid.x - 20, mid.y - 24}, r * 1.6f, Shade(bg, 0.35f), Shade(bg, -0.25f)));

    static constexpr std::array<Color, 4> kSkins{
        {{247, 214, 180, 255}, {226, 180, 135, 255}, {190, 135, 90, 255}, {140, 95, 62, 255}}};
    static constexpr std::array<Color, 4> kHair{
        {{40, 30, 25, 255}, {110, 65, 30, 255}, {20, 20, 24, 255}, {200, 160, 80, 255}}};
    // Features repeat with different periods so that neighbours differ in several ways. Index 5
    // gets skin 1, hair colour 2 and style 2 (the cap), wears glasses because 5 % 4 is 1, and has
    // an open mouth because it is odd.
    Color skin = kSkins[index % 4];
    Color hair = kHair[(index / 2) % 4];
    Color shirt = Hsv(index / float(kAvatarCount) + 0.5f, 0.6f, 0.7f);
    int style = index % 3;

    // Cuts a shape to the round frame by taking the larger of the two distances. Without it long
    // hair and shoulders could paint into the corners, which must stay transparent.
    auto inCircle = [=](float d, Vec2 p) { return std::max(d, sdf::Circle(p, mid, r)); };
    // Long hair behind the head.
    if (style == 1)
        c.FillDistance(
            {0, 0, s, s},
            [=](Vec2 p) {
                // Painted before the head, so that the face later covers the middle and hair shows
                // only at the sides.
                return inCircle(sdf::Box(p, {34, 34, 60, 74}, 26), p);
            },
            hair);
    // Shoulders, cut by the round frame.
    c.FillDistance(
        {0, 0, s, s},
        [=](Vec2 p) {
            // The ellipse is centred 10 pixels below the bottom edge, so only its upper part
            // shows, as shoulders starting 30 pixels above that edge.
            return inCircle(sdf::Ellipse(p, {mid.x, s + 10.f}, 46, 40), p);
        },
        Brush::Linear({0, 90}, {0, s}, shirt, Shade(shirt, -0.3f)));
    c.FillRect({56, 78, 16, 16}, skin);  // neck
    Vec2 head{mid.x, 58};
    // Comes after the neck so the chin covers its upper end, and before the hair and face, which
    // are painted on top of it.
    c.FillEllipse(head, 25, 29, skin);
    // Hair on top (all but the bald style, which gets a cap instead).
    if (style != 2) {
        c.FillDistance(
            {30, 20, 68, 40},
            [=](Vec2 p) {
                float cap = sdf::Ellipse(p, {head.x, head.y - 6}, 27, 27);
                // Keeps the part of the ellipse above the hairline, 12 pixels over the head's
                // centre. With the head at y = 58 the hair runs from 25 down to 46; style 1 moves
                // that line up and down by 4 in a wave, while for style 0 the factor is 0 and the
                // line is straight.
                return std::max(cap, p.y - (head.y - 12 + (style == 1 ? 4 : 0) * std::sin(p.x * 0.3f)));
            },
            hair);
    } else {
        Color cap = Hsv(index / float(kAvatarCount) + 0.25f, 0.7f, 0.8f);
        c.FillDistance(
            {26, 16, 76, 40},
            [=](Vec2 p) {
                // The same cut as for hair, a little higher: the cap ends at y = 44, and the brim
                // below, from 40 to 46, covers that edge.
                return std::max(sdf::Ellipse(p, {head.x, head.y - 10}, 27, 24), p.y - (head.y - 14));
            },
            cap);
        // Starts 4 pixels left of the centre and runs 32 to the right of it, so the peak points to
        // one side.
        c.FillRoundRect({head.x - 4, head.y - 18, 36, 6}, 3, Shade(cap, -0.2f));
    }
    // Eyes, brows, mouth; some wear glasses.
    for (float side : {-1.f, 1.f}) {
        Vec2 eye{head.x + side * 10, head.y + 2};
        c.FillEllipse(eye, 3.2f, 4, kInk);
        c.FillCircle({eye.x + 1, eye.y - 1.5f}, 1, kWhite);
        // For each index with remainder 3 the shift moves the left end of a brow by `side`: up by
        // one on the left eye, down by one on the right. In both cases the inner end sits a pixel
        // lower than the outer, which gives a slight frown.
        c.Line({eye.x - 5, eye.y - 8 + (index % 4 == 3 ? side : 0)}, {eye.x + 5, eye.y - 8}, 2, Shade(hair, -0.2f));
        if (index % 4 == 1) c.StrokeCircle(eye, 7.5f, 2, kInk);
    }
    // The bridge of the glasses. The eyes are 10 from the middle and the rings have radius 7.5, so
    // the gap between them runs from -2.5 to 2.5, exactly the length of this line.
    if (index % 4 == 1) c.Line({head.x - 2.5f, head.y + 1}, {head.x + 2.5f, head.y + 1}, 2, kInk);
    c.FillEllipse({head.x, head.y + 9}, 2.2f, 1.6f, Shade(skin, -0.25f));
    if (index % 2 == 0)
        Mouth(c, {head.x, head.y + 11}, 9, 2.5f, true, Color{160, 50, 50, 255});
    else
        c.FillEllipse({head.x, head.y + 18}, 6, 3, Color{170, 60, 60, 255});
    // Last, so the frame covers the cut edges of hair, shoulders and background.
    c.StrokeCircle(mid, r, 3, WithAlpha(kWhite, 0.9f));
    return sprite;
}

// --- felts ----------------------------------------------------------------------------------------

constexpr Rect kRim{14, 36, kFeltWidth - 28.f, kFeltHeight - 72.f};

// The dark surround and the wooden rim, the same for every tier.
Sprite FeltBase() {
    constexpr int w = kFeltWidth, h = kFeltHeight;
    Sprite s = MakeSprite("felt", w, h);
    Canvas c(s);
    Rect rim = kRim;
    // Half the width as corner radius makes the top and bottom of the table full half circles. The
    // cloth and the gold line repeat this shape with smaller radii.
    float rr = rim.w / 2;
    // Fills the whole sprite with opaque colour, so a felt has no transparent corners, unlike the
    // round pictures in this file.
    c.FillRect({0, 0, w, h}, Brush::Linear({0, 0}, {0, h}, Color{24, 26, 34, 255}, Color{10, 10, 14, 255}));
    c.FillRoundRect({rim.x + 2, rim.y + 8, rim.w, rim.h}, rr, Color{0, 0, 0, 110});  // shadow
    c.FillRoundRect(rim, rr,
                    Brush::Linear({0, rim.y}, {0, rim.y + rim.h}, Color{122, 72, 38, 255}, Color{70, 38, 20, 255}));
    // Grain only where the wood shows: the bands above and below the cloth, and the sides.
    c.Noise({rim.x, rim.y, rim.w, rr}, 0.12f, 11, 3);
    c.Noise({rim.x, rim.y + rim.h - rr, rim.w, rr}, 0.12f, 12, 3);
    // The side bands are 18 wide while the cloth begins 16 pixels in, so the cloth drawn later
    // covers the last two and no bare strip of wood is left between them.
    c.Noise({rim.x, rim.y + rr, 18, rim.h - 2 * rr}, 0.12f, 13, 3);
    c.Noise({rim.x + rim.w - 18, rim.y + rr, 18, rim.h - 2 * rr}, 0.12f, 14, 3);
    c.StrokeRoundRect({rim.x + 3, rim.y + 3, rim.w - 6, rim.h - 6}, rr - 3, 1.5f,
                      WithAlpha(Color{255, 220, 160, 255}, 0.4f));
    return s;
}

// Derived from the rim, so both move together: the cloth starts at x = 14 + 16 = 30 and y = 36 +
// 16 = 52, and is 60 narrower and 104 shorter than the felt.
constexpr Rect kCloth{kRim.x + 16, kRim.y + 16, kRim.w - 32, kRim.h - 32};

// The cloth's light and weave in grey: each tier tints it with its own colour, so the shading
// and the noise, the costly part, are drawn once for all five.
Sprite ClothShade() {
    Sprite s = MakeSprite("cloth", int(kCloth.w), int(kCloth.h));
    Canvas c(s);
    Rect local{0, 0, kCloth.w, kCloth.h};
    // The radius is the rim's less the inset of 16, which is again half the cloth's own width, so
    // the cloth's round ends share their centres with those of the rim.
    c.FillRoundRect(local, kRim.w / 2 - 16,
                    Brush::Radial(local.Center(), local.h * 0.62f, kWhite, Color{110, 110, 110, 255}));
    c.Noise(local, 0.07f, 101, 6);
    return s;
}

// Builds one tier from two pictures it only reads, so a caller can pass the same pair for each
// tier. The tier indexes kFelts unchecked; Felt tests the range first and Felts loops within it.
engine::SpritePtr DrawFelt(const Sprite& base, const Sprite& clothShade, int tier) {
    static constexpr std::array<Color, kTableCount> kFelts{
        {{28, 120, 60, 255}, {30, 86, 150, 255}, {150, 32, 40, 255}, {100, 40, 140, 255}, {170, 130, 40, 255}}};
    auto sprite = New("Tables/" + std::to_string(tier), kFeltWidth, kFeltHeight);
    // Replaces the new sprite's pixels with a copy of the base, which fits because both are
    // kFeltWidth by kFeltHeight. It must come before the drawing below, or it would wipe that out.
    sprite->pixels = base.pixels;
    Canvas c(*sprite);
    Color felt = kFelts[tier];
    float rr = kRim.w / 2;
    Rect cloth = kCloth;
    // The tint turns the grey shading into this tier's colour. The colour is lightened first
    // because the grey darkens the cloth away from its middle.
    c.DrawSprite(clothShade, cloth, {.tint = Shade(felt, 0.18f)});
    // Another 10 pixels in, so the radius drops from rr - 16 to rr - 26 and the line stays at an
    // even distance from the cloth's edge.
    c.StrokeRoundRect({cloth.x + 10, cloth.y + 10, cloth.w - 20, cloth.h - 20}, rr - 26, 2,
                      WithAlpha(internal::kGold, 0.55f));
    // A faint emblem in the middle of the cloth: a ring of the four suits.
    Vec2 centre = cloth.Center();
    c.StrokeCircle(centre, 54, 2, WithAlpha(internal::kGold, 0.35f));
    for (int suit = 0; suit < 4; ++suit) {
        // Puts the suits on the diagonals, a quarter turn apart. With y downwards, clubs land
        // about 21 pixels right of and below the centre, then come diamonds lower left, hearts
        // upper left and spades upper right.
        float a = kPi / 4 + suit * kPi / 2;
        internal::FillSuit(c, suit, {centre.x + 30 * std::cos(a), centre.y + 30 * std::sin(a)}, 20,
                           WithAlpha(Shade(felt, 0.5f), 0.45f));
    }
    return sprite;
}

// --- chips ----------------------------------------------------------------------------------------

std::string ChipLabel(int value) {
    // Shortens whole thousands only: 10000 becomes "10K", but 1500 stays "1500" because rounding
    // would show a wrong stake.
    if (value >= 1000 && value % 1000 == 0) return std::to_string(value / 1000) + "K";
    return std::to_string(value);
}

engine::SpritePtr DrawChip(int value) {
    struct Look {
        int value;
        Color base, stripe, text;
    };
    static constexpr std::array<Look, 6> kLooks{{{100, {30, 120, 220, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
                                                 {500, {140, 40, 170, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
                                                 {1000, {245, 200, 40, 255}, {255, 255, 255, 255}, {60, 40, 0, 255}},
                                                 {2000, {40, 150, 70, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
                                                 {5000, {215, 40, 45, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
                                                 {10000, {34, 34, 40, 255}, {232, 190, 80, 255}, {232, 190, 80, 255}}}};
    // The plain grey look stands unless a table entry matches, so a stake such as 250 still gets a
    // chip with its own number. `value` is set here only to fill the struct; the label and name
    // use the parameter.
    Look look{value, {120, 120, 130, 255}, kWhite, kWhite};
    for (const Look& l : kLooks)
        if (l.value == value) look = l;
    constexpr int s = kChipSize;
    auto sprite = New("Chips/" + std::to_string(value), s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    // The shadow is the chip's own circle moved down by 2, so once the chip is painted over it
    // only a thin crescent shows below.
    c.FillCircle({m.x, m.y + 2}, 46, Color{0, 0, 0, 90});
    c.FillCircle(m, 46, Brush::Radial({m.x - 14, m.y - 16}, 70, Shade(look.base, 0.2f), Shade(look.base, -0.3f)));
    // Edge stripes: six blocks around the rim.
    c.FillDistance(
        {0, 0, s, s},
        [=](Vec2 p) {
            Vec2 d = p - m;
            float r = std::sqrt(d.x * d.x + d.y * d.y);
            // Adding pi moves the angle from -pi..pi to 0..2 pi, since fmod on a negative angle
            // would give negative remainders and uneven stripes.
            float a = std::atan2(d.y, d.x) + kPi;
            float seg = 2 * kPi / 6;
            // Multiplying by r turns the angle into pixels, so the stripes keep the same width
            // from their inner to their outer end and don't widen like slices.
            float off = std::abs(std::fmod(a, seg) - seg / 2) * r;  // arc distance from a block's middle
            // Keeps radii 34 to 46 and 8 pixels to each side of a block's middle. At radius 40 a
            // sixth of the circle is about 42 pixels long, of which the stripe takes 16.
            return std::max(std::abs(r - 40) - 6, off - 8);
        },
        look.stripe);
    c.StrokeCircle(m, 46, 1.5f, Shade(look.base, -0.5f));
    // The inner disc has radius 31 and the stripes begin at 34, which leaves a narrow ring of the
    // base colour between them.
    c.FillCircle(m, 31, Brush::Radial({m.x - 8, m.y - 10}, 40, Shade(look.base, 0.3f), Shade(look.base, -0.1f)));
    c.StrokeCircle(m, 31, 2, WithAlpha(look.stripe, 0.9f));
    std::string label = ChipLabel(value);
    // "500" and "10K" get the larger size; a label of four or more characters, such as "1500",
    // gets the smaller one to fit the inner disc.
    int size = label.size() > 3 ? 22 : 26;
    c.DrawText(label, {0, 0, s, s},
               {.font = "dejavu-bold",
                .size = size,
                .color = look.text,
                .outline = 1,
                .outlineColor = WithAlpha(Shade(look.base, -0.6f), 0.8f)});
    return sprite;
}

// --- badges and stamps ----------------------------------------------------------------------------

engine::SpritePtr Pill(std::string name, const std::string& text, int w, int h, Color base, Color textColor) {
    auto sprite = New(std::move(name), w, h);
    Canvas c(*sprite);
    Rect r{1, 1, w - 2.f, h - 2.f};
    c.FillRoundRect(r, h / 2.f, Brush::Linear({0, 0}, {0, float(h)}, Shade(base, 0.3f), Shade(base, -0.25f)));
    c.StrokeRoundRect({2.5f, 2.5f, w - 5.f, h - 5.f}, h / 2.f - 2, 2, WithAlpha(kWhite, 0.85f));
    // Half the height is the largest text size, and the width allowed leaves out 0.3 h at each end
    // for the round caps. A pill of 120 by 40 asks for size 20 within 96 pixels; longer words get
    // a smaller size.
    int size = engine::paint::FitTextSize(text, "dejavu-bold", int(h * 0.5f), w - h * 0.6f);
    c.DrawText(text, {0, 0, float(w), float(h)},
               {.font = "dejavu-bold",
                .size = size,
                .color = textColor,
                .outline = 1,
                .outlineColor = WithAlpha(Shade(base, -0.6f), 0.7f)});
    return sprite;
}

// For short marks such as "x2". The text size is a fixed share of the disc, 26 for a disc of 64,
// and is not fitted to the width, so a longer text could run over the edge.
engine::SpritePtr Disc(std::string name, const std::string& text, int s, Color base) {
    auto sprite = New(std::move(name), s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    float r = s / 2.f - 2;
    c.FillCircle(m, r,
                 Brush::Radial({m.x - r * 0.3f, m.y - r * 0.35f}, r * 1.5f, Shade(base, 0.4f), Shade(base, -0.3f)));
    c.StrokeCircle(m, r - 2, 3, kWhite);
    c.DrawText(text, {0, 0, float(s), float(s)},
               {.font = "dejavu-bold",
                .size = int(s * 0.42f),
                .color = kWhite,
                .outline = 2,
                .outlineColor = Shade(base, -0.55f)});
    return sprite;
}

engine::SpritePtr DrawStar(std::string name, int s) {
    auto sprite = New(std::move(name), s, s);
    Canvas c(*sprite);
    std::array<Vec2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up because y grows downwards. Even points
        // are tips and odd points the notches between them.
        float a = -kPi / 2 + i * kPi / 5;
        float r = (i % 2 ? 0.21f : 0.48f) * s;
        // The centre sits a little below the middle because a star reaches further up than down.
        // At size 72 the top tip is at about y = 3.6 and the lower tips at about 66, so the
        // margins come out nearly even.
        pts[i] = {s / 2.f + r * std::cos(a), s * 0.53f + r * std::sin(a)};
    }
    c.FillPolygon(pts,
                  Brush::Radial({s * 0.45f, s * 0.4f}, s * 0.55f, Color{255, 240, 150, 255}, Color{220, 150, 20, 255}));
    // The last argument closes the line from the tenth point back to the first; the tick in
    // DrawCheck leaves it out and stays open.
    c.StrokePolyline(pts, 2, Color{150, 90, 10, 255}, true);
    return sprite;
}

engine::SpritePtr DrawCheck(std::string name, int s) {
    auto sprite = New(std::move(name), s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    c.FillCircle(m, s / 2.f - 2,
                 Brush::Radial({m.x - 8, m.y - 8}, s * 0.7f, Color{90, 210, 110, 255}, Color{20, 120, 50, 255}));
    c.StrokeCircle(m, s / 2.f - 4, 2.5f, kWhite);
    // Given as shares of the size so the tick scales with the disc. At 56 the corner is at about
    // 24.6,38.1 and the long arm ends at 40.9,19.6.
    std::array<Vec2, 3> tick{{{s * 0.28f, s * 0.52f}, {s * 0.44f, s * 0.68f}, {s * 0.73f, s * 0.35f}}};
    c.StrokePolyline(tick, s * 0.11f, kWhite);
    return sprite;
}

engine::SpritePtr DrawEye(std::string name) {
    constexpr int w = 64, h = 40;
    auto sprite = New(std::move(name), w, h);
    Canvas c(*sprite);
    Vec2 m{w / 2.f, h / 2.f};
    auto lens = [=](Vec2 p) {  // two circle arcs meeting at the corners of the eye
        // The overlap of two circles of radius 40 whose centres lie 26 below and 26 above the
        // middle. It reaches 40 - 26 = 14 up and down and about 30 to each side, which fits the 64
        // by 40 sprite.
        return std::max(sdf::Circle(p, {m.x, m.y + 26}, 40), sdf::Circle(p, {m.x, m.y - 26}, 40));
    };
    c.FillDistance({0, 0, w, h}, lens, kWhite);
    // Distance from the edge of the eye in either direction, less 1.5, so the outline is a band 3
    // pixels wide following the lids.
    c.FillDistance(
        {0, 0, w, h}, [=](Vec2 p) { return std::abs(lens(p)) - 1.5f; }, kInk);
    // Iris, pupil and highlight are stacked from large to small. The iris radius of 10 stays
    // within the 14 the lids leave at the middle, so it needs no clipping.
    c.FillCircle(m, 10, Brush::Radial(m, 10, Color{80, 150, 220, 255}, Color{20, 60, 120, 255}));
    c.FillCircle(m, 4.5f, kInk);
    c.FillCircle({m.x + 3, m.y - 3}, 2, kWhite);
    return sprite;
}

engine::SpritePtr DrawPreLeave(std::string name) {
    constexpr int s = 56;
    auto sprite = New(std::move(name), s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    c.FillCircle(m, s / 2.f - 2,
                 Brush::Radial({m.x - 6, m.y - 6}, s * 0.7f, Color{240, 110, 90, 255}, Color{170, 30, 30, 255}));
    c.StrokeCircle(m, s / 2.f - 4, 2, kWhite);
    // A door and an arrow leaving through it.
    std::array<Vec2, 4> door{{{33, 16}, {20, 16}, {20, 40}, {33, 40}}};
    // The door is an open line with its right side missing, and the arrow's shaft passes out
    // through that gap. These points are fixed for a size of 56.
    c.StrokePolyline(door, 3, kWhite);
    c.Line({26, 28}, {42, 28}, 3.5f, kWhite);
    std::array<Vec2, 3> head{{{44, 28}, {36, 21}, {36, 35}}};
    // The tip is at x = 44, while the head's base at 36 lies left of the shaft's end at 42, so
    // shaft and head overlap with no gap.
    c.FillPolygon(head, kWhite);
    return sprite;
}

engine::SpritePtr DrawStamp(std::string_view name) {
    struct Look {
        std::string_view name;
        const char* text;
        Color ink;
    };
    static constexpr std::array<Look, 3> kLooks{{{"imgWin", "WIN", {250, 196, 40, 255}},
                                                 {"imgLose", "LOSE", {150, 160, 175, 255}},
                                                 {"imgCatch", "CAUGHT", {235, 80, 40, 255}}}};
    const Look* look = nullptr;
    for (const Look& l : kLooks)
        if (l.name == name) look = &l;
    // An unknown name returns before a sprite is made, so callers get null and not an empty stamp.
    if (!look) return nullptr;
    constexpr int w = kStampSize.width, h = kStampSize.height;
    auto sprite = New(std::string(name), w, h);
    Canvas c(*sprite);
    Rect outer{3, 3, w - 6.f, h - 6.f};
    c.FillRoundRect(outer, 14, WithAlpha(Color{20, 16, 24, 255}, 0.55f));
    c.StrokeRoundRect(outer, 14, 4, look->ink);
    c.StrokeRoundRect({outer.x + 7, outer.y + 7, outer.w - 14, outer.h - 14}, 8, 1.5f, look->ink);
    // Tries size 44 and goes smaller if the word is wider than the stamp less 18 on each side,
    // which keeps a long word such as "CAUGHT" within the inner border.
    int size = engine::paint::FitTextSize(look->text, "dejavu-bold", 44, w - 36);
    c.DrawText(look->text, {0, 0, float(w), float(h)},
               {.font = "dejavu-bold",
                .size = size,
                .color = look->ink,
                .outline = 2,
                .outlineColor = Color{40, 20, 10, 220}});
    // Comes after the text and both borders, so the wear crosses them as well as the dark ground.
    c.Noise(outer, 0.12f, 7, 2);  // a little wear, as an inked stamp has
    return sprite;
}

// --- emojis ---------------------------------------------------------------------------------------

engine::SpritePtr DrawEmoji(std::string_view name) {
    // Only tells whether the name is in kEmojis; the branches below compare the name itself. A
    // name added to kEmojis without a branch of its own would get the shock face from the final
    // else.
    int which = -1;
    for (size_t i = 0; i < kEmojis.size(); ++i)
        if (kEmojis[i] == name) which = int(i);
    if (which < 0) return nullptr;
    constexpr int s = kEmojiSize;
    auto sprite = New("Emojis/" + std::string(name), s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    float r = s / 2.f - 3;
    Color face = name == "angry" ? Color{245, 120, 60, 255} : Color{255, 205, 60, 255};
    c.FillCircle(m, r, Brush::Radial({m.x - 14, m.y - 18}, r * 1.6f, Shade(face, 0.35f), Shade(face, -0.25f)));
    c.StrokeCircle(m, r, 2, Shade(face, -0.45f));
    Vec2 le{m.x - 15, m.y - 8}, re{m.x + 15, m.y - 8};
    // Captures by reference because it paints on the canvas; both eyes get the same radii, and
    // faces that treat the eyes differently draw them on their own.
    auto eyes = [&](float rx, float ry) {
        c.FillEllipse(le, rx, ry, kInk);
        c.FillEllipse(re, rx, ry, kInk);
    };
    // Borrows Mouth for a shut eye. With `up` false the circle's centre is 4 above the eye and its
    // upper part is kept, giving an arch from about 11 to 6 pixels above the eye's centre, as eyes
    // narrow in a laugh.
    auto closedEye = [&](Vec2 e, bool up) { Mouth(c, {e.x, e.y + (up ? 4.f : -4.f)}, 7, 3, up, kInk); };
    if (name == "smile") {
        eyes(4, 6);
        Mouth(c, {m.x, m.y + 4}, 20, 4, true, kInk);
    } else if (name == "laugh") {
        closedEye(le, false);
        closedEye(re, false);
        c.FillDistance(
            {0, 0, s, s},
            [=](Vec2 p) {
                return std::max(sdf::Circle(p, {m.x, m.y + 8}, 22), m.y + 10 - p.y);
            },
            Color{120, 30, 40, 255});
        c.FillDistance(
            {0, 0, s, s},
            [=](Vec2 p) {
                return std::max(sdf::Circle(p, {m.x, m.y + 8}, 22), p.y - (m.y + 16));
            },
            kWhite);
    } else if (name == "wink") {
        c.FillEllipse(le, 4, 6, kInk);
        closedEye(re, false);
        Mouth(c, {m.x + 3, m.y + 8}, 16, 4, true, kInk);
    } else if (name == "love") {
        // Suit 2 is the heart, so the eyes have the same shape as the hearts on the cards.
        for (Vec2 e : {le, re}) internal::FillSuit(c, 2, e, 22, Color{225, 30, 60, 255});
        Mouth(c, {m.x, m.y + 6}, 18, 4, true, kInk);
    } else if (name == "cool") {
        c.FillRoundRect({m.x - 32, m.y - 18, 28, 18}, 7, kInk);
        c.FillRoundRect({m.x + 4, m.y - 18, 28, 18}, 7, kInk);
        // The lenses end 4 pixels from the middle on each side, so a bridge from -6 to 6 runs into
        // both. The eyes are not drawn, as the lenses would cover them.
        c.Line({m.x - 6, m.y - 14}, {m.x + 6, m.y - 14}, 3, kInk);
        c.Line({m.x - 26, m.y - 14}, {m.x - 18, m.y - 14}, 2, WithAlpha(kWhite, 0.7f));
        Mouth(c, {m.x + 4, m.y + 10}, 14, 4, true, kInk);
    } else if (name == "cry") {
        eyes(4, 5);
        // A frown is the top of its circle, so the centre must sit low: at 30 below the middle
        // with radius 14 the mouth peaks 16 below the middle.
        Mouth(c, {m.x, m.y + 30}, 14, 4, false, kInk);
        c.FillEllipse({le.x - 2, le.y + 20}, 5, 10, Color{80, 170, 240, 230});
        c.FillEllipse({re.x + 2, re.y + 20}, 5, 10, Color{80, 170, 240, 230});
    } else if (name == "angry") {
        eyes(4, 5);
        // The outer end is 8 pixels higher than the inner one, and the next line mirrors it, so
        // the brows slope down towards the nose.
        c.Line({le.x - 10, le.y - 14}, {le.x + 6, le.y - 6}, 4, kInk);
        c.Line({re.x + 10, re.y - 14}, {re.x - 6, re.y - 6}, 4, kInk);
        Mouth(c, {m.x, m.y + 32}, 16, 4, false, kInk);
    } else {  // shock
        c.FillCircle(le, 7, kWhite);
        c.FillCircle(re, 7, kWhite);
        // After the white discs, which would otherwise hide the pupils. The small radius leaves a
        // wide white ring for a startled look.
        eyes(3.5f, 3.5f);
        c.FillEllipse({m.x, m.y + 20}, 9, 12, Color{110, 30, 40, 255});
    }
    return sprite;
}

}  // namespace

engine::SpritePtr Avatar(int index) {
    // The range is checked here because DrawAvatar takes any index: its tables wrap by remainder,
    // so an index past the end would quietly give an extra avatar.
    if (index < 0 || index >= kAvatarCount) return nullptr;
    return DrawAvatar(index);
}

engine::SpritePtr Felt(int tier) {
    if (tier < 0 || tier >= kTableCount) return nullptr;
    // Draws the base and the cloth shading anew for a single tier. When all tiers are wanted,
    // Felts does that costly part once.
    return DrawFelt(FeltBase(), ClothShade(), tier);
}

std::vector<engine::SpritePtr> Felts() {
    // Both stay local and are only read by DrawFelt, which copies the base pixels, so the finished
    // felts don't depend on them after the return.
    Sprite base = FeltBase(), cloth = ClothShade();
    std::vector<engine::SpritePtr> all;
    for (int tier = 0; tier < kTableCount; ++tier) all.push_back(DrawFelt(base, cloth, tier));
    return all;
}

engine::SpritePtr Chip(int value) {
    // Needs no range check, since DrawChip has a fallback look and does not return null.
    return DrawChip(value);
}

engine::SpritePtr Badge(std::string_view name) {
    std::string n(name);
    if (name == "imgBanker") return Pill(n, "BANKER", 120, 40, Color{230, 170, 30, 255}, Color{70, 35, 0, 255});
    if (name == "imgAuto") return Pill(n, "AUTO", 96, 40, Color{40, 160, 90, 255}, kWhite);
    if (name == "imgCheck") return DrawCheck(n, 56);
    if (name == "imgx2") return Disc(n, "x2", 64, Color{240, 130, 30, 255});
    if (name == "imgx3") return Disc(n, "x3", 64, Color{220, 50, 50, 255});
    if (name == "imgx5") return Disc(n, "x5", 64, Color{150, 50, 190, 255});
    if (name == "imgx8") return Disc(n, "x8", 64, Color{200, 150, 20, 255});
    if (name == "imgEyeIcon") return DrawEye(n);
    if (name == "imgStar") return DrawStar(n, 72);
    if (name == "ImgPreLeave") return DrawPreLeave(n);
    return nullptr;
}

engine::SpritePtr Stamp(std::string_view name) {
    return DrawStamp(name);
}

engine::SpritePtr RankBadge(int rank) {
    // The limit comes from kRankBadges, while the text comes from kText with its 14 entries. The
    // two lists must keep the same length, or a new rank would read past the end of the texts.
    if (rank < 0 || rank >= int(kRankBadges.size())) return nullptr;
    static constexpr std::array<const char*, 14> kText{"NOT BUU", "BUU 1", "BUU 2", "BUU 3", "BUU 4", "BUU 5", "BUU 6",
                                                       "BUU 7",   "BUU 8", "BUU 9", "BUGYI", "KALAR", "BOMB",  "BULAY"};
    // Rank 0 is grey and ranks 10 to 13 are gold. Ranks 1 to 9 move from teal to blue by (rank -
    // 1) / 8, which is 0 for rank 1, 0.5 for rank 5 and 1 for rank 9.
    Color base = rank == 0   ? Color{120, 124, 136, 255}
                 : rank < 10 ? Mix(Color{40, 140, 170, 255}, Color{40, 90, 200, 255}, (rank - 1) / 8.f)
                             : Color{225, 160, 25, 255};
    return Pill("imgRank" + std::to_string(rank), kText[rank], kRankBadgeSize.width, kRankBadgeSize.height, base,
                kWhite);
}

engine::SpritePtr Emoji(std::string_view name) {
    return DrawEmoji(name);
}

engine::SpritePtr CountdownRing() {
    constexpr int s = kRingSize;
    auto sprite = New("roundProgress", s, s);
    Canvas c(*sprite);
    Vec2 m{s / 2.f, s / 2.f};
    // The radius stops 6 short of the edge to leave room for the 8 pixel stroke. Only the ring is
    // painted, so its middle stays transparent.
    c.StrokeCircle(m, s / 2.f - 6, 8,
                   Brush::Linear({0, 0}, {0, s}, Color{170, 255, 120, 255}, Color{40, 200, 90, 255}));
    return sprite;
}

}  // namespace game::art
