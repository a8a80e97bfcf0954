/*
 * Paints the slot machine's pictures on canvases and registers them as sprites under "Slot/..."
 * paths. RegisterSlotArt is the entry point and calls SymbolArt for the tiles. Symbol tiles and
 * pay lines are painted on every call because they follow the data passed in, while the win frame
 * and the group that begins with the background are skipped once registered. Each picture follows
 * the same order: make the sprite, draw through a canvas bound to it, then move it into a shared
 * pointer.
 */
#include "slot/slot_art.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/paint/canvas.h"
#include "engine/scene/resources.h"
#include "text/number_format.h"

namespace game::slot {

namespace {
using engine::Color;
using engine::Vec2;
using engine::paint::Brush;
using engine::paint::Canvas;

constexpr int kPic = 150;
constexpr Color kGold{0xF2, 0xC1, 0x4E, 0xFF};
constexpr Color kGoldDark{0xB8, 0x7A, 0x1C, 0xFF};

// Takes the sprite over by move. The canvas draws into the local sprite, so a caller shares it
// after the last drawing call.
engine::SpritePtr Share(engine::Sprite s) {
    return std::make_shared<engine::Sprite>(std::move(s));
}

void Put(const std::string& path, engine::SpritePtr sprite) {
    engine::Resources::Register(path, std::move(sprite));
}

// Draws a round fruit on the 150 x 150 tile. Stalk and leaf hang on the top edge at 82 - r, so
// they follow the size: r = 44 starts the stalk at y = 38 and centres the leaf at y = 26.
void Fruit(Canvas& c, Color light, Color dark, float r) {
    c.FillCircle({75, 82}, r, Brush::Radial({60, 66}, r * 1.6f, light, dark));
    c.FillEllipse({62, 66}, r * 0.25f, r * 0.16f, Color{255, 255, 255, 90});
    c.Line({75, 82 - r}, {82, 82 - r - 16}, 5, Color{0x5A, 0x3A, 0x10, 0xFF});
    c.FillEllipse({94, 82 - r - 12}, 14, 7, Color{0x3C, 0xA0, 0x3C, 0xFF});
}

// Returns 2 * points corners that alternate between the outer and the inner radius. The quarter
// turn taken off puts the first tip at the top, as y grows downwards: for the star tile, with
// centre (75, 78) and outer radius 62, it lies at (75, 16), and the next corner follows 36 degrees
// on.
std::vector<Vec2> Star(Vec2 centre, float outer, float inner, int points) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / float(points) - std::numbers::pi_v<float> / 2;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return v;
}

const Color kLineColours[] = {
    {0xFF, 0x3B, 0x30, 0xFF}, {0x34, 0xC7, 0x59, 0xFF}, {0x00, 0x7A, 0xFF, 0xFF}, {0xFF, 0x95, 0x00, 0xFF},
    {0xAF, 0x52, 0xDE, 0xFF}, {0x5A, 0xC8, 0xFA, 0xFF}, {0xFF, 0x2D, 0x55, 0xFF}, {0xFF, 0xCC, 0x00, 0xFF},
    {0x64, 0xD2, 0xFF, 0xFF}, {0x30, 0xD1, 0x58, 0xFF},
};
}  // namespace

