/*
 * Turns float samples, 16-bit samples, encoded bytes or a file on disk into immutable clips, and
 * turns sample clips back into WAV bytes. The float overload feeds the 16-bit one and Load feeds
 * FromEncoded, so the checks on the content sit in two places. A successful build fills a fresh
 * Data, gives it an id and hands it to a pointer to const, which copies of the clip then share. A
 * refused input is logged and yields a default clip, whose getters answer zero or an empty name.
 * Encoded input is only read for its rate, channels and length, not decoded.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/log.h"

namespace engine {

// At most one of the two buffers is filled, and EncodedBytes chooses by whether encoded is empty.
// A clip made from zero samples has both empty and comes out as a bare 44-byte WAV header.
struct AudioClip::Data {
    std::string name;
    uint64_t id = 0;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;
    std::vector<int16_t> samples;  ///< interleaved PCM, or empty for a file clip
    std::vector<uint8_t> encoded;  ///< a file clip's bytes
};

namespace {

// Counting starts at 1 because Id() answers 0 for an invalid clip. The atomic increment keeps ids
// distinct when clips are made on several threads.
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// The caller must have checked that four bytes are readable. The top byte is widened to unsigned
// before the shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Lowest byte first, as RIFF wants: 16 is written as 10 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Reads rate, channels and duration from a WAV's "fmt " and "data" chunks. False when malformed.
bool ParseWav(const std::vector<uint8_t>& b, int* rate, int* channels, double* duration) {
    // Twelve bytes are what both tags need. The RIFF size stored between them is not compared with
    // the real length.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    *rate = 0;
    for (std::size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = Le32(&b[pos + 4]);
        const uint8_t* body = &b[pos + 8];
        // A "fmt " chunk that is too short or cut off is passed over like an unknown chunk, so the
        // rate stays 0 and a later "data" chunk is refused.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= b.size()) {
            *channels = Le16(body + 2);
            *rate = int(Le32(body + 4));
            bits = Le16(body + 14);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // Also catches a "data" chunk that comes before "fmt ", and keeps zeros out of the
            // division below.
            if (*rate <= 0 || *channels <= 0 || bits <= 0) return false;
            // A truncated file may declare more data than it has, so the length counts the bytes
            // present. For example, 88200 bytes of 16-bit stereo at 44100 Hz are 88200 / (44100 *
            // 2 * 2) = 0.5 s.
            const std::size_t bytes = std::min<std::size_t>(size, b.size() - pos - 8);
            *duration = double(bytes) / (double(*rate) * *channels * (bits / 8.0));
            return true;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

// Ogg Vorbis: the rate from the identification header, the length from the last page's granule.
bool ParseOgg(const std::vector<uint8_t>& b, int* rate, int* channels, double* duration) {
    // 58 bytes are the smallest first page: a 27-byte header, one segment entry and the 30-byte
    // identification packet.
    if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0) return false;
    const uint8_t segments = b[26];
    // The packet follows the segment table, whose length is byte 26 of the page: with one segment
    // it starts at 28.
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size() || std::memcmp(&b[packet], "\x01vorbis", 7) != 0) return false;
    *channels = b[packet + 11];
    *rate = int(Le32(&b[packet + 12]));
    if (*rate <= 0) return false;
    // Searching backwards finds the last page first. The start leaves room for the granule, which
    // ends 14 bytes into a page.
    for (std::size_t pos = b.size() - 14; pos-- > 0;) {
        if (std::memcmp(&b[pos], "OggS", 4) == 0) {
            uint64_t granule = 0;
            // The granule is little-endian at offset 6, so the bytes are taken from the highest
            // down. 88 58 01 in hex gives 88200, which is 2 s at 44100 Hz.
            for (int i = 7; i >= 0; --i) granule = granule << 8 | b[pos + 6 + i];
            *duration = double(granule) / *rate;
            return true;
        }
    }
    return true;
}

}  // namespace

AudioClip AudioClip::FromSamples(std::span<const float> samples, int sampleRate, int channels, std::string name) {
    std::vector<int16_t> pcm(samples.size());
    // Clamping comes before scaling because 2.0 * 32767 does not fit 16 bits. The result spans
    // -32767..32767.
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float s) { return int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767)); });
    return FromSamples(std::span<const int16_t>(pcm), sampleRate, channels, std::move(name));
}

AudioClip AudioClip::FromSamples(std::span<const int16_t> samples, int sampleRate, int channels, std::string name) {
    // The channel test stands before the modulo, so zero channels never reach the division. Three
    // samples in stereo leave a remainder of 1 and are refused.
    if (sampleRate < 1000 || sampleRate > 384000 || (channels != 1 && channels != 2) || samples.size() % channels) {
        log::Error("AudioClip \"" + name + "\": needs 1 or 2 channels, a rate of 1000..384000 and whole frames");
        return {};
    }
    auto d = std::make_shared<Data>();
    d->name = std::move(name);
    d->id = NextId();
    d->sampleRate = sampleRate;
    d->channels = channels;
    d->samples.assign(samples.begin(), samples.end());
    // The integer division counts frames, not samples: 44100 stereo samples are 22050 frames, or
    // 0.5 s at 44100 Hz.
    d->duration = double(samples.size() / channels) / sampleRate;
    AudioClip clip;
    clip.data_ = std::move(d);
    return clip;
}

AudioClip AudioClip::FromEncoded(std::vector<uint8_t> bytes, std::string name) {
    auto d = std::make_shared<Data>();
    // A failed WAV attempt may leave a rate or channel count behind, but a successful Ogg parse
    // overwrites them.
    if (!ParseWav(bytes, &d->sampleRate, &d->channels, &d->duration) &&
        !ParseOgg(bytes, &d->sampleRate, &d->channels, &d->duration)) {
        log::Error("AudioClip \"" + name + "\" is neither a WAV nor an Ogg Vorbis file");
        return {};
    }
    d->name = std::move(name);
    d->id = NextId();
    d->encoded = std::move(bytes);
    AudioClip clip;
    clip.data_ = std::move(d);
    return clip;
}

AudioClip AudioClip::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::Error("Cannot open the sound " + path.string());
        return {};
    }
    // Reads the whole file into memory; an empty file gives an empty vector, which both parsers
    // refuse.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return FromEncoded(std::move(bytes), path.stem().string());
}

const std::string& AudioClip::Name() const {
    // Static, so the reference returned for an invalid clip stays good after the call.
    static const std::string empty;
    return data_ ? data_->name : empty;
}
uint64_t AudioClip::Id() const {
    return data_ ? data_->id : 0;
}
double AudioClip::Duration() const {
    return data_ ? data_->duration : 0;
}
int AudioClip::SampleRate() const {
    return data_ ? data_->sampleRate : 0;
}
int AudioClip::Channels() const {
    return data_ ? data_->channels : 0;
}

std::vector<uint8_t> AudioClip::EncodedBytes() const {
    if (!data_) return {};
    if (!data_->encoded.empty()) return data_->encoded;
    const uint32_t dataBytes = uint32_t(data_->samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the tag and the size field itself, hence 36 rather than 44 header
    // bytes.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, uint16_t(data_->channels));
    Put32(out, uint32_t(data_->sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, uint32_t(data_->sampleRate * data_->channels * 2));
    Put16(out, uint16_t(data_->channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t s : data_->samples) Put16(out, uint16_t(s));
    return out;
}

}  // namespace engine
