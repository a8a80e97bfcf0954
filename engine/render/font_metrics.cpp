/*
 * Answers text widths from a cache and, on a miss, measures them with SDL_ttf through the shared
 * font library; line heights are asked of the font each time. MeasureWidth changes the key buffer
 * and the cache without a lock, so one object must not be used from two threads at once.
 */
#include "engine/render/font_metrics.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/render/internal/font_library.h"

namespace engine {

void SetFontDirectory(std::string dir) {
    render_internal::FontLibrary::SetDirectory(std::move(dir));
}

TtfFontMetrics::TtfFontMetrics() : fonts_(render_internal::FontLibrary::Shared()) {}
TtfFontMetrics::~TtfFontMetrics() = default;

namespace {
constexpr std::size_t kMaxCachedWidths = 4096;
}

float TtfFontMetrics::MeasureWidth(const std::string& text, const std::string& font, int size) {
    // The zero bytes mark where size and font name end: without them size 2 with font "4a" and
    // size 24 with font "a" would share a key.
    key_.assign(std::to_string(size));
    key_ += '\0';
    key_ += font;
    key_ += '\0';
    key_ += text;
    if (auto it = widths_.find(key_); it != widths_.end()) return it->second;
    const float width = Measure(text, font, size);
    if (widths_.size() >= kMaxCachedWidths) widths_.clear();  // rare: a simple bound beats LRU upkeep here
    widths_.emplace(key_, width);
    return width;
}

float TtfFontMetrics::Measure(const std::string& text, const std::string& font, int size) {
    TTF_Font* f = fonts_->Get(font, size, text);
    if (!f || text.empty()) return 0;
    int widest = 0;
    if (text.find('\n') == std::string::npos) {
        int h = 0;
        return TTF_SizeUTF8(f, text.c_str(), &widest, &h) == 0 ? float(widest) : 0;
    }
    std::size_t start = 0;
    // For "ab\nCoin\nc" start goes 0, 3, 8 and then 10, past the size of 9, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        start = end + 1;
    }
    return float(widest);
}

float TtfFontMetrics::LineHeight(const std::string& font, int size) {
    TTF_Font* f = fonts_->Get(font, size, "");
    return f ? float(TTF_FontLineSkip(f)) : float(size);
}

}  // namespace engine