// The name alone picks the drawing; the id goes into the sprite's name. The pale rounded tile is
// painted first for every symbol, and the branch draws over it.
engine::SpritePtr SymbolArt(const std::string& name, int id) {
    engine::Sprite s = engine::paint::MakeSprite("Slot/sym_" + std::to_string(id), kPic, kPic);
    Canvas c(s);
    c.FillRoundRect({4, 4, 142, 142}, 18,
                    Brush::Linear({0, 0}, {0, 150}, Color{0xFD, 0xF8, 0xEC, 0xFF}, Color{0xE2, 0xD6, 0xBC, 0xFF}));
    using TS = engine::paint::TextStyle;
    if (name == "seven") {
        c.DrawText("7", {0, 0, 150, 150},
                   TS{.font = "dejavu-bold",
                      .size = 118,
                      .color = {0xE0, 0x1A, 0x1A, 0xFF},
                      .outline = 4,
                      .outlineColor = kGoldDark});
    } else if (name == "bar") {
        c.FillRoundRect({18, 50, 114, 50}, 8, Color{0x1A, 0x1A, 0x1A, 0xFF});
        c.DrawText("BAR", {18, 50, 114, 50}, TS{.font = "dejavu-bold", .size = 34, .color = kGold});
    } else if (name == "bell") {
        std::vector<Vec2> bell{{75, 22}, {98, 36}, {104, 76}, {122, 108}, {28, 108}, {46, 76}, {52, 36}};
        c.FillPolygon(bell, Brush::Linear({30, 0}, {120, 0}, Color{0xFF, 0xE0, 0x50, 0xFF}, kGoldDark));
        // The clapper comes after the body because it overlaps the lower rim: it reaches from y =
        // 104 to 128 and the rim is at 108.
        c.FillCircle({75, 116}, 12, kGoldDark);
    } else if (name == "melon") {
        c.FillEllipse({75, 80}, 56, 44,
                      Brush::Radial({60, 64}, 80, Color{0x7E, 0xD9, 0x57, 0xFF}, Color{0x1E, 0x6B, 0x2A, 0xFF}));
        // The stripes spread towards the bottom to suggest a round melon: i = 2 runs from x = 111
        // at the top to x = 119, and i = 0 stays upright.
        for (int i = -2; i <= 2; ++i)
            c.Line({75.f + i * 18, 40}, {75.f + i * 22, 120}, 4, Color{0x16, 0x50, 0x20, 160});
    } else if (name == "plum") {
        Fruit(c, Color{0xC0, 0x6B, 0xE8, 0xFF}, Color{0x4B, 0x12, 0x6E, 0xFF}, 44);
    } else if (name == "orange") {
        Fruit(c, Color{0xFF, 0xC0, 0x50, 0xFF}, Color{0xE0, 0x60, 0x00, 0xFF}, 46);
    } else if (name == "lemon") {
        c.FillEllipse({75, 80}, 54, 40,
                      Brush::Radial({60, 64}, 80, Color{0xFF, 0xF6, 0x80, 0xFF}, Color{0xD8, 0xB4, 0x00, 0xFF}));
    } else if (name == "cherry") {
        c.Line({52, 100}, {82, 34}, 5, Color{0x3C, 0x7A, 0x20, 0xFF});
        c.Line({100, 100}, {82, 34}, 5, Color{0x3C, 0x7A, 0x20, 0xFF});
        // Painted after the stems, so the fruits cover the stems' lower ends.
        for (Vec2 p : {Vec2{50, 104}, Vec2{102, 104}})
            c.FillCircle(
                p, 26,
                Brush::Radial({p.x - 8, p.y - 8}, 40, Color{0xFF, 0x50, 0x50, 0xFF}, Color{0x90, 0x00, 0x10, 0xFF}));
    } else if (name == "wild") {
        // Inset by 10 where the tile is inset by 4, which leaves a pale border of 6 around the
        // purple field.
        c.FillRoundRect({10, 10, 130, 130}, 16,
                        Brush::Linear({0, 0}, {0, 150}, Color{0x8E, 0x2D, 0xE2, 0xFF}, Color{0x3A, 0x0C, 0x6E, 0xFF}));
        c.DrawText("WILD", {0, 0, 150, 150}, TS{.font = "dejavu-bold", .size = 40, .color = kGold, .outline = 2});
    } else if (name == "star") {
        auto pts = Star({75, 78}, 62, 26, 5);
        c.FillPolygon(pts, Brush::Radial({75, 70}, 70, Color{0xFF, 0xF4, 0xA0, 0xFF}, Color{0xF0, 0x90, 0x00, 0xFF}));
        c.DrawText("FREE", {0, 110, 150, 36}, TS{.font = "dejavu-bold", .size = 22, .color = {0xB0, 0x10, 0x10, 0xFF}});
    } else {
        // substr from position 0 accepts a name shorter than three characters, and an empty one,
        // without throwing.
        c.DrawText(name.substr(0, 3), {0, 0, 150, 150}, TS{.font = "dejavu-bold", .size = 40});
    }
    return Share(std::move(s));
}

