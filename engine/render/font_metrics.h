// Text measurement on SDL2_ttf for layout, also in headless clients: it needs TTF_Init only, no
// window or video device. Uses the same font choice as drawing (fallbacks included), so a
// measured width is the width drawn. Widths are cached (layout measures the same texts every
// frame, and shaping Burmese costs about 100 microseconds a text).
//
//   TtfFontMetrics metrics;
//   float w = metrics.MeasureWidth("Welcome", "dejavu", 24);
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.h"

namespace engine {

namespace render_internal {
class FontLibrary;
}

/// A folder of font files looked in before the system's fonts (an installed client's own copies);
/// call before any text is measured or drawn.
void SetFontDirectory(std::string dir);

class TtfFontMetrics : public FontMetrics {
  public:
    TtfFontMetrics();
    ~TtfFontMetrics() override;
    /// The width of the widest line of `text` in pixels (design units); 0 for an empty text.
    float MeasureWidth(const std::string& text, const std::string& font, int size) override;
    /// Distance between two lines' baselines.
    float LineHeight(const std::string& font, int size) override;
    /// Forgets the cached widths (the benchmark measures uncached calls with it).
    void ClearCache() { widths_.clear(); }

  private:
    float Measure(const std::string& text, const std::string& font, int size);
    std::shared_ptr<render_internal::FontLibrary> fonts_;
    std::unordered_map<std::string, float> widths_;  ///< by size, font and text
    std::string key_;
};

}  // namespace engine
