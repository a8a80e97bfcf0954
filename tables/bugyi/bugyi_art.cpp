// Verdict badges, the info panel and the ten table looks.
#include "tables/bugyi/bugyi_art.h"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "core/resources/art.h"
#include "engine/paint/art_cache.h"
#include "engine/paint/canvas.h"
#include "engine/scene/resources.h"
#include "tables/bugyi/bugyi_rules.h"

namespace game::bugyi {
namespace art {
namespace {

using engine::Color;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using engine::paint::Brush;
using engine::paint::Canvas;
using engine::paint::Mix;
using engine::paint::Shade;
using engine::paint::WithAlpha;
namespace sdf = engine::paint::sdf;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGold{232, 190, 80, 255};
constexpr Color kInk{24, 20, 30, 255};
constexpr float kPi = std::numbers::pi_v<float>;

// The name given here is the same path the picture is registered under in RegisterBuGyiArt(); keep
// the two in step.
std::shared_ptr<Sprite> New(std::string name, int w, int h) {
    return std::make_shared<Sprite>(engine::paint::MakeSprite(std::move(name), w, h));
}

// --- verdict badges -------------------------------------------------------------------------------

struct Verdict {
    // Both texts point at string literals, so a Verdict can be copied and returned freely without
    // owning them.
    const char* text;
    const char* caption;
    Color base;
};

// Expects a rank of 0 to 13, which VerdictBadge() checks first; a higher one would index past the
// end of kSpecial. The ranks fall into three groups: 0 for no bu, 1 to 9 for the last digit of the
// pair, and 10 to 13 for the special hands.
Verdict VerdictOf(int rank) {
    if (rank == 0) return {"NOT BUU", "no three make ten", {110, 114, 128, 255}};
    if (rank <= 9) {
        static constexpr std::array<const char*, 9> kText{"BUU 1", "BUU 2", "BUU 3", "BUU 4", "BUU 5",
                                                          "BUU 6", "BUU 7", "BUU 8", "BUU 9"};
        // The colour runs from teal at rank 1 (0) through the halfway mix at rank 5 (0.5) to blue
        // at rank 9 (1). The divisor is a float because integer division would give 0 for every
        // rank but 9.
        return {kText[rank - 1], "bu and a pair",
                Mix(Color{40, 150, 170, 255}, Color{50, 70, 210, 255}, (rank - 1) / 8.f)};
    }
    static constexpr std::array<Verdict, 4> kSpecial{{{"BUGYI", "the pair makes ten too", {230, 160, 20, 255}},
                                                      {"KALAR", "five picture cards", {200, 70, 40, 255}},
                                                      {"BOMB", "four of a kind", {180, 30, 60, 255}},
                                                      {"BULAY", "five small cards", {130, 60, 190, 255}}}};
    // Rank 10 is the first entry, so the order of this array must follow the rank numbers.
    return kSpecial[rank - 10];
}

engine::SpritePtr DrawVerdict(int rank) {
    const Verdict v = VerdictOf(rank);
    constexpr int w = kVerdictWidth, h = kVerdictHeight;
    auto sprite = New("BuGyi/Verdict/" + std::string(kVerdictBadges[rank]), w, h);
    Canvas c(*sprite);
    // A ribbon with folded ends behind a rounded plate.
    for (float side : {-1.f, 1.f}) {
        // The left tail runs from x = 4 to 60 and the right one mirrors it. The plate starts at x
        // = 30 and is painted later, so it hides the inner ends. The fifth point pulls the outer
        // edge in by 16 pixels, to x = 20 on the left, which cuts the ribbon's notch at mid
        // height.
        float x0 = side < 0 ? 4.f : w - 4.f, x1 = side < 0 ? 60.f : w - 60.f;
        std::array<Vec2, 5> tail{{{x0, 34}, {x1, 34}, {x1, 100}, {x0, 100}, {x0 + side * -16, 67}}};
        c.FillPolygon(tail, Shade(v.base, -0.35f));
    }
    Rect plate{30, 14, w - 60.f, h - 28.f};
    // The shadow is the plate's own shape moved by 2 and 5 pixels, and has to be painted before
    // the plate so that only its lower right edge shows.
    c.FillRoundRect({plate.x + 2, plate.y + 5, plate.w, plate.h}, 22, Color{0, 0, 0, 90});
    c.FillRoundRect(plate, 22,
                    Brush::Linear({0, plate.y}, {0, plate.y + plate.h}, Shade(v.base, 0.35f), Shade(v.base, -0.3f)));
    c.StrokeRoundRect({plate.x + 4, plate.y + 4, plate.w - 8, plate.h - 8}, 18, 2.5f, WithAlpha(kWhite, 0.85f));
    if (rank >= 10) {
        // The special hands get a gold edge and two small stars.
        c.StrokeRoundRect(plate, 22, 3, kGold);
        for (float x : {plate.x + 26, plate.x + plate.w - 26}) {
            std::array<Vec2, 10> star;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart, alternating between radius 12 and 5, make a
                // five-pointed star. The start at -90 degrees puts the first tip straight up,
                // because y grows downwards.
                float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 5.f : 12.f;
                star[i] = {x + r * std::cos(a), plate.y + plate.h / 2 + r * std::sin(a)};
            }
            c.FillPolygon(star, Color{255, 236, 150, 255});
        }
    }
    // The width allowed is 300 - 70 = 230 pixels, so the longer titles do not run into the plate's
    // border.
    int size = engine::paint::FitTextSize(v.text, "dejavu-bold", 46, plate.w - 70);
    c.DrawText(
        v.text, {plate.x, plate.y - 6, plate.w, plate.h},
        {.font = "dejavu-bold", .size = size, .color = kWhite, .outline = 2, .outlineColor = Shade(v.base, -0.6f)});
    // The caption has a 24-pixel strip that ends 10 pixels above the plate's bottom edge; the
    // title's box is raised by 6 to make room for it.
    c.DrawText(v.caption, {plate.x, plate.y + plate.h - 34, plate.w, 24},
               {.font = "dejavu", .size = 17, .color = WithAlpha(kWhite, 0.9f)});
    return sprite;
}

// --- info panel -----------------------------------------------------------------------------------

engine::SpritePtr DrawInfo() {
    constexpr int w = kInfoWidth, h = kInfoHeight;
    auto sprite = New("BuGyi/infoPanel", w, h);
    Canvas c(*sprite);
    Rect frame{4, 4, w - 8.f, h - 8.f};
    c.FillRoundRect(frame, 28, Brush::Linear({0, 0}, {0, float(h)}, Color{40, 30, 60, 250}, Color{18, 14, 30, 250}));
    c.StrokeRoundRect(frame, 28, 4, kGold);
    c.StrokeRoundRect({frame.x + 10, frame.y + 10, frame.w - 20, frame.h - 20}, 20, 1.5f, WithAlpha(kGold, 0.5f));
    c.DrawText("BuGyi hands", {0, 24, float(w), 56},
               {.font = "dejavu-bold", .size = 38, .color = kGold, .outline = 2, .outlineColor = kInk});
    c.DrawText("Five cards each. Three that add up to a multiple of ten are a bu;", {0, 82, float(w), 24},
               {.font = "dejavu", .size = 17, .color = kWhite});
    c.DrawText("the other two score their last digit. 10, J, Q and K count ten.", {0, 106, float(w), 24},
               {.font = "dejavu", .size = 17, .color = kWhite});
    // The hands from the strongest down, each with the badge its seat shows.
    struct Row {
        // Selects the badge only; the text is free, so the row with rank 1 can explain how equal
        // hands are settled.
        int rank;
        const char* text;
    };
    static constexpr std::array<Row, 7> kRows{{{13, "Bulay: all five together worth ten or less"},
                                               {12, "Bomb: four cards of one rank"},
                                               {11, "Kalar: five picture cards"},
                                               {10, "BuGyi: a bu, and the pair makes ten"},
                                               {9, "Buu 9 down to Buu 1: a bu, and the pair's last digit"},
                                               {1, "Equal hands: the higher card of the pair wins"},
                                               {0, "Not buu: no three cards make ten"}}};
    // Seven rows of 90 pixels take y from 150 to 780, and the closing note then fills 786 to 814
    // of the panel's 820. One more row would push the note off the picture, so the height or the
    // step must change with the list.
    float y = 150;
    for (const Row& row : kRows) {
        c.FillRoundRect({28, y, w - 56.f, 78}, 16, WithAlpha(kWhite, 0.07f));
        // A badge that cannot be found is left out and the row keeps its text, which starts at x =
        // 200 either way, so the rows stay aligned.
        if (engine::SpritePtr badge = game::art::RankBadge(row.rank))
            c.DrawSprite(*badge, {40, y + 17, float(badge->width), float(badge->height)});
        c.DrawText(row.text, {200, y, w - 232.f, 78},
                   {.font = "dejavu", .size = 18, .color = kWhite, .hAlign = engine::HAlign::Left});
        y += 90;
    }
    c.DrawText("The x2, x3, x5 or x8 badge beside a hand is its multiplier.", {0, y + 6, float(w), 28},
               {.font = "dejavu", .size = 17, .color = WithAlpha(kGold, 0.95f)});
    return sprite;
}

// --- the selection panel's cover ------------------------------------------------------------------

engine::SpritePtr DrawCover() {
    constexpr int w = kCoverWidth, h = kCoverHeight;
    auto sprite = New("BuGyi/cardCover", w, h);
    Canvas c(*sprite);
    Rect r{2, 2, w - 4.f, h - 4.f};
    Color base{130, 24, 40, 255};
    c.FillRoundRect({r.x + 2, r.y + 6, r.w, r.h}, 18, Color{0, 0, 0, 110});
    c.FillRoundRect(r, 18, Brush::Linear({0, 0}, {0, float(h)}, Shade(base, 0.25f), Shade(base, -0.3f)));
    c.StrokeRoundRect({r.x + 8, r.y + 8, r.w - 16, r.h - 16}, 12, 3, kWhite);
    // A lattice of diamonds, as on a card back, inside the white frame.
    Rect inner{r.x + 18, r.y + 18, r.w - 36, r.h - 36};
    // The function gives a signed distance, and points at or below zero are painted. Taking the
    // larger of two distances keeps only what lies in both shapes, so the lattice ends at the
    // rounded inner frame.
    c.FillDistance(
        inner,
        [=](Vec2 p) {
            // Folds the two diagonals x + y and x - y into cells of 28 and measures how far the
            // point is from the cell's middle. In the middle d is 0 and 9 - d is positive, so the
            // base shows through; at a cell corner d is 28 and the tint is painted. Adding 1000
            // keeps the arguments positive, as fmod keeps the sign of its input and x - y falls to
            // about -160 here.
            float d =
                std::abs(std::fmod(p.x + p.y + 1000, 28.f) - 14) + std::abs(std::fmod(p.x - p.y + 1000, 28.f) - 14);
            return std::max(sdf::Box(p, inner, 8), 9 - d);
        },
        WithAlpha(Shade(base, 0.45f), 0.6f));
    // The dark pill lies over the lattice and under the text, so the gold letters stay readable
    // against the pattern.
    c.FillRoundRect({w / 2.f - 120, h / 2.f - 30, 240, 60}, 30, WithAlpha(kInk, 0.55f));
    c.DrawText("<< DRAG >>", {w / 2.f - 120, h / 2.f - 30, 240, 60},
               {.font = "dejavu-bold", .size = 28, .color = kGold, .outline = 1, .outlineColor = kInk});
    return sprite;
}

// --- table looks ----------------------------------------------------------------------------------

struct Look {
    Color cloth;
    Color rim;
    int pattern;  // 0 plain, 1 stripes, 2 diamonds, 3 rings, 4 dots
};

// The position in this list is the look's number and part of its registered path, so reordering
// entries changes which table gets which look. A list shorter than kTableLooks would still compile
// and leave zeroed, fully transparent looks at the end.
constexpr std::array<Look, kTableLooks> kLooks{{
    {{28, 120, 60, 255}, {122, 72, 38, 255}, 0},
    {{30, 86, 150, 255}, {70, 50, 40, 255}, 1},
    {{150, 32, 40, 255}, {40, 30, 26, 255}, 2},
    {{100, 40, 140, 255}, {150, 120, 60, 255}, 3},
    {{170, 130, 40, 255}, {90, 50, 20, 255}, 4},
    {{20, 110, 120, 255}, {200, 200, 210, 255}, 1},
    {{40, 40, 48, 255}, {190, 150, 60, 255}, 2},
    {{190, 80, 30, 255}, {60, 40, 30, 255}, 3},
    {{60, 130, 40, 255}, {30, 30, 34, 255}, 4},
    {{130, 20, 80, 255}, {210, 170, 90, 255}, 0},
}};

// Returns 1 where the pattern's ink goes and 0 elsewhere; each pattern paints about half of its
// period, except the dots.
float PatternShade(int pattern, Vec2 p, Vec2 centre) {
    switch (pattern) {
        case 1:
            // Slanted stripes 13 pixels wide with gaps of 13: for each 2 pixels down, a stripe
            // moves 1 pixel to the left.
            return std::fmod(p.x + p.y * 0.5f + 1000, 26.f) < 13 ? 1 : 0;
        case 2:
            // The sum of the two offsets is constant along a diamond, so this gives nested
            // diamonds around the centre in bands of 17 pixels.
            return std::fmod(std::abs(p.x - centre.x) + std::abs(p.y - centre.y), 34.f) < 17 ? 1 : 0;
        case 3: {
            Vec2 d = p - centre;
            // Bands by true distance from the centre: 40 pixels out leaves 10 and is painted, 50
            // leaves 20 and is not.
            return std::fmod(std::sqrt(d.x * d.x + d.y * d.y), 30.f) < 15 ? 1 : 0;
        }
        case 4: {
            // Measures from the middle of a 24-pixel cell, so each cell holds one dot of radius 4.
            // Points on the cloth have positive coordinates, so no offset is needed before fmod.
            float fx = std::fmod(p.x, 24.f) - 12, fy = std::fmod(p.y, 24.f) - 12;
            return fx * fx + fy * fy < 16 ? 1 : 0;
        }
        default:
            return 0;
    }
}

engine::SpritePtr DrawLook(int index) {
    // No range check here; TableLook() makes it before calling.
    const Look& look = kLooks[index];
    constexpr int w = kLookWidth, h = kLookHeight;
    auto sprite = New("BuGyi/Tables/" + std::to_string(index), w, h);
    Canvas c(*sprite);
    Rect rim{6, 6, w - 12.f, h - 12.f};
    // Half the width as corner radius turns both short ends into half circles. Each inner outline
    // reduces the radius by its own inset (3, 16, 24), so the curves stay parallel; change an
    // inset and its radius together.
    float rr = rim.w / 2;
    c.FillRoundRect({rim.x + 2, rim.y + 6, rim.w, rim.h}, rr, Color{0, 0, 0, 100});
    c.FillRoundRect(rim, rr,
                    Brush::Linear({0, rim.y}, {0, rim.y + rim.h}, Shade(look.rim, 0.2f), Shade(look.rim, -0.3f)));
    c.StrokeRoundRect({rim.x + 3, rim.y + 3, rim.w - 6, rim.h - 6}, rr - 3, 1.5f, WithAlpha(kWhite, 0.35f));
    Rect cloth{rim.x + 16, rim.y + 16, rim.w - 32, rim.h - 32};
    Vec2 centre = cloth.Center();
    c.FillRoundRect(cloth, rr - 16,
                    Brush::Radial(centre, cloth.h * 0.6f, Shade(look.cloth, 0.25f), Shade(look.cloth, -0.35f)));
    if (look.pattern != 0) {
        Color ink = WithAlpha(Shade(look.cloth, 0.35f), 0.18f);
        float radius = rr - 16;
        c.FillDistance(
            cloth,
            [=](Vec2 p) {
                float inside = sdf::Box(p, cloth, radius);
                // Off the pattern the distance is raised to at least 1, which counts as outside
                // and gets no ink. On the pattern the cloth's own distance is kept, so the marks
                // stop at its rounded edge.
                return PatternShade(look.pattern, p, centre) > 0 ? inside : std::max(inside, 1.f);
            },
            ink);
    }
    c.StrokeRoundRect({cloth.x + 8, cloth.y + 8, cloth.w - 16, cloth.h - 16}, rr - 24, 1.5f, WithAlpha(kGold, 0.5f));
    c.StrokeEllipse(centre, 70, 44, 2, WithAlpha(kGold, 0.35f));
    c.DrawText("BUGYI", {centre.x - 70, centre.y - 20, 140, 40},
               {.font = "dejavu-bold", .size = 26, .color = WithAlpha(Shade(look.cloth, 0.5f), 0.5f)});
    return sprite;
}

}  // namespace

// Guards the table lookups in DrawVerdict() and VerdictOf(). Each call paints a new sprite;
// keeping the result is left to the registration below.
engine::SpritePtr VerdictBadge(int rank) {
    if (rank < 0 || rank >= kRankCount) return nullptr;
    return DrawVerdict(rank);
}

engine::SpritePtr InfoPanel() {
    return DrawInfo();
}

engine::SpritePtr Cover() {
    return DrawCover();
}

engine::SpritePtr TableLook(int index) {
    if (index < 0 || index >= kTableLooks) return nullptr;
    return DrawLook(index);
}

}  // namespace art