void RegisterSlotArt(const SlotData& data) {
    // The index in slotIcons is the symbol id, so the order of the icons decides which path a
    // picture gets.
    for (std::size_t i = 0; i < data.slotIcons.size(); ++i) {
        const std::string path = "Slot/sym_" + std::to_string(i);
        Put(path, SymbolArt(data.slotIcons[i].name, int(i)));
    }
    // The frame does not depend on the data, so one painting serves every symbol set.
    if (!engine::Resources::Exists("Slot/winFrame")) {
        engine::Sprite s = engine::paint::MakeSprite("Slot/winFrame", 160, 160);
        Canvas c(s);
        c.StrokeRoundRect({5, 5, 150, 150}, 20, 8,
                          Brush::Linear({0, 0}, {0, 160}, Color{0xFF, 0xF0, 0x80, 0xFF}, kGoldDark));
        Put("Slot/winFrame", Share(std::move(s)));
    }
    // Pay lines over the reel window: reel r's centre, row's centre.
    const int rows = data.rows;
    // There are gaps between rows but none below the last, hence one gap is taken off: 3 rows give
    // 3 * 156 - 6 = 462.
    const float w = kReelPitch * kReels, h = float(rows) * (kTileSize + kTileGap) - kTileGap;
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        engine::Sprite s = engine::paint::MakeSprite("Slot/line_" + std::to_string(i), int(w), int(h));
        Canvas c(s);
        std::vector<Vec2> pts;
        // Starts the line near the left edge at the height of the first reel's row, so it enters
        // level. Row index 1 gives y = 1.5 * 156 = 234.
        pts.push_back({4, (float(data.lines[i][0]) + 0.5f) * (kTileSize + kTileGap)});
        for (int r = 0; r < kReels; ++r)
            pts.push_back({(float(r) + 0.5f) * kReelPitch,
                           (float(data.lines[i][std::size_t(r)]) + 0.5f) * (kTileSize + kTileGap)});
        // Carries the last reel's height on to the right edge, with the same margin of 4 as on the
        // left.
        pts.push_back({w - 4, pts.back().y});
        const Color col = kLineColours[i % std::size(kLineColours)];
        // The wider dark stroke goes first and shows as an outline of 2 on both sides of the
        // coloured one.
        c.StrokePolyline(pts, 10, Color{0, 0, 0, 120});
        c.StrokePolyline(pts, 6, col);
        Put("Slot/line_" + std::to_string(i), Share(std::move(s)));
    }
    // The background stands for all the pictures below: they are registered in the same run, so
    // finding it skips the whole group.
    if (engine::Resources::Exists("Slot/bg")) return;
    {
        engine::Sprite s = engine::paint::MakeSprite("Slot/bg", 640, 360);
        Canvas c(s);
        c.FillRect({0, 0, 640, 360},
                   Brush::Radial({320, 120}, 520, Color{0x4A, 0x12, 0x6A, 0xFF}, Color{0x0C, 0x02, 0x1A, 0xFF}));
        c.Noise({0, 0, 640, 360}, 0.05f, 11, 8);
        Put("Slot/bg", Share(std::move(s)));
    }
    {
        engine::Sprite s = engine::paint::MakeSprite("Slot/cabinet", 1000, 540);
        Canvas c(s);
        c.FillRoundRect({4, 4, 992, 532}, 36, Brush::Linear({0, 0}, {0, 540}, kGold, kGoldDark));
        // The dark inside begins 14 further in than the gold plate, which leaves a gold rim of
        // that width.
        c.FillRoundRect({18, 18, 964, 504}, 26, Color{0x20, 0x08, 0x10, 0xFF});
        Put("Slot/cabinet", Share(std::move(s)));
    }
    {
        engine::Sprite s = engine::paint::MakeSprite("Slot/reel", 170, 470);
        Canvas c(s);
        c.FillRect({0, 0, 170, 470},
                   Brush::Linear({0, 0}, {170, 0}, Color{0xC8, 0xBE, 0xA8, 0xFF}, Color{0xC8, 0xBE, 0xA8, 0xFF}));
        c.FillRect({0, 0, 170, 60}, Brush::Linear({0, 0}, {0, 60}, Color{0, 0, 0, 140}, Color{0, 0, 0, 0}));
        // The lower shade starts at 470 - 60 = 410, in both the rectangle and the gradient; a new
        // reel height has to change the two together.
        c.FillRect({0, 410, 170, 60}, Brush::Linear({0, 410}, {0, 470}, Color{0, 0, 0, 0}, Color{0, 0, 0, 140}));
        Put("Slot/reel", Share(std::move(s)));
    }
    {
        const int n = 420;
        engine::Sprite s = engine::paint::MakeSprite("Slot/wheel", n, n);
        Canvas c(s);
        const Vec2 o{n / 2.f, n / 2.f};
        // At least one sector keeps the division below defined. Without any sector data the wheel
        // is a single full disc with no label.
        const std::size_t count = std::max<std::size_t>(1, data.wheelSectors.size());
        const float step = 2 * std::numbers::pi_v<float> / float(count);
        c.FillCircle(o, n / 2.f - 2, kGoldDark);
        for (std::size_t i = 0; i < count; ++i) {
            // Sector i centred at i * step clockwise from the top.
            const float a0 = float(i) * step - step / 2 - std::numbers::pi_v<float> / 2;
            std::vector<Vec2> pts{o};
            // Seventeen rim points make sixteen short chords that pass for an arc; together with
            // the hub point already in pts they close the sector.
            for (int k = 0; k <= 16; ++k) {
                const float a = a0 + step * float(k) / 16;
                pts.push_back({o.x + (n / 2.f - 12) * std::cos(a), o.y + (n / 2.f - 12) * std::sin(a)});
            }
            c.FillPolygon(pts, i % 2 ? Color{0xC0, 0x1A, 0x2A, 0xFF} : Color{0x1A, 0x3C, 0xB0, 0xFF});
            // The label's 100 x 36 box is centred on the sector's middle angle at radius 140. The
            // text itself stays upright in every sector.
            const float am = a0 + step / 2;
            const Vec2 p{o.x + 140 * std::cos(am), o.y + 140 * std::sin(am)};
            const std::string label =
                i < data.wheelSectors.size() ? text::FormatMoney(data.wheelSectors[i]) : "";
            c.DrawText(label, {p.x - 50, p.y - 18, 100, 36},
                       engine::paint::TextStyle{
                           .font = "dejavu-bold", .size = 26, .color = {0xFF, 0xFF, 0xFF, 0xFF}, .outline = 2});
        }
        // Painted last, over the point where the sector tips meet.
        c.FillCircle(o, 34, Brush::Radial({o.x - 8, o.y - 8}, 50, Color{0xFF, 0xF0, 0x90, 0xFF}, kGoldDark));
        Put("Slot/wheel", Share(std::move(s)));
    }
    {
        engine::Sprite s = engine::paint::MakeSprite("Slot/wheelPointer", 60, 70);
        Canvas c(s);
        // The third corner is the tip, so the pointer points down.
        std::vector<Vec2> tri{{4, 4}, {56, 4}, {30, 66}};
        c.FillPolygon(tri, Brush::Linear({0, 0}, {0, 70}, Color{0xFF, 0xF0, 0x90, 0xFF}, kGoldDark));
        Put("Slot/wheelPointer", Share(std::move(s)));
    }
}

}  // namespace game::slot
