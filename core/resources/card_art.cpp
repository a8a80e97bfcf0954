// The 52 faces, the two backs and the card pack. A face is built from a few stamps drawn once
// per card (the corner index and the pips), so the costly anti-aliased shapes are evaluated on
// small sprites and only copied onto the card.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/resources/art.h"
#include "core/resources/internal/suits.h"
#include "engine/paint/canvas.h"

namespace game::art {
namespace internal {

using engine::Vec2;
namespace sdf = engine::paint::sdf;

// Signed distance from p to the outline of a suit centred on c: negative inside, positive outside.
// The suit numbers follow kSuits. Overlapping primitives are joined by taking the smallest
// distance. Each shape stays within -0.5..0.5 on both axes, which FillSuit relies on when it
// limits painting to a square of side `size`.
float SuitDistance(int suit, Vec2 p, Vec2 c, float size) {
    // Shapes are written for a height of 1 around the origin; distances scale with the size.
    Vec2 u{(p.x - c.x) / size, (p.y - c.y) / size};
    // An unknown suit keeps this huge distance, so every point counts as far outside and nothing
    // is painted.
    float d = 1e9f;
    switch (suit) {
        case 0: {  // clubs: three leaves, a boss in the middle and a flared stem
            static constexpr std::array<Vec2, 3> stem{{{0, -0.05f}, {0.17f, 0.5f}, {-0.17f, 0.5f}}};
            // The leaves are 0.225 in radius but their centres lie about 0.26 from the origin, so
            // they leave a hole in the middle; the 0.14 circle closes it.
            d = std::min({sdf::Circle(u, {0, -0.265f}, 0.225f), sdf::Circle(u, {-0.255f, 0.06f}, 0.225f),
                          sdf::Circle(u, {0.255f, 0.06f}, 0.225f), sdf::Circle(u, {0, 0}, 0.14f),
                          sdf::Polygon(u, stem)});
            break;
        }
        case 1: {  // diamonds
            static constexpr std::array<Vec2, 4> diamond{{{0, -0.5f}, {0.38f, 0}, {0, 0.5f}, {-0.38f, 0}}};
            d = sdf::Polygon(u, diamond);
            break;
        }
        case 2: {  // hearts: two lobes and a point
            static constexpr std::array<Vec2, 3> point{{{-0.488f, -0.1f}, {0.488f, -0.1f}, {0, 0.47f}}};
            // Each lobe reaches x = 0.235 + 0.255 = 0.49, and the triangle's upper corners sit at
            // 0.488, so the sides run from the lobes to the tip without a visible step.
            d = std::min({sdf::Circle(u, {-0.235f, -0.2f}, 0.255f), sdf::Circle(u, {0.235f, -0.2f}, 0.255f),
                          sdf::Polygon(u, point)});
            break;
        }
        case 3: {  // spades: an upturned heart on a stem
            static constexpr std::array<Vec2, 3> point{{{-0.485f, 0.1f}, {0.485f, 0.1f}, {0, -0.5f}}};
            static constexpr std::array<Vec2, 3> stem{{{0, 0.05f}, {0.17f, 0.5f}, {-0.17f, 0.5f}}};
            d = std::min({sdf::Circle(u, {-0.235f, 0.13f}, 0.25f), sdf::Circle(u, {0.235f, 0.13f}, 0.25f),
                          sdf::Polygon(u, point), sdf::Polygon(u, stem)});
            break;
        }
        default:
            break;
    }
    // The shape was measured in units of its own height, so the result is scaled back to pixels.
    // Without this the edge smoothing would depend on the suit's size.
    return d * size;
}

void FillSuit(engine::paint::Canvas& canvas, int suit, Vec2 centre, float size, const engine::paint::Brush& brush) {
    // The square is exactly as large as the suit, so a caller painting on a small sprite must
    // leave its own margin around it.
    engine::Rect bounds{centre.x - size / 2, centre.y - size / 2, size, size};
    canvas.FillDistance(
        bounds, [=](Vec2 p) { return SuitDistance(suit, p, centre, size); }, brush);
}

}  // namespace internal

namespace {

using engine::Color;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using engine::paint::Brush;
using engine::paint::Canvas;
using engine::paint::Flip;
using engine::paint::MakeSprite;
using engine::paint::Mix;
using engine::paint::Shade;
using internal::FillSuit;
using internal::SuitColor;

// Indexed by rank - 1, so ranks run from 1 (ace) to 13 (king); callers must stay in that range, as
// there is no check at the lookups.
constexpr std::array<const char*, 13> kRankText{"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

Sprite SuitPip(int suit, float size, Color color) {
    // Rounding up and adding 2 leaves at least one clear pixel on each side for the softened edge.
    // A 28 pixel pip gets a 30 pixel sprite, centred on 15 and reaching from 1 to 29.
    int side = int(std::ceil(size)) + 2;
    Sprite s = MakeSprite("pip", side, side);
    Canvas c(s);
    FillSuit(c, suit, {side / 2.f, side / 2.f}, size, color);
    return s;
}

// Rank above a small pip; drawn once and laid at the top-left and, turned, at the bottom-right.
Sprite CornerIndex(int suit, int rank) {
    constexpr int kW = 38, kH = 76;
    Sprite s = MakeSprite("corner", kW, kH);
    Canvas c(s);
    std::string text = kRankText[rank - 1];
    // Starts from size 30 and fits the text to the 38 pixel width, which matters for "10", the
    // only rank with two characters.
    int size = engine::paint::FitTextSize(text, "dejavu-bold", 30, kW);
    c.DrawText(text, {0, 0, kW, 38}, {.font = "dejavu-bold", .size = size, .color = SuitColor(suit)});
    // Centred on y = 55 with height 24, the pip covers 43..67: below the 38 pixel text box and
    // inside the 76 pixel sprite.
    FillSuit(c, suit, {kW / 2.f, 55}, 24, SuitColor(suit));
    return s;
}

// Pip positions as (column 0..2, row 0..1) for the number cards.
struct Pip {
    // `col` is a whole number used as an index into the column table in CardFace; `row` is a
    // fraction of the way from the top row to the bottom row.
    float col, row;
};

// Lists the pips of ranks 2..10. The ace and the court cards are drawn another way and get an
// empty list here.
std::vector<Pip> PipLayout(int rank) {
    // Nine and ten have four pips in each outer column, so their rows are at 0, 1/3, 2/3 and 1.
    // The ten's two middle pips, at 1/6 and 5/6, fall halfway between neighbouring rows.
    constexpr float t = 1.f / 3, tt = 2.f / 3;
    switch (rank) {
        case 2:
            return {{1, 0}, {1, 1}};
        case 3:
            return {{1, 0}, {1, 0.5f}, {1, 1}};
        case 4:
            return {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        case 5:
            return {{0, 0}, {2, 0}, {1, 0.5f}, {0, 1}, {2, 1}};
        case 6:
            return {{0, 0}, {2, 0}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
        case 7:
            return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {0, 1}, {2, 1}};
        case 8:
            return {{0, 0}, {2, 0}, {1, 0.25f}, {0, 0.5f}, {2, 0.5f}, {1, 0.75f}, {0, 1}, {2, 1}};
        case 9:
            return {{0, 0}, {2, 0}, {0, t}, {2, t}, {1, 0.5f}, {0, tt}, {2, tt}, {0, 1}, {2, 1}};
        case 10:
            return {{0, 0}, {2, 0}, {1, 1.f / 6}, {0, t}, {2, t}, {0, tt}, {2, tt}, {1, 5.f / 6}, {0, 1}, {2, 1}};
        default:
            return {};
    }
}

// Half of a court figure (head and shoulders), drawn upright; the card shows it twice, turned.
Sprite CourtHalf(int suit, int rank, int w, int h) {
    // All measures are fractions of w and h, apart from a few line widths. CardFace passes 86 by
    // 100, which puts the head at (43, 48) with a radius of about 14.6. Later shapes cover earlier
    // ones, so the order of drawing is also the order of depth.
    Sprite s = MakeSprite("court", w, h);
    Canvas c(s);
    Color suitColor = SuitColor(suit);
    Color robe = Mix(suitColor, Color{255, 255, 255, 255}, 0.1f);
    Color skin{246, 214, 178, 255};
    Color hair = internal::IsRed(suit) ? Color{120, 70, 30, 255} : Color{50, 40, 35, 255};
    float cx = w / 2.f;
    float headY = h * 0.48f;
    float headR = w * 0.17f;

    // Must come before the robe and the face, which cover its middle and leave hair showing only
    // around them.
    if (rank == 12) c.FillEllipse({cx, headY + headR * 0.5f}, headR * 1.35f, headR * 1.6f, hair);  // long hair
    // Shoulders and robe, with a gold collar.
    std::array<Vec2, 4> robeShape{
        {{w * 0.1f, float(h)}, {w * 0.9f, float(h)}, {w * 0.74f, h * 0.7f}, {w * 0.26f, h * 0.7f}}};
    c.FillPolygon(robeShape, Brush::Linear({0, h * 0.7f}, {0, float(h)}, robe, Shade(suitColor, -0.25f)));
    c.Line({w * 0.3f, h * 0.72f}, {cx, h * 0.86f}, 3, internal::kGold);
    c.Line({w * 0.7f, h * 0.72f}, {cx, h * 0.86f}, 3, internal::kGold);
    FillSuit(c, suit, {cx, h * 0.93f}, w * 0.12f, internal::kGold);
    // Head.
    c.FillCircle({cx, headY}, headR, skin);
    c.FillCircle({cx - headR * 0.38f, headY - headR * 0.1f}, headR * 0.12f, Color{40, 30, 30, 255});
    c.FillCircle({cx + headR * 0.38f, headY - headR * 0.1f}, headR * 0.12f, Color{40, 30, 30, 255});
    // The mouth is a thin ring around the head's centre, cut by a horizontal line. The larger of
    // two distances is their intersection, so only the part more than a quarter radius below the
    // centre remains, as a smile.
    c.FillDistance(
        {cx - headR, headY, 2 * headR, headR},
        [=](Vec2 p) {
            float ring = std::abs(engine::paint::sdf::Circle(p, {cx, headY}, headR * 0.55f)) - 1.2f;
            return std::max(ring, headY + headR * 0.25f - p.y);
        },
        Color{196, 112, 100, 255});
    if (rank == 13) {  // king: beard and crown
        // The beard is a disc kept only below 0.62 of the head's radius, about where the mouth's
        // lowest edge lies, so the smile stays visible although the beard is painted later.
        c.FillDistance(
            {cx - headR, headY, 2 * headR, 2 * headR},
            [=](Vec2 p) {
                return std::max(engine::paint::sdf::Circle(p, {cx, headY + headR * 0.35f}, headR * 0.85f),
                                headY + headR * 0.62f - p.y);
            },
            hair);
        float top = headY - headR * 0.85f;
        // The first and last points are the base; between them three spikes alternate with two
        // notches. The middle spike is the tallest, at 1.25 radii above the base line.
        std::array<Vec2, 7> crown{{{cx - headR, top},
                                   {cx - headR * 1.05f, top - headR * 1.05f},
                                   {cx - headR * 0.5f, top - headR * 0.45f},
                                   {cx, top - headR * 1.25f},
                                   {cx + headR * 0.5f, top - headR * 0.45f},
                                   {cx + headR * 1.05f, top - headR * 1.05f},
                                   {cx + headR, top}}};
        c.FillPolygon(crown, internal::kGold);
        c.FillCircle({cx, top - headR * 0.2f}, headR * 0.16f, suitColor);
    } else if (rank == 12) {  // queen: tiara
        // A ring slightly wider than the head, kept only above the brow: here the cutting line
        // keeps smaller y values, the reverse of the mouth and the beard.
        c.FillDistance(
            {cx - headR, headY - headR * 1.6f, 2 * headR, headR},
            [=](Vec2 p) {
                return std::max(std::abs(engine::paint::sdf::Circle(p, {cx, headY}, headR * 1.05f)) - 2.f,
                                p.y - (headY - headR * 0.55f));
            },
            internal::kGold);
        // The middle bead sits at 1.15 radii above the head's centre and the outer two at 1.03, so
        // the row follows the curve of the tiara.
        for (int i = -1; i <= 1; ++i)
            c.FillCircle({cx + i * headR * 0.55f, headY - headR * (1.15f - 0.12f * std::abs(i))}, headR * 0.17f,
                         i == 0 ? suitColor : internal::kGold);
    } else {  // jack: a cap with a feather
        // An ellipse cut flat along its lower side to make the brim. This branch takes any rank
        // other than 12 and 13; CardFace calls with 11..13 only.
        c.FillDistance(
            {cx - headR * 1.3f, headY - headR * 1.6f, headR * 2.6f, headR * 1.2f},
            [=](Vec2 p) {
                return std::max(
                    engine::paint::sdf::Ellipse(p, {cx, headY - headR * 0.55f}, headR * 1.2f, headR * 0.75f),
                    p.y - (headY - headR * 0.45f));
            },
            suitColor);
        c.Line({cx + headR * 0.6f, headY - headR * 1.1f}, {cx + headR * 1.6f, headY - headR * 1.9f}, 3,
               internal::kGold);
    }
    // The letter and a small pip in the free corners of the half.
    c.DrawText(kRankText[rank - 1], {2, 0, w * 0.32f, h * 0.3f},
               {.font = "dejavu-bold", .size = int(h * 0.2f), .color = suitColor});
    FillSuit(c, suit, {w * 0.84f, h * 0.15f}, h * 0.15f, suitColor);
    return s;
}

// The blank card every face starts from, drawn once and copied.
const Sprite& BlankFace() {
    // Built on the first call and kept for the life of the program. Callers get a reference to the
    // shared sprite and must copy its pixels before drawing on them.
    static const Sprite blank = [] {
        constexpr int w = kCardWidth, h = kCardHeight;
        Sprite s = MakeSprite("blank", w, h);
        Canvas c(s);
        c.FillRoundRect({0, 0, float(w), float(h)}, 14,
                        Brush::Linear({0, 0}, {0, float(h)}, Color{255, 255, 255, 255}, Color{242, 238, 228, 255}));
        // The outline is inset by 1 and its radius is 13 instead of 14, which keeps its corners
        // concentric with those of the card.
        c.StrokeRoundRect({1, 1, w - 2.f, h - 2.f}, 13, 1.5f, Color{150, 150, 150, 255});
        return s;
    }();
    return blank;
}

void DrawBackPattern(Canvas& c, int w, int h, float k) {
    // k scales every measure, so the small back is the large one drawn small (and stays sharp).
    c.FillRoundRect({0, 0, float(w), float(h)}, 14 * k, Color{250, 250, 250, 255});
    c.StrokeRoundRect({0.75f, 0.75f, w - 1.5f, h - 1.5f}, 13 * k, 1.5f, Color{150, 150, 150, 255});
    float m = 8 * k;
    Rect inner{m, m, w - 2 * m, h - 2 * m};
    c.FillRoundRect(inner, 8 * k,
                    Brush::Radial(inner.Center(), h * 0.6f, Color{170, 30, 36, 255}, Color{92, 10, 16, 255}));
    // Line widths stop shrinking at a lower bound. On the small back k is 80 / 180 = 0.44, so the
    // half width is 0.8 * 0.6 = 0.48 pixel instead of 0.36, and the lattice does not fade away.
    float period = 16 * k, half = 0.8f * std::max(k, 0.6f);
    c.FillDistance(
        inner,
        [=](Vec2 p) {
            // Distance to the nearest of a set of parallel diagonal lines. `v` is folded into one
            // period, with negative remainders moved up, and measured from the middle of it. A
            // step across the lines changes x + y by 1.414 times its length, so 0.7071 turns the
            // difference back into pixels.
            auto band = [&](float v) {
                float f = std::fmod(v, period);
                if (f < 0) f += period;
                return std::abs(f - period / 2) * 0.7071f - half;
            };
            // The smaller value joins both line directions into a lattice. x - y can be negative;
            // adding a whole number of periods makes it positive without shifting the pattern.
            float lattice = std::min(band(p.x + p.y), band(p.x - p.y + 1000 * period));
            // The larger value clips the lattice to a rounded box a little inside the red panel.
            return std::max(lattice,
                            engine::paint::sdf::Box(
                                p, {inner.x + 4 * k, inner.y + 4 * k, inner.w - 8 * k, inner.h - 8 * k}, 5 * k));
        },
        Color{240, 200, 120, 90});
    c.StrokeRoundRect({inner.x + 3 * k, inner.y + 3 * k, inner.w - 6 * k, inner.h - 6 * k}, 6 * k,
                      2 * std::max(k, 0.75f), internal::kGold);
    Vec2 centre = inner.Center();
    // Painted over the lattice so that the spade stands on a plain disc.
    c.FillCircle(centre, 34 * k, Brush::Radial(centre, 34 * k, Color{130, 18, 24, 255}, Color{80, 8, 12, 255}));
    c.StrokeCircle(centre, 34 * k, 3 * std::max(k, 0.6f), internal::kGold);
    FillSuit(c, 3, centre, 38 * k, internal::kGold);
}

}  // namespace

std::string CardFaceName(int index) {
    // The test must come before the lookups: in C++ -1 % 13 is -1, which would read before the
    // start of the table. For a valid index, 26 gives suit 2 and rank text 0, "hearts_A".
    if (index < 0 || index >= 52) return {};
    return std::string(kSuits[index / 13]) + "_" + kRankText[index % 13];
}

engine::SpritePtr CardFace(int index) {
    if (index < 0 || index >= 52) return nullptr;
    int suit = index / 13, rank = index % 13 + 1;
    constexpr int w = kCardWidth, h = kCardHeight;
    auto sprite = std::make_shared<Sprite>(MakeSprite(CardFaceName(index), w, h));
    // Only the pixels are replaced, so the sprite keeps its own name. Both sprites have the card's
    // size, which this copy depends on.
    sprite->pixels = BlankFace().pixels;
    Canvas c(*sprite);
    Color color = SuitColor(suit);

    Sprite corner = CornerIndex(suit, rank);
    c.DrawSprite(corner, {4, 6, float(corner.width), float(corner.height)});
    // The same stamp with its margins mirrored: 180 - 4 - 38 = 138 and 252 - 6 - 76 = 170. Flipped
    // on both axes, it reads the same when the card is turned round.
    c.DrawSprite(corner,
                 {float(w - 4 - corner.width), float(h - 6 - corner.height), float(corner.width), float(corner.height)},
                 {.flip = Flip::Both});

    if (rank == 1) {
        Sprite pip = SuitPip(suit, 92, color);
        c.DrawSprite(pip, {w / 2.f - pip.width / 2.f, h / 2.f - pip.height / 2.f, float(pip.width), float(pip.height)});
        c.StrokeCircle({w / 2.f, h / 2.f}, 60, 1.5f, engine::paint::WithAlpha(color, 0.35f));
    } else if (rank <= 10) {
        // Ten pips need four rows plus two between them: a little smaller, on a taller grid.
        Sprite pip = SuitPip(suit, rank >= 9 ? 28 : 32, color);
        constexpr float colX[3] = {62, 90, 118};
        // Top and bottom add up to the card height (40 + 212 and 46 + 206 are both 252), and the
        // columns are centred on 90, so the grid is symmetric about the card's middle.
        float top = rank >= 9 ? 40 : 46, bottom = rank >= 9 ? 212 : 206;
        for (Pip p : PipLayout(rank)) {
            // For a ten, the second pip of the left column has x = 62 - 15 = 47 and y = 40 + 172 /
            // 3 - 15 = 82.3. Rounding to 82 keeps the stamp on whole pixels, so its edges are not
            // blurred by resampling.
            float x = colX[int(p.col)] - pip.width / 2.f;
            float y = top + (bottom - top) * p.row - pip.height / 2.f;
            // Pips below the middle are upside down, as on a printed deck.
            c.DrawSprite(pip, {std::round(x), std::round(y), float(pip.width), float(pip.height)},
                         {.flip = p.row > 0.5f ? Flip::Both : Flip::None});
        }
    } else {
        Rect frame{44, 22, 92, 208};
        c.FillRoundRect(frame, 6, engine::paint::Mix(color, Color{255, 255, 255, 255}, 0.88f));
        // The frame is 92 by 208, so a half is 86 by 100. The halves cover y 25..125 and 127..227,
        // leaving 3 pixels to the frame at each end and a gap for the dividing line at 126, the
        // middle of the card.
        Sprite half = CourtHalf(suit, rank, int(frame.w) - 6, int(frame.h / 2) - 4);
        c.DrawSprite(half, {frame.x + 3, frame.y + 3, float(half.width), float(half.height)});
        c.DrawSprite(half, {frame.x + 3, frame.y + frame.h / 2 + 1, float(half.width), float(half.height)},
                     {.flip = Flip::Both});
        c.Line({frame.x + 4, frame.y + frame.h / 2}, {frame.x + frame.w - 4, frame.y + frame.h / 2}, 1.5f, color);
        c.StrokeRoundRect(frame, 6, 2, color);
    }
    return sprite;
}

engine::SpritePtr CardBack(bool small) {
    int w = small ? kSmallCardWidth : kCardWidth, h = small ? kSmallCardHeight : kCardHeight;
    auto sprite = std::make_shared<Sprite>(MakeSprite(small ? "cardCoverSmall" : "cardCover", w, h));
    Canvas c(*sprite);
    // One factor serves both axes because the two sizes have the same proportions: 80 / 180 and
    // 112 / 252 are both 0.444.
    DrawBackPattern(c, w, h, float(w) / kCardWidth);
    return sprite;
}

engine::SpritePtr CardPack() {
    engine::SpritePtr back = CardBack(true);
    constexpr int kLayers = kPackLayers, kStep = kPackStep;
    auto sprite = std::make_shared<Sprite>(MakeSprite("cardPack", kCardPackSize.width, kCardPackSize.height));
    Canvas c(*sprite);
    // Runs from the deepest card to the front one, so five backs are drawn: four tinted grey at
    // offsets 8, 6, 4 and 2, then an untinted one at 0. The deepest ends at 80 + 8 = 88 by 112 + 8
    // = 120, exactly the sprite's size.
    for (int i = kLayers; i >= 0; --i) {
        float o = float(i * kStep);
        c.DrawSprite(*back, {o, o, float(back->width), float(back->height)},
                     {.tint = i ? Color{200, 200, 200, 255} : Color{255, 255, 255, 255}});
    }
    return sprite;
}

}  // namespace game::art
