/*
 * Paints the shell's pictures with canvas shapes, gradients and some noise, and registers each
 * under the path that layouts name. Each drawing helper makes a blank sprite, paints it from back
 * to front and returns it. RegisterShellArt wraps the helpers in lambdas and gives them to Put,
 * which registers a deferred drawing instead of pixels. Path and size are stated twice, once for
 * Put and once for the helper, and the two are kept equal.
 */
#include "shell/shell_art.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/paint/art_cache.h"
#include "engine/paint/canvas.h"
#include "engine/scene/resources.h"

namespace game {

namespace {
using engine::Color;
using engine::paint::Brush;
using engine::paint::Canvas;

constexpr Color kGold{0xF2, 0xC1, 0x4E, 0xFF};
constexpr Color kGoldDark{0xB8, 0x7A, 0x1C, 0xFF};
// Alpha 0xF0 is 240 of 255, about 94 percent, so a little of what lies behind a panel shows
// through.
constexpr Color kNavy{0x16, 0x1D, 0x3A, 0xF0};
constexpr Color kNavyLight{0x2A, 0x36, 0x66, 0xF0};

// Registered now, drawn when first shown (or read from the art cache): the cover shows three of
// these, and a session may never open the registration window.
template <class Draw>
void Put(const std::string& path, int width, int height, Draw draw) {
    engine::Resources::Register(path, engine::paint::DrawnOnFirstUse(path, width, height, std::move(draw)));
}

engine::Sprite Panel(const char* name, int w, int h, float radius) {
    engine::Sprite s = engine::paint::MakeSprite(name, w, h);
    Canvas c(s);
    // The inset of 3 leaves room for the border of width 3: for w = 640 the box runs from 3 to
    // 637.
    const engine::Rect box{3, 3, float(w - 6), float(h - 6)};
    c.FillRoundRect(box, radius, Brush::Linear({0, 0}, {0, float(h)}, kNavyLight, kNavy));
    c.StrokeRoundRect(box, radius, 3, Brush::Linear({0, 0}, {0, float(h)}, kGold, kGoldDark));
    return s;
}

engine::Sprite Button(const char* name, int w, int h, Color top, Color bottom) {
    engine::Sprite s = engine::paint::MakeSprite(name, w, h);
    Canvas c(s);
    // About half the body's height, which gives the pill shape: h = 88 makes r = 42 for a body 82
    // high.
    const float r = float(h) / 2 - 2;
    // Same size as the body but 2 pixels lower, and drawn first, so that only a thin strip stays
    // visible below the body.
    c.FillRoundRect({2, 4, float(w - 4), float(h - 6)}, r, Color{0, 0, 0, 90});  // shadow
    c.FillRoundRect({2, 2, float(w - 4), float(h - 6)}, r, Brush::Linear({0, 0}, {0, float(h)}, top, bottom));
    c.FillRoundRect({10, 5, float(w - 20), float(h) * 0.36f}, r * 0.8f, Color{255, 255, 255, 46});  // gloss
    return s;
}

engine::Sprite Field(const char* name, int w, int h) {
    engine::Sprite s = engine::paint::MakeSprite(name, w, h);
    Canvas c(s);
    const engine::Rect box{2, 2, float(w - 4), float(h - 4)};
    c.FillRoundRect(box, 14, Color{0x0B, 0x10, 0x24, 0xFF});
    c.StrokeRoundRect(box, 14, 2, Color{0x5B, 0x6B, 0xA8, 0xFF});
    return s;
}

engine::Sprite Backdrop() {
    engine::Sprite s = engine::paint::MakeSprite("Shell/bg", 360, 640);
    Canvas c(s);
    // The centre sits above the middle of the 640 high sprite. The bottom corners are about 475
    // from it, short of the radius 560, so even there the dark outer colour is not quite reached.
    c.FillRect({0, 0, 360, 640},
               Brush::Radial({180, 200}, 560, Color{0x1E, 0x6B, 0x4A, 0xFF}, Color{0x06, 0x1A, 0x14, 0xFF}));
    c.Noise({0, 0, 360, 640}, 0.06f, 7, 10);
    return s;
}

engine::Sprite Spinner() {
    const int n = 96;
    engine::Sprite s = engine::paint::MakeSprite("Shell/spinner", n, n);
    Canvas c(s);
    c.StrokeCircle({48, 48}, 38, 8, Color{255, 255, 255, 40});
    // A tail that brightens towards its head, so a turn reads as motion.
    for (int i = 0; i < 24; ++i) {
        // The 24 dots cover three quarters of a turn in steps of 11.25 degrees. On a radius of 38
        // that is about 7.5 pixels, less than a dot's width of 9, so the dots merge into one
        // stroke.
        const float a = float(i) / 24.f * 3.14159f * 1.5f;
        // Angle 0 is the top, (48, 10), and angles grow clockwise: i = 8 gives 90 degrees and the
        // point (86, 48).
        const engine::Vec2 p{48 + 38 * std::sin(a), 48 - 38 * std::cos(a)};
        // Dividing by 23, the last index, lets alpha run from 0.15 at the tail to exactly 1 at the
        // head.
        c.FillCircle(p, 4.5f, engine::paint::WithAlpha(kGold, 0.15f + 0.85f * float(i) / 23.f));
    }
    return s;
}

engine::Sprite Logo() {
    engine::Sprite s = engine::paint::MakeSprite("Shell/logo", 240, 200);
    Canvas c(s);
    // Three fanned cards.
    const Color back{0xFB, 0xF7, 0xEE, 0xFF};
    const float xs[3] = {50, 90, 130};
    const Color marks[3] = {Color{0x1B, 0x1B, 0x1B, 0xFF}, Color{0xC6, 0x28, 0x28, 0xFF},
                            Color{0x1B, 0x1B, 0x1B, 0xFF}};
    for (int i = 0; i < 3; ++i) {
        // Only the middle card is raised, from y = 30 to 16. Cards are 74 wide and 40 apart, so
        // each later one covers 34 pixels of the one before.
        const engine::Rect card{xs[i], 30.f - float(i == 1) * 14, 74, 110};
        c.FillRoundRect({card.x + 3, card.y + 4, card.w, card.h}, 10, Color{0, 0, 0, 80});
        c.FillRoundRect(card, 10, back);
        c.StrokeRoundRect(card, 10, 2, kGoldDark);
        c.FillCircle({card.x + card.w / 2, card.y + card.h / 2}, 16, marks[i]);
    }
    c.FillRoundRect({20, 150, 200, 36}, 18, Brush::Linear({0, 150}, {0, 186}, kGold, kGoldDark));
    return s;
}

engine::Sprite AvatarFrame() {
    engine::Sprite s = engine::paint::MakeSprite("Shell/avatarFrame", 160, 160);
    Canvas c(s);
    c.FillCircle({80, 80}, 76, Color{0x0B, 0x10, 0x24, 0xFF});
    c.StrokeCircle({80, 80}, 74, 5, Brush::Linear({0, 0}, {0, 160}, kGold, kGoldDark));
    return s;
}
}  // namespace

void RegisterShellArt() {
    // One path stands for the whole set, so a repeated call returns before registering anything.
    if (engine::Resources::Exists("Shell/bg")) return;
    // The lambdas capture nothing, because they run after this call has returned; they use
    // literals and namespace constants only.
    Put("Shell/bg", 360, 640, [] { return Backdrop(); });
    Put("Shell/panel", 640, 600, [] { return Panel("Shell/panel", 640, 600, 32); });
    Put("Shell/panelTall", 680, 1200, [] { return Panel("Shell/panelTall", 680, 1200, 32); });
    Put("Shell/popup", 600, 400, [] { return Panel("Shell/popup", 600, 400, 28); });
    Put("Shell/field", 520, 76, [] { return Field("Shell/field", 520, 76); });
    Put("Shell/fieldSmall", 400, 64, [] { return Field("Shell/fieldSmall", 400, 64); });
    Put("Shell/btnGold", 400, 88, [] { return Button("Shell/btnGold", 400, 88, kGold, kGoldDark); });
    Put("Shell/btnBlue", 400, 88, [] {
        return Button("Shell/btnBlue", 400, 88, Color{0x4F, 0x8B, 0xF0, 0xFF}, Color{0x22, 0x4E, 0xB0, 0xFF});
    });
    Put("Shell/btnRed", 220, 76, [] {
        return Button("Shell/btnRed", 220, 76, Color{0xE8, 0x5A, 0x4F, 0xFF}, Color{0xA8, 0x22, 0x22, 0xFF});
    });
    Put("Shell/btnSmall", 220, 76, [] { return Button("Shell/btnSmall", 220, 76, kGold, kGoldDark); });
    Put("Shell/spinner", 96, 96, [] { return Spinner(); });
    Put("Shell/logo", 240, 200, [] { return Logo(); });
    Put("Shell/avatarFrame", 160, 160, [] { return AvatarFrame(); });
}

}  // namespace game
