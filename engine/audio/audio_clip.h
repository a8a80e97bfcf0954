// A sound: PCM samples made in memory (the game's sounds are synthesised at start-up) or a WAV /
// OGG file's bytes. Cheap to copy (the samples are shared) and immutable once made.
//
//   std::vector<float> tone = Synthesise(...);                     // -1..1, interleaved
//   AudioClip click = AudioClip::FromSamples(tone, 44100, 1, "sndBtnClick");
//   AudioClip music = AudioClip::Load("assets/sounds/lobby.ogg");  // invalid (logged) on error
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    AudioClip() = default;  ///< an invalid clip: players ignore it
    /// Interleaved samples in -1..1 (clamped), `channels` 1 or 2.
    static AudioClip FromSamples(std::span<const float> samples, int sampleRate, int channels, std::string name = "");
    static AudioClip FromSamples(std::span<const int16_t> samples, int sampleRate, int channels, std::string name = "");
    /// A WAV or Ogg Vorbis file, kept encoded; decoded by the audio backend.
    static AudioClip Load(const std::filesystem::path& path);
    /// The same from bytes in memory.
    static AudioClip FromEncoded(std::vector<uint8_t> bytes, std::string name);

    bool Valid() const { return data_ != nullptr; }
    const std::string& Name() const;
    uint64_t Id() const;      ///< unique per clip made; backends key their caches by it
    double Duration() const;  ///< seconds; 0 when unknown
    int SampleRate() const;
    int Channels() const;
    /// The clip as a WAV file (16-bit PCM for sample clips; a file clip's own bytes when it is one).
    std::vector<uint8_t> EncodedBytes() const;
    /// Keeps the backend's cache entry alive exactly as long as the clip.
    std::weak_ptr<const void> Token() const { return data_; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

  private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