namespace {
// A picture drawn on its first use (or read from the art cache) under its path: the table's art is
// installed with the program, and most sessions never open a BuGyi table.
template <class Draw>
engine::SpritePtr OnFirstUse(std::string path, int w, int h, Draw draw) {
    // The drawing function is moved into the callback because it runs later, after this call has
    // returned. The callback must give a Sprite by value, so the drawn picture is copied, and a
    // null result becomes an empty Sprite.
    return engine::paint::DrawnOnFirstUse(std::move(path), w, h, [draw = std::move(draw)] {
        engine::SpritePtr drawn = draw();
        return drawn ? engine::Sprite(*drawn) : engine::Sprite{};
    });
}
}  // namespace

void RegisterBuGyiArt() {
    // The info panel is registered last, so finding it means an earlier call got through the whole
    // list. Keep it last, or this test could skip pictures that are still to be registered.
    if (engine::Resources::Find<engine::SpritePtr>("BuGyi/infoPanel")) return;
    using namespace art;
    for (int rank = 0; rank < kRankCount; ++rank) {
        const std::string path = "BuGyi/Verdict/" + std::string(kVerdictBadges[rank]);
        // The rank is captured by value, since the loop variable is gone when the picture is first
        // asked for. The size passed here must match the canvas DrawVerdict() paints.
        engine::Resources::Register(
            path, OnFirstUse(path, kVerdictWidth, kVerdictHeight, [rank] { return VerdictBadge(rank); }));
    }
    for (int i = 0; i < kTableLooks; ++i) {
        const std::string path = "BuGyi/Tables/" + std::to_string(i);
        engine::Resources::Register(path, OnFirstUse(path, kLookWidth, kLookHeight, [i] { return TableLook(i); }));
    }
    engine::Resources::Register("BuGyi/cardCover", OnFirstUse("BuGyi/cardCover", kCoverWidth, kCoverHeight, Cover));
    engine::Resources::Register("BuGyi/infoPanel", OnFirstUse("BuGyi/infoPanel", kInfoWidth, kInfoHeight, InfoPanel));
}

}  // namespace game::bugyi
