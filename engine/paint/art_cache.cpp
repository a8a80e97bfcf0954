/*
 * Makes pictures and sounds by code and keeps the results in files, so that a later run reads them
 * instead. OpenArtCache chooses the directory and puts it in one process-wide state, which the
 * other functions consult at each use. DrawnOnFirstUse wraps Make in a sprite for later, while
 * CachedSamples does its work at once; both try the file first, then run the given function and
 * store the result. Pictures and sounds share ReadWords and WriteWords, told apart by magic and
 * extension. A failed read or write never fails the caller, it only costs making the art again.
 */
#include "engine/paint/art_cache.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/paint/canvas.h"
#include "engine/platform/log.h"

namespace engine::paint {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeaderSize = 24;

// An empty `dir` is the one sign that caching is off. Opening and closing change `dir` alone, so
// the counters and the warning flag carry on across them.
struct CacheState {
    fs::path dir;  ///< empty: no cache
    bool warned = false;
    ArtStats stats;
};

CacheState& State() {
    static CacheState state;
    return state;
}

// FNV-1a in 64 bits, used to name the version's directory. Changing it gives every cache a new
// name, and the next opening removes the old one.
uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Word-wise: a byte-wise hash would cost more than reading the file.
uint64_t Checksum(const std::vector<uint32_t>& pixels) {
    // The size is part of the seed and each step depends on the one before, so both the number of
    // words and their order count.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ pixels.size();
    for (uint32_t p : pixels) h = (h ^ p) * 0x100000001b3ull;
    return h;
}

std::string Hex(uint64_t v) {
    // Sixteen digits and the closing NUL; leading zeros keep every name the same length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Letters, digits, '_' and '-' stay; every other byte becomes '~' and two hex digits, so two keys
// never share a file and no key leaves the directory.
std::string FileName(std::string_view key, std::string_view extension = ".art") {
    // "Cards/26" becomes "Cards~2f26.art". A '~' in a key is itself escaped, to "~7e", which keeps
    // the names distinct.
    std::string name;
    for (unsigned char c : key) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            name += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "~%02x", c);
            name += buf;
        }
    }
    return name + std::string(extension);
}

// One flag serves every kind of cache warning, so the first silences all later ones for the rest
// of the process.
void WarnOnce(const std::string& text) {
    CacheState& s = State();
    if (s.warned) return;
    s.warned = true;
    log::Warning(text);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr char kPictureMagic[4] = {'A', 'R', 'T', '1'};
constexpr char kSoundMagic[4] = {'S', 'N', 'D', '1'};
constexpr uint64_t kMostWords = uint64_t(1) << 26;  // 256 MB: beyond any picture or sound of ours

// A cache file: `magic`, two 32-bit dimensions (a picture's width and height, a sound's sample
// count and 1), 4 bytes of 0, the checksum of the words, then dimensions' product of 32-bit words.
// `accept` sees the dimensions before anything is allocated, so a damaged header costs nothing.
bool ReadWords(const fs::path& file, const char (&magic)[4], const std::function<bool(uint32_t, uint32_t)>& accept,
               std::vector<uint32_t>& out) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return false;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, f.get()) != kHeaderSize || std::memcmp(header, magic, 4) != 0) return false;
    uint32_t a, b;
    uint64_t sum;
    std::memcpy(&a, header + 4, 4);
    std::memcpy(&b, header + 8, 4);
    std::memcpy(&sum, header + 16, 8);
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits. Zero is refused too,
    // so an empty picture or sound is never read from a file.
    const uint64_t count = uint64_t(a) * b;
    if (count == 0 || count > kMostWords || !accept(a, b)) return false;
    std::vector<uint32_t> words(count);
    if (std::fread(words.data(), 4, words.size(), f.get()) != words.size()) return false;
    if (std::fgetc(f.get()) != EOF) return false;  // longer than its header says
    if (Checksum(words) != sum) return false;
    // `out` is touched only here, after every check, so a refused file leaves the caller's vector
    // as it was.
    out = std::move(words);
    return true;
}

// Written under a temporary name and renamed into place: a reader never sees half a file.
void WriteWords(const fs::path& file, const char (&magic)[4], uint32_t a, uint32_t b,
                const std::vector<uint32_t>& words) {
    // The process id keeps two running programs from writing the same temporary file. It lies
    // beside the target, so the rename stays within one directory.
    fs::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            WarnOnce("Art cache: cannot write " + temp.string() + ": " + std::strerror(errno));
            return;
        }
        unsigned char header[kHeaderSize] = {};
        const uint64_t sum = Checksum(words);
        std::memcpy(header, magic, 4);
        std::memcpy(header + 4, &a, 4);
        std::memcpy(header + 8, &b, 4);
        std::memcpy(header + 16, &sum, 8);
        bool ok = std::fwrite(header, 1, kHeaderSize, f.get()) == kHeaderSize &&
                  std::fwrite(words.data(), 4, words.size(), f.get()) == words.size();
        // release() hands the file over so that FileCloser does not close it a second time.
        // Buffered bytes may reach the disk only in fclose, so its result counts as well, and it
        // stands first so that it runs even after a failed write.
        ok = std::fclose(f.release()) == 0 && ok;
        if (!ok) {
            WarnOnce("Art cache: cannot write " + temp.string());
            std::error_code ec;
            fs::remove(temp, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        WarnOnce("Art cache: cannot rename " + temp.string() + ": " + ec.message());
        fs::remove(temp, ec);
        return;
    }
    // Counted only once the file is in place, for pictures and sounds alike.
    ++State().stats.stored;
}

