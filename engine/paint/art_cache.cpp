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

constexpr char kMagic[4] = {'A', 'R', 'T', '1'};
constexpr std::size_t kHeaderSize = 24;

struct CacheState {
    fs::path dir;  ///< empty: no cache
    bool warned = false;
    ArtStats stats;
};

CacheState& State() {
    static CacheState state;
    return state;
}

uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Word-wise: a byte-wise hash would cost more than reading the file.
uint64_t Checksum(const std::vector<uint32_t>& pixels) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ pixels.size();
    for (uint32_t p : pixels) h = (h ^ p) * 0x100000001b3ull;
    return h;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Letters, digits, '_' and '-' stay; every other byte becomes '~' and two hex digits, so two keys
// never share a file and no key leaves the directory.
std::string FileName(std::string_view key, std::string_view extension = ".art") {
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

bool Load(const fs::path& file, int width, int height, std::vector<uint32_t>& out) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return false;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, f.get()) != kHeaderSize || std::memcmp(header, kMagic, 4) != 0) return false;
    uint32_t w, h;
    uint64_t sum;
    std::memcpy(&w, header + 4, 4);
    std::memcpy(&h, header + 8, 4);
    std::memcpy(&sum, header + 16, 8);
    if (w != uint32_t(width) || h != uint32_t(height)) return false;
    std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (std::fread(pixels.data(), 4, pixels.size(), f.get()) != pixels.size()) return false;
    if (std::fgetc(f.get()) != EOF) return false;  // longer than its header says
    if (Checksum(pixels) != sum) return false;
    out = std::move(pixels);
    return true;
}

void Store(const fs::path& file, int width, int height, const std::vector<uint32_t>& pixels) {
    fs::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            WarnOnce("Art cache: cannot write " + temp.string() + ": " + std::strerror(errno));
            return;
        }
        unsigned char header[kHeaderSize] = {};
        const uint32_t w = uint32_t(width), h = uint32_t(height);
        const uint64_t sum = Checksum(pixels);
        std::memcpy(header, kMagic, 4);
        std::memcpy(header + 4, &w, 4);
        std::memcpy(header + 8, &h, 4);
        std::memcpy(header + 16, &sum, 8);
        bool ok = std::fwrite(header, 1, kHeaderSize, f.get()) == kHeaderSize &&
                  std::fwrite(pixels.data(), 4, pixels.size(), f.get()) == pixels.size();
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
    ++State().stats.stored;
}

constexpr char kSoundMagic[4] = {'S', 'N', 'D', '1'};

uint64_t Checksum(const std::vector<float>& samples) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ samples.size();
    for (float v : samples) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    return h;
}

// A sound file: "SND1", the sample count (64 bits), a checksum (64 bits), 4 bytes of 0, then the
// samples as floats.
bool LoadSamples(const fs::path& file, std::vector<float>& out) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return false;
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, f.get()) != kHeaderSize || std::memcmp(header, kSoundMagic, 4) != 0)
        return false;
    uint64_t count, sum;
    std::memcpy(&count, header + 4, 8);
    std::memcpy(&sum, header + 12, 8);
    if (count == 0 || count > (uint64_t(1) << 26)) return false;  // a sound of minutes is not ours
    std::vector<float> samples(count);
    if (std::fread(samples.data(), 4, samples.size(), f.get()) != samples.size()) return false;
    if (std::fgetc(f.get()) != EOF) return false;
    if (Checksum(samples) != sum) return false;
    out = std::move(samples);
    return true;
}

void StoreSamples(const fs::path& file, const std::vector<float>& samples) {
    fs::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            WarnOnce("Art cache: cannot write " + temp.string() + ": " + std::strerror(errno));
            return;
        }
        unsigned char header[kHeaderSize] = {};
        const uint64_t count = samples.size(), sum = Checksum(samples);
        std::memcpy(header, kSoundMagic, 4);
        std::memcpy(header + 4, &count, 8);
        std::memcpy(header + 12, &sum, 8);
        bool ok = std::fwrite(header, 1, kHeaderSize, f.get()) == kHeaderSize &&
                  std::fwrite(samples.data(), 4, samples.size(), f.get()) == samples.size();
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
    ++State().stats.stored;
}

std::vector<uint32_t> Make(const std::string& key, int width, int height, const std::function<Sprite()>& draw) {
    CacheState& s = State();
    const std::size_t count = std::size_t(width) * std::size_t(height);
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
        return std::vector<uint32_t>(count, 0);
    }
    if (!file.empty()) Store(file, width, height, pixels);
    return pixels;
}

}  // namespace

bool OpenArtCache(const fs::path& dataDir, std::string_view artCodeVersion) {
    CacheState& s = State();
    s.dir.clear();
    const fs::path root = dataDir / "art";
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
    State().stats = {};
}

std::vector<float> CachedSamples(const std::string& key, const std::function<std::vector<float>()>& make) {
    CacheState& s = State();
    fs::path file;
    if (!s.dir.empty()) {
        file = s.dir / FileName(key, ".snd");
        std::vector<float> samples;
        if (LoadSamples(file, samples)) {
            ++s.stats.soundsRead;
            return samples;
        }
    }
    std::vector<float> samples = make();
    ++s.stats.soundsMade;
    if (!file.empty() && !samples.empty()) StoreSamples(file, samples);
    return samples;
}

SpritePtr DrawnOnFirstUse(std::string key, int width, int height, std::function<Sprite()> draw, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name.empty() ? key : std::move(name);
    sprite->width = width;
    sprite->height = height;
    sprite->draw = [key = std::move(key), width, height, draw = std::move(draw)] {
        return Make(key, width, height, draw);
    };
    return sprite;
}

}  // namespace engine::paint
