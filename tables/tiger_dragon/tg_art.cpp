#include "tables/tiger_dragon/tg_art.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/paint/art_cache.h"
#include "engine/paint/canvas.h"
#include "engine/scene/resources.h"

namespace game::tiger_dragon {

namespace {

using engine::Color;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using engine::paint::Brush;
using engine::paint::Canvas;
using engine::paint::Shade;
using engine::paint::WithAlpha;

constexpr Color kGold{232, 190, 80, 255};
constexpr Color kTigerColor{214, 110, 30, 255};
constexpr Color kDragonColor{40, 110, 200, 255};
constexpr Color kDrawColor{40, 150, 80, 255};
constexpr Color kSameSuitColor{150, 60, 170, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kInk{20, 20, 26, 255};

std::shared_ptr<Sprite> New(std::string name, int w, int h) {
    return std::make_shared<Sprite>(engine::paint::MakeSprite(std::move(name), w, h));
}

engine::paint::TextStyle Bold(int size, Color color, int outline = 0) {
    engine::paint::TextStyle s;
    s.font = "dejavu-bold";
    s.size = size;
    s.color = color;
    s.outline = outline;
    return s;
}

struct Size {
    int w, h;
};
constexpr Size kFeltSize{640, 360}, kHighlightSize{280, 150}, kBannerSize{520, 150}, kEmblemSize{260, 260},
    kVersusSize{200, 160}, kMarkSize{48, 48}, kSelectedSize{120, 120};
constexpr Size kTallArea{290, 150}, kFlatArea{300, 90};

/// The table: a deep red cloth (drawn at half size, the screen scales it) with a gold rim and a
/// faint line between the tiger and the dragon halves.
engine::SpritePtr Felt() {
    const int w = kFeltSize.w, h = kFeltSize.h;
    auto sprite = New("TigerDragon/felt", w, h);
    Canvas c(*sprite);
    c.Clear({40, 12, 16, 255});
    Rect cloth{10, 10, float(w - 20), float(h - 20)};
    c.FillRoundRect(cloth, 40, Brush::Radial({w / 2.f, h / 2.f}, w * 0.6f, {150, 28, 40, 255}, {70, 12, 20, 255}));
    c.Noise(cloth, 0.05f, 7, 6);
    c.StrokeRoundRect({cloth.x + 6, cloth.y + 6, cloth.w - 12, cloth.h - 12}, 34, 2, WithAlpha(kGold, 0.7f));
    c.Line({w / 2.f, 40}, {w / 2.f, h - 150.f}, 2, WithAlpha(kGold, 0.35f));
    return sprite;
}

/// A betting area's plate: rounded, in the side's colour, with its name and its odds. Drawn at
/// the size the layout shows it (the tall tiger and dragon plates, the flat draw and same-suit
/// ones), so that the lettering is not squashed.
engine::SpritePtr Area(const std::string& name, Color color, const char* label, const char* odds, int w, int h) {
    auto sprite = New("TigerDragon/" + name, w, h);
    Canvas c(*sprite);
    Rect r{3, 3, w - 6.f, h - 6.f};
    c.FillRoundRect(r, 22,
                    Brush::Linear({0, 0}, {0, float(h)}, WithAlpha(Shade(color, 0.1f), 0.55f),
                                  WithAlpha(Shade(color, -0.35f), 0.65f)));
    c.StrokeRoundRect(r, 22, 3, WithAlpha(kGold, 0.8f));
    const bool flat = h < 120;
    c.DrawText(label, {0, flat ? 8.f : 18.f, float(w), flat ? 40.f : 50.f},
               Bold(flat ? 28 : 34, WithAlpha(kWhite, 0.55f)));
    c.DrawText(odds, {0, flat ? 48.f : 86.f, float(w), flat ? 30.f : 40.f},
               Bold(flat ? 20 : 22, WithAlpha(kGold, 0.6f)));
    return sprite;
}

/// The glow laid over a winning area.
engine::SpritePtr Highlight() {
    const int w = kHighlightSize.w, h = kHighlightSize.h;
    auto sprite = New("TigerDragon/highlight", w, h);
    Canvas c(*sprite);
    for (int i = 0; i < 6; ++i)
        c.StrokeRoundRect({3.f + i * 2, 3.f + i * 2, w - 6.f - i * 4, h - 6.f - i * 4}, 22.f - i, 2,
                          WithAlpha(Color{255, 230, 120, 255}, 0.9f - i * 0.14f));
    c.FillRoundRect({14, 14, w - 28.f, h - 28.f}, 16, WithAlpha(Color{255, 230, 120, 255}, 0.18f));
    return sprite;
}

/// A win banner: a ribbon in the side's colour with the words in gold.
engine::SpritePtr Banner(const std::string& name, Color color, const char* words) {
    const int w = kBannerSize.w, h = kBannerSize.h;
    auto sprite = New("TigerDragon/" + name, w, h);
    Canvas c(*sprite);
    const Vec2 left[] = {{0, 30}, {60, 30}, {60, 120}, {0, 120}, {24, 75}};
    const Vec2 right[] = {{float(w), 30}, {w - 60.f, 30}, {w - 60.f, 120}, {float(w), 120}, {w - 24.f, 75}};
    c.FillPolygon(left, Shade(color, -0.4f));
    c.FillPolygon(right, Shade(color, -0.4f));
    Rect band{40, 14, w - 80.f, h - 28.f};
    c.FillRoundRect(band, 18,
                    Brush::Linear({0, band.y}, {0, band.y + band.h}, Shade(color, 0.25f), Shade(color, -0.2f)));
    c.StrokeRoundRect({band.x + 5, band.y + 5, band.w - 10, band.h - 10}, 14, 3, kGold);
    c.DrawText(words, band, Bold(52, kGold, 3));
    return sprite;
}

/// An entrance piece: a round emblem with stripes (tiger) or scales (dragon) and the side's name.
engine::SpritePtr Emblem(const std::string& name, Color color, const char* label, bool stripes) {
    const int s = kEmblemSize.w;
    auto sprite = New("TigerDragon/" + name, s, s);
    Canvas c(*sprite);
    const Vec2 mid{s / 2.f, s / 2.f};
    c.FillCircle(mid, s / 2.f - 4,
                 Brush::Radial({mid.x - 30, mid.y - 40}, s * 0.7f, Shade(color, 0.35f), Shade(color, -0.4f)));
    if (stripes) {
        for (int i = -3; i <= 3; ++i) {
            float x = mid.x + i * 30.f;
            c.Line({x - 14, 40}, {x + 8, 110}, 10, WithAlpha(kInk, 0.55f));
            c.Line({x + 10, 150}, {x - 10, 220}, 10, WithAlpha(kInk, 0.55f));
        }
    } else {
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 7; ++col)
                c.StrokeCircle({30.f + col * 34 + (row % 2) * 17, 40.f + row * 34}, 14, 3,
                               WithAlpha(Shade(color, 0.6f), 0.6f));
    }
    // The pattern runs past the disc's edge; outside it the emblem stays clear.
    const float edge = s / 2.f - 3;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float dx = x + 0.5f - mid.x, dy = y + 0.5f - mid.y;
            if (dx * dx + dy * dy > edge * edge) sprite->pixels[std::size_t(y * s + x)] = 0;
        }
    c.StrokeCircle(mid, s / 2.f - 8, 6, kGold);
    c.DrawText(label, {0, mid.y - 34, float(s), 68}, Bold(50, kWhite, 4));
    return sprite;
}

engine::SpritePtr Versus() {
    const int w = kVersusSize.w, h = kVersusSize.h;
    auto sprite = New("TigerDragon/vs", w, h);
    Canvas c(*sprite);
    c.DrawText("VS", {0, 0, float(w), float(h)}, Bold(110, kGold, 6));
    return sprite;
}

/// A trail mark: a small disc with the side's letter.
engine::SpritePtr Mark(const std::string& name, Color color, const char* letter) {
    const int s = kMarkSize.w;
    auto sprite = New("TigerDragon/" + name, s, s);
    Canvas c(*sprite);
    c.FillCircle({s / 2.f, s / 2.f}, s / 2.f - 2,
                 Brush::Radial({18, 16}, 34, Shade(color, 0.35f), Shade(color, -0.3f)));
    c.StrokeCircle({s / 2.f, s / 2.f}, s / 2.f - 3, 2, WithAlpha(kWhite, 0.8f));
    c.DrawText(letter, {0, 0, float(s), float(s)}, Bold(26, kWhite));
    return sprite;
}

/// The ring around the chosen chip button.
engine::SpritePtr Selected() {
    const int s = kSelectedSize.w;
    auto sprite = New("TigerDragon/selected", s, s);
    Canvas c(*sprite);
    c.StrokeCircle({s / 2.f, s / 2.f}, s / 2.f - 6, 6, Color{255, 236, 120, 255});
    c.StrokeCircle({s / 2.f, s / 2.f}, s / 2.f - 12, 3, WithAlpha(Color{255, 236, 120, 255}, 0.5f));
    return sprite;
}

/// Every picture with the size it is drawn at, so that it can be registered before it is drawn.
struct Piece {
    std::string name;
    Size size;
    std::function<engine::SpritePtr()> draw;
};

std::vector<Piece> Pieces() {
    auto area = [](const char* name, Color color, const char* label, const char* odds, Size size) {
        return Piece{name, size, [=] { return Area(name, color, label, odds, size.w, size.h); }};
    };
    auto banner = [](const char* name, Color color, const char* words) {
        return Piece{name, kBannerSize, [=] { return Banner(name, color, words); }};
    };
    auto mark = [](const char* name, Color color, const char* letter) {
        return Piece{name, kMarkSize, [=] { return Mark(name, color, letter); }};
    };
    return {
        {"felt", kFeltSize, Felt},
        area("areaTiger", kTigerColor, "TIGER", "1 : 1", kTallArea),
        area("areaDragon", kDragonColor, "DRAGON", "1 : 1", kTallArea),
        area("areaDraw", kDrawColor, "DRAW", "8 : 1", kFlatArea),
        area("areaSameSuit", kSameSuitColor, "SAME SUIT", "3 : 1", kFlatArea),
        {"highlight", kHighlightSize, Highlight},
        banner("bannerTiger", kTigerColor, "TIGER WINS"),
        banner("bannerDragon", kDragonColor, "DRAGON WINS"),
        banner("bannerDraw", kDrawColor, "DRAW"),
        banner("bannerSameSuit", kSameSuitColor, "SAME SUIT"),
        {"tiger", kEmblemSize, [] { return Emblem("tiger", kTigerColor, "TIGER", true); }},
        {"dragon", kEmblemSize, [] { return Emblem("dragon", kDragonColor, "DRAGON", false); }},
        {"vs", kVersusSize, Versus},
        mark("markTiger", kTigerColor, "T"),
        mark("markDragon", kDragonColor, "D"),
        mark("markDraw", kDrawColor, "="),
        {"selected", kSelectedSize, Selected},
    };
}

}  // namespace

std::map<std::string, engine::SpritePtr> DrawTableArt() {
    std::map<std::string, engine::SpritePtr> art;
    for (const Piece& piece : Pieces()) art["TigerDragon/" + piece.name] = piece.draw();
    return art;
}

void RegisterTableArt() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each picture is drawn on its first use (or read from the art cache): the table is installed
    // at every start, and most sessions never open it.
    for (Piece& piece : Pieces()) {
        const std::string path = "TigerDragon/" + piece.name;
        engine::Resources::Register(
            path, engine::paint::DrawnOnFirstUse(path, piece.size.w, piece.size.h, [draw = std::move(piece.draw)] {
                engine::SpritePtr drawn = draw();
                return drawn ? engine::Sprite(*drawn) : engine::Sprite{};
            }));
    }
}

}  // namespace game::tiger_dragon
