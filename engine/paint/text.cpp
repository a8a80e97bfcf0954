// Text for the canvas through SDL_ttf. Only the TTF part of SDL is needed, so this works with no
// video device at all. Fonts stay open until CloseFonts or the end of the process: art is drawn at
// start-up in a burst of a few sizes, and reopening a font file per label would dominate that time.
//
// The registry holds its own SDL_ttf reference while it has fonts open, even when another user
// (the renderer's font library) started SDL_ttf first: SDL_ttf counts its users and frees FreeType
// when the last one quits, which would leave our cached fonts pointing into freed memory.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/paint/canvas.h"
#include "engine/platform/log.h"

namespace engine::paint {
namespace {

struct FontRegistry {
    std::map<std::string, std::string> paths{
        {"dejavu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"dejavu-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"zawgyi", "/usr/share/fonts/truetype/mm/ZawgyiOne2008.ttf"},
        {"pyidaungsu", "/usr/share/fonts/truetype/mm/Pyidaungsu-2.3_Regular.ttf"},
    };
    std::map<std::tuple<std::string, int, int>, TTF_Font*> open;  // name, size, outline
    std::map<std::string, bool> warned;
    bool ttfStarted = false;  ///< this registry holds one TTF_Init reference

    ~FontRegistry() { Close(); }
    void Close() {
        for (auto& [key, font] : open) TTF_CloseFont(font);
        open.clear();
        if (ttfStarted) TTF_Quit();
        ttfStarted = false;
    }
};

FontRegistry& Fonts() {
    static FontRegistry registry;
    return registry;
}

TTF_Font* OpenFont(const std::string& name, int size, int outline) {
    FontRegistry& fonts = Fonts();
    auto key = std::make_tuple(name, size, outline);
    if (auto it = fonts.open.find(key); it != fonts.open.end()) return it->second;
    auto warnOnce = [&](const std::string& text) {
        if (!fonts.warned[name]) engine::log::Warning(text);
        fonts.warned[name] = true;
    };
    if (!fonts.ttfStarted) {
        if (TTF_Init() != 0) {
            warnOnce(std::string("Text cannot be drawn: TTF_Init failed: ") + TTF_GetError());
            return nullptr;
        }
        fonts.ttfStarted = true;
    }
    auto path = fonts.paths.find(name);
    if (path == fonts.paths.end()) {
        warnOnce("Unknown font \"" + name + "\": register it with RegisterFont first");
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path->second.c_str(), size);
    if (!font) {
        warnOnce("Font \"" + name + "\" cannot be opened from " + path->second + " (install fonts-dejavu-core and " +
                 "fonts-myanmar): " + TTF_GetError());
        return nullptr;
    }
    // Unicode Burmese needs shaping by script; Zawgyi is pre-shaped and must not be.
    if (name == "pyidaungsu") TTF_SetFontScriptName(font, "Mymr");
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts.open[key] = font;
    return font;
}

// Renders white text and returns it as straight RGBA bytes in memory order.
SDL_Surface* RenderLine(TTF_Font* font, const std::string& text) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    return rgba;
}

}  // namespace

void RegisterFont(const std::string& name, const std::string& path) {
    FontRegistry& fonts = Fonts();
    for (auto it = fonts.open.begin(); it != fonts.open.end();) {
        if (std::get<0>(it->first) == name) {
            TTF_CloseFont(it->second);
            it = fonts.open.erase(it);
        } else {
            ++it;
        }
    }
    fonts.paths[name] = path;
    fonts.warned.erase(name);
}

void UseFontDirectory(const std::string& dir) {
    std::vector<std::pair<std::string, std::string>> moved;
    for (const auto& [name, path] : Fonts().paths) {
        std::error_code ec;
        const std::filesystem::path local = std::filesystem::path(dir) / std::filesystem::path(path).filename();
        if (local != std::filesystem::path(path) && std::filesystem::is_regular_file(local, ec))
            moved.emplace_back(name, local.string());
    }
    for (const auto& [name, path] : moved) RegisterFont(name, path);
}

void CloseFonts() {
    Fonts().Close();
}

std::string FontFilesStamp() {
    std::string stamp;
    std::error_code ec;
    for (const auto& [name, path] : Fonts().paths) {
        const auto size = std::filesystem::file_size(path, ec);
        const auto time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
        stamp += name + '=' + path + ':' + std::to_string(ec ? 0 : static_cast<long long>(size)) + ':' +
                 std::to_string(ec ? 0 : static_cast<long long>(time)) + ';';
    }
    return stamp;
}

Vec2 MeasureText(std::string_view utf8, const std::string& font, int size) {
    TTF_Font* f = OpenFont(font, size, 0);
    if (!f) return {0, 0};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h) != 0) return {0, 0};
    return {float(w), float(h)};
}

int FitTextSize(std::string_view utf8, const std::string& font, int maxSize, float maxWidth) {
    float w = MeasureText(utf8, font, maxSize).x;
    if (w <= maxWidth || w <= 0) return maxSize;
    // Width grows almost linearly with size: one guess, then step down the few pixels hinting adds.
    int size = std::max(1, int(maxSize * maxWidth / w));
    while (size > 1 && MeasureText(utf8, font, size).x > maxWidth) --size;
    return size;
}

bool Canvas::DrawText(std::string_view utf8, Rect box, const TextStyle& style) {
    TTF_Font* font = OpenFont(style.font, style.size, 0);
    if (!font) return false;
    if (utf8.empty()) return true;
    std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return false;
    float x = box.x, y = box.y;
    if (style.hAlign == HAlign::Center) x += (box.w - w) / 2;
    if (style.hAlign == HAlign::Right) x += box.w - w;
    if (style.vAlign == VAlign::Middle) y += (box.h - h) / 2;
    if (style.vAlign == VAlign::Bottom) y += box.h - h;
    // Whole pixels keep the hinted glyphs crisp.
    int ox = int(std::lround(x)), oy = int(std::lround(y));

    auto blit = [&](SDL_Surface* s, int left, int top, Color color) {
        const auto* bytes = static_cast<const uint8_t*>(s->pixels);
        for (int row = 0; row < s->h; ++row) {
            const uint8_t* p = bytes + size_t(row) * s->pitch;
            for (int col = 0; col < s->w; ++col, p += 4) {
                if (p[3] == 0) continue;
                BlendPixel(left + col, top + row, color, p[3] / 255.f);
            }
        }
    };

    if (style.outline > 0) {
        if (TTF_Font* outlined = OpenFont(style.font, style.size, style.outline)) {
            if (SDL_Surface* s = RenderLine(outlined, text)) {
                blit(s, ox - style.outline, oy - style.outline, style.outlineColor);
                SDL_FreeSurface(s);
            }
        }
    }
    SDL_Surface* s = RenderLine(font, text);
    if (!s) {
        engine::log::Warning(std::string("Text cannot be rendered: ") + TTF_GetError());
        return false;
    }
    blit(s, ox, oy, style.color);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace engine::paint
