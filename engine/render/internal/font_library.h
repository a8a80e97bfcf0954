// Internal to engine_render: the fonts the draw list names, opened with SDL2_ttf on first use and
// shared by every canvas and by the text metrics (TTF_Init only: no window, no video device).
//
// Names: "zawgyi" (Burmese already converted to Zawgyi: drawn as is, no shaping), "pyidaungsu"
// (Unicode Burmese, shaped with the Myanmar script), "dejavu", "dejavu-bold". An unknown name is
// drawn with "dejavu" and warned about once. Myanmar code points drawn with a Latin font fall back
// to "zawgyi", because the Latin fonts have no Burmese glyphs at all.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct _TTF_Font;

namespace engine::render_internal {

class FontLibrary {
  public:
    /// The process's one library; TTF_Init on first use, TTF_Quit when the last user is gone.
    static std::shared_ptr<FontLibrary> Shared();
    ~FontLibrary();

    /// The font that draws `text` under `name` at `pixelSize`; null (error logged once) when no
    /// font file can be opened. `resolvedName` receives the name really used.
    _TTF_Font* Get(std::string_view name, int pixelSize, std::string_view text, std::string* resolvedName = nullptr);

    static bool HasMyanmar(std::string_view utf8);
    /// The file behind a known name; empty for unknown names.
    static std::string PathOf(std::string_view name);
    /// A folder looked in first for each font's file (by its file name); empty: the system's only.
    /// Set before the first font is opened.
    static void SetDirectory(std::string dir);

  private:
    FontLibrary();
    std::string Resolve(std::string_view name, std::string_view text);

    std::map<std::pair<std::string, int>, _TTF_Font*> open_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace engine::render_internal