bool Load(const fs::path& file, int width, int height, std::vector<uint32_t>& out) {
    // Both sides must match, not just the product: a 252 x 180 file is refused for a 180 x 252
    // picture.
    return ReadWords(
        file, kPictureMagic, [&](uint32_t w, uint32_t h) { return w == uint32_t(width) && h == uint32_t(height); },
        out);
}

void Store(const fs::path& file, int width, int height, const std::vector<uint32_t>& pixels) {
    WriteWords(file, kPictureMagic, uint32_t(width), uint32_t(height), pixels);
}

// Samples travel as the bit patterns of their floats.
bool LoadSamples(const fs::path& file, std::vector<float>& out) {
    std::vector<uint32_t> words;
    if (!ReadWords(
            file, kSoundMagic, [](uint32_t, uint32_t one) { return one == 1; }, words))
        return false;
    // Copied as bytes, so each float comes back bit for bit without any conversion.
    out.resize(words.size());
    std::memcpy(out.data(), words.data(), words.size() * 4);
    return true;
}

void StoreSamples(const fs::path& file, const std::vector<float>& samples) {
    // The reader's own limit: a longer sound could never be read back. It also keeps the count
    // within the 32 bits of the header.
    if (samples.size() > kMostWords) return;
    std::vector<uint32_t> words(samples.size());
    std::memcpy(words.data(), samples.data(), samples.size() * 4);
    WriteWords(file, kSoundMagic, uint32_t(samples.size()), 1, words);
}

// Returns width x height pixels on every path: from the file, from `draw`, or transparent when the
// drawing has another size. It looks at the cache when called, not when the sprite was made, so
// sprites may be created before the cache is opened.
std::vector<uint32_t> Make(const std::string& key, int width, int height, const std::function<Sprite()>& draw) {
    CacheState& s = State();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // Stays empty without a cache, which later means there is nowhere to store.
    fs::path file;
    if (!s.dir.empty()) {
        file = s.dir / FileName(key);
        std::vector<uint32_t> pixels;
        if (Load(file, width, height, pixels)) {
            ++s.stats.loaded;
            return pixels;
        }
    }
    Sprite drawn = draw();
    ++s.stats.drawn;
    std::vector<uint32_t> pixels = std::move(drawn.pixels);
    if (drawn.width != width || drawn.height != height || pixels.size() != count) {
        // Shown transparent rather than out of shape; the test of every picture's size catches it.
        ++s.stats.wrongSize;
        log::Error("Art \"" + key + "\" was drawn " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height) +
                   " but announced as " + std::to_string(width) + "x" + std::to_string(height));
        // Leaves before Store, so a misshapen drawing is never cached and the next use draws
        // again.
        return std::vector<uint32_t>(count, 0);
    }
    // Also replaces a file that Load has just refused.
    if (!file.empty()) Store(file, width, height, pixels);
    return pixels;
}

}  // namespace

bool OpenArtCache(const fs::path& dataDir, std::string_view artCodeVersion) {
    CacheState& s = State();
    // Cleared first, so a failure below leaves the cache off even if another directory was in use.
    s.dir.clear();
    const fs::path root = dataDir / "art";
    // The newline keeps the two parts apart; without it "1" with "23" and "12" with "3" would give
    // the same key.
    const std::string key = Hex(Fnv1a(std::string(artCodeVersion) + '\n' + FontFilesStamp()));
    std::error_code ec;
    fs::create_directories(root / key, ec);
    if (ec) {
        WarnOnce("Art cache: cannot make " + (root / key).string() + ": " + ec.message() + "; art is drawn every run");
        return false;
    }
    // What earlier versions of the art left would only fill the disk.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
        if (entry.path().filename() == key) continue;
        // Kept apart from `ec` and ignored: a leftover that cannot be removed does not stop the
        // new cache from being used.
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
    }
    s.dir = root / key;
    return true;
}

void CloseArtCache() {
    State().dir.clear();
}

fs::path ArtCacheDirectory() {
    return State().dir;
}

ArtStats GetArtStats() {
    return State().stats;
}

void ResetArtStats() {
    // The directory and the warning flag stay as they are.
    State().stats = {};
}

std::vector<float> CachedSamples(const std::string& key, const std::function<std::vector<float>()>& make) {
    CacheState& s = State();
    fs::path file;
    if (!s.dir.empty()) {
        // Its own extension lets a sound and a picture share a key without sharing a file.
        file = s.dir / FileName(key, ".snd");
        std::vector<float> samples;
        if (LoadSamples(file, samples)) {
            ++s.stats.soundsRead;
            return samples;
        }
    }
    std::vector<float> samples = make();
    ++s.stats.soundsMade;
    // An empty result is not stored, as ReadWords refuses a count of zero and the file would never
    // be used.
    if (!file.empty() && !samples.empty()) StoreSamples(file, samples);
    return samples;
}

SpritePtr DrawnOnFirstUse(std::string key, int width, int height, std::function<Sprite()> draw, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    // Must come before the capture below, which moves `key` away.
    sprite->name = name.empty() ? key : std::move(name);
    sprite->width = width;
    sprite->height = height;
    // The closure owns its key and drawing function, so the sprite needs nothing from the caller
    // to stay alive, and a repeated call goes through the cache again.
    sprite->draw = [key = std::move(key), width, height, draw = std::move(draw)] {
        return Make(key, width, height, draw);
    };
    return sprite;
}

}  // namespace engine::paint
