/*
 * Maps font names to files and keeps opened fonts in a cache keyed by resolved name and pixel
 * size. Get asks Resolve for the name, then looks in the cache, and only then opens the file
 * FileOf picks, with dejavu as the fallback. The library owns the fonts it returns, and a later
 * Get that finds the cache full closes them, so callers must not keep the pointers. The font
 * directory is one setting for the whole process, read at each opening.
 */
#include "engine/render/internal/font_library.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/base/utf8.h"
#include "engine/platform/log.h"

namespace engine::render_internal {
namespace {

// Fonts differ only by a handful of sizes in practice; this bounds the count if a tween scales a
// text through many sizes.
constexpr std::size_t kMaxOpenFonts = 96;

struct KnownFont {
    const char* name;
    const char* path;
    bool latin;
    bool myanmarScript;
};
// Resolve and Get look up "zawgyi" and "dejavu" here and use the result without a null check, so
// both entries must stay.
constexpr KnownFont kFonts[] = {
    {"zawgyi", "/usr/share/fonts/truetype/mm/ZawgyiOne2008.ttf", false, false},
    {"pyidaungsu", "/usr/share/fonts/truetype/mm/Pyidaungsu-2.3_Regular.ttf", false, true},
    {"dejavu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true, false},
    {"dejavu-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true, false},
};

// Fonts installed beside the client come first; the system's packages are the fallback.
std::string& FontDirectory() {
    static std::string dir;
    return dir;
}

// The file to open for `f`: its file name in the font directory when there, else its system path.
std::string FileOf(const KnownFont& f) {
    if (const std::string& dir = FontDirectory(); !dir.empty()) {
        std::error_code ec;
        std::filesystem::path local = std::filesystem::path(dir) / std::filesystem::path(f.path).filename();
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing, which leads to the system path.
        if (std::filesystem::is_regular_file(local, ec)) return local.string();
    }
    return f.path;
}

const KnownFont* Find(std::string_view name) {
    for (const auto& f : kFonts) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<FontLibrary> FontLibrary::Shared() {
    // A weak pointer does not keep the library alive: it goes with its last user, and the next
    // call builds a new one with an empty cache and no remembered warnings.
    static std::weak_ptr<FontLibrary> shared;
    if (auto lib = shared.lock()) return lib;
    std::shared_ptr<FontLibrary> lib(new FontLibrary());
    shared = lib;
    return lib;
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still initialised, so TTF_Quit comes last.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    TTF_Quit();
}

bool FontLibrary::HasMyanmar(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = utf8::Decode(s.substr(i), cp);
        // Bytes that do not decode are stepped over, so Burmese text after a broken sequence is
        // still found.
        if (len == 0) {
            i += utf8::Next(s.substr(i)).length;
            continue;
        }
        // The Myanmar block and Myanmar Extended-A.
        if ((cp >= 0x1000 && cp <= 0x109F) || (cp >= 0xAA60 && cp <= 0xAA7F)) return true;
        i += len;
    }
    return false;
}

std::string FontLibrary::PathOf(std::string_view name) {
    const KnownFont* f = Find(name);
    return f ? FileOf(*f) : "";
}

void FontLibrary::SetDirectory(std::string dir) {
    FontDirectory() = std::move(dir);
}

std::string FontLibrary::Resolve(std::string_view name, std::string_view text) {
    const KnownFont* f = Find(name);
    if (!f) {
        // insert succeeds only for a name not yet in the set, which limits the warning to once per
        // library. Failed files share the set under a "file:" prefix.
        if (warned_.insert(std::string(name)).second) {
            log::Warning("Unknown font \"" + std::string(name) + "\": drawing with dejavu");
        }
        f = Find("dejavu");
    }
    if (f->latin && HasMyanmar(text)) return "zawgyi";
    return f->name;
}

_TTF_Font* FontLibrary::Get(std::string_view name, int pixelSize, std::string_view text, std::string* resolvedName) {
    std::string resolved = Resolve(name, text);
    if (resolvedName) *resolvedName = resolved;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(resolved, pixelSize);
    // The key holds the resolved name, so an unknown name and "dejavu" at the same size share one
    // open font.
    if (auto it = open_.find(key); it != open_.end()) return it->second;

    if (open_.size() >= kMaxOpenFonts) {
        // Rendered texts keep their textures, so closing every font here loses nothing drawn.
        for (auto& [k, font] : open_) TTF_CloseFont(font);
        open_.clear();
    }
    const KnownFont* f = Find(resolved);
    const std::string file = FileOf(*f);
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font && std::string_view(f->name) != "dejavu") {
        if (warned_.insert("file:" + resolved).second) {
            log::Warning("Cannot open font " + file + " (" + TTF_GetError() + "): drawing with dejavu");
        }
        font = TTF_OpenFont(FileOf(*Find("dejavu")).c_str(), pixelSize);
    }
    if (!font) {
        if (warned_.insert("file:dejavu").second) {
            log::Error(std::string("Cannot open any font (") + TTF_GetError() +
                       "): install fonts-dejavu-core and fonts-myanmar");
        }
        return nullptr;
    }
    if (f->myanmarScript) TTF_SetFontScriptName(font, "Mymr");
    // A dejavu fallback is stored under the name that failed, so later calls do not try the bad
    // file again until the cache is emptied. A null result is not stored, and the next call tries
    // again.
    open_[key] = font;
    return font;
}

}  // namespace engine::render_internal
