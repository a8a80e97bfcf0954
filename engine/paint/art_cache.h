// Art drawn on first use, and kept between runs in the data directory (the sounds made by code
// too, which are needed at once but need not be made again).
//
// Drawing all of the game's art at start-up took most of the start (about 80 ms) and most of its
// memory, while the first screen shows a handful of pictures. So each picture is a sprite of known
// size whose pixels are made when a renderer (or a test) first asks for them: from the cache file
// when a previous run left one, else by drawing, after which the file is written for the next run.
//
//   engine::paint::OpenArtCache(dataDir, kArtCodeVersion);   // once, at start-up (optional)
//   engine::SpritePtr face = engine::paint::DrawnOnFirstUse("Cards/26", 180, 252, [] {
//       return *game::art::CardFace(26);                        // runs at most once, maybe never
//   });
//   face->Pixels();                                             // drawn (or read) now
//
// A window frees a made picture's pixels once its texture holds them (Sprite::ReleasePixels); a
// later Pixels() (a screenshot) reads them back from the cache, or draws them when there is none.
//
// The cache lives in <dataDir>/art/<key>/, where the key hashes the art code's version (a hash of
// its sources, given by the build) and the font files the art's texts come from; opening the cache
// removes what other versions left there. A file holds one picture: a 24-byte header ("ART1",
// width, height, 0, a 64-bit checksum of the pixels) and the pixels. A file that is short, of
// another size or fails its checksum is drawn anew and rewritten; files are written under a
// temporary name and renamed, so a crash cannot leave half a picture. A cache that cannot be
// written logs one warning and the art is drawn every run, as without a cache.
//
// Main thread only (drawing uses the shared fonts).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::paint {

/// Keeps drawn art under `dataDir`/art from now on (see the header). False, with a warning, when
/// the directory cannot be made; art is then drawn without a cache.
bool OpenArtCache(const std::filesystem::path& dataDir, std::string_view artCodeVersion);
/// Stops using the cache (the files stay).
void CloseArtCache();
/// The directory in use, empty when there is no cache.
std::filesystem::path ArtCacheDirectory();

/// What the lazy art did since the process started (or ResetArtStats), for tests and benchmarks.
struct ArtStats {
    int drawn = 0;       ///< pictures drawn by their code
    int loaded = 0;      ///< pictures read from the cache
    int stored = 0;      ///< pictures and sounds written to the cache
    int soundsMade = 0;  ///< sounds made by their code
    int soundsRead = 0;  ///< sounds read from the cache
    int wrongSize = 0;   ///< drawings whose size was not the one announced (a bug in the art code)
};
ArtStats GetArtStats();
void ResetArtStats();

/// A sprite of `width` x `height` whose pixels come on first use from the cache or from `draw`.
/// `key` (a resource path such as "Cards/26") names its cache file; the sprite is called `name`
/// (the name its drawing gives it), or `key` when that is empty.
SpritePtr DrawnOnFirstUse(std::string key, int width, int height, std::function<Sprite()> draw, std::string name = {});

/// The samples of a sound made by code (`make`), kept in the same cache: read back when an
/// earlier run stored them, else made now and stored. A sound file is laid out as a picture's,
/// with "SND1", the sample count and 1 for the size, and the floats for pixels; a damaged one is
/// made again. `key` is the sound's resource
/// path ("Sounds/sndDealCard").
std::vector<float> CachedSamples(const std::string& key, const std::function<std::vector<float>()>& make);

}  // namespace engine::paint
