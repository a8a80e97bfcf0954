// The SDL_mixer backend. Clips become Mix_Chunks on first play (decoded through an in-memory WAV
// or the file's own bytes, so the mixer converts rate and channels to the device's) and are freed
// once their clip is gone. A voice is a channel plus the id that last started on it: a channel
// reused by another sound no longer answers for the old voice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/internal/backend.h"
#include "engine/platform/log.h"

namespace engine::audio_internal {
namespace {

constexpr int kInitialChannels = 32;
// Doubling from 32 reaches this in three steps: 64, 128, 256. Beyond it, Play gives up with a
// warning.
constexpr int kMaxChannels = 256;

// Maps 0..1 onto SDL_mixer's integer scale, where the maximum is 128: 0.5 becomes 64. Input
// outside the range is clamped first.
int MixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

class MixerBackend : public Backend {
  public:
    // The only way to make a backend, so an instance exists only with an open device, and its
    // destructor can close everything without asking. A failed step undoes the earlier ones before
    // returning null.
    static std::unique_ptr<Backend> Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Warning(std::string("Cannot start SDL audio: ") + SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            log::Warning(std::string("Cannot open the audio device: ") + Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::unique_ptr<Backend>(new MixerBackend());
    }

    ~MixerBackend() override {
        // The order matters: channels stop before their chunks are freed, and the chunks are freed
        // while the device is still open.
        Mix_HaltChannel(-1);
        for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Silent() const override { return false; }

    // Tries a free channel, grows the channel table once if none is free, and tries again. Returns
    // 0 when the clip cannot be decoded or the table is full at its limit.
    int Play(const AudioClip& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return 0;
        // Channel -1 asks for any free one. The last argument counts repeats: -1 is endless, 0
        // plays once.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 && channels_ < kMaxChannels) {
            channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
            // The owner table must match the channel count, as it is indexed by channel. New
            // entries are 0, which is no voice's id.
            owner_.resize(std::size_t(channels_), 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) {
            log::Warning("Too many sounds at once: \"" + clip.Name() + "\" not played");
            return 0;
        }
        // A channel keeps its volume from the sound before, so it is set on each start.
        Mix_Volume(channel, MixVolume(volume));
        const int voice = next_++;
        // Taking over the channel is what makes the voice that used it before report inactive.
        owner_[std::size_t(channel)] = voice;
        voices_[voice] = channel;
        return voice;
    }

    void SetVolume(int voice, float volume) override {
        if (int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(volume));
    }
    void SetPaused(int voice, bool paused) override {
        int c = ChannelOf(voice);
        if (c < 0) return;
        if (paused) {
            Mix_Pause(c);
        } else {
            Mix_Resume(c);
        }
    }
    void Stop(int voice) override {
        if (int c = ChannelOf(voice); c >= 0) {
            Mix_HaltChannel(c);
            // Without this the stopped voice would still count as the channel's last owner.
            owner_[std::size_t(c)] = 0;
        }
        // Erased even when the channel has gone to another sound, which is then left playing.
        voices_.erase(voice);
    }
    bool Active(int voice) const override {
        int c = ChannelOf(voice);
        // Mix_Playing also counts paused channels, which gives the meaning of active that the
        // interface asks for.
        return c >= 0 && Mix_Playing(c) != 0;
    }
    void Update(double) override {
        // Forgets voices that ended or lost their channel; otherwise the map would grow with each
        // sound played.
        std::erase_if(voices_,
                      [&](auto& v) { return owner_[std::size_t(v.second)] != v.first || !Mix_Playing(v.second); });
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->second.clip.expired()) {
                // Mix_FreeChunk halts whatever still plays it: nothing does once its clip is gone.
                Mix_FreeChunk(it->second.chunk);
                it = chunks_.erase(it);
            } else {
                ++it;
            }
        }
    }

  private:
    MixerBackend() {
        // Runs after the device is open, because opening it sets up SDL_mixer's own default
        // channel count.
        channels_ = Mix_AllocateChannels(kInitialChannels);
        owner_.assign(std::size_t(channels_), 0);
    }

    // A voice holds its channel only while both tables agree. If voice 5 ran on channel 3 and
    // voice 9 then started there, owner_[3] is 9 and voice 5 gets -1.
    int ChannelOf(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end() || owner_[std::size_t(it->second)] != voice) return -1;
        return it->second;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (!clip.Valid()) return nullptr;
        if (auto it = chunks_.find(clip.Id()); it != chunks_.end()) return it->second.chunk;
        std::vector<uint8_t> bytes = clip.EncodedBytes();
        // The stream reads the local vector in place, which is enough because the chunk holds its
        // own decoded audio once loading returns. The final 1 has SDL_mixer close the stream.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) {
            log::Error("Cannot decode the sound \"" + clip.Name() + "\": " + Mix_GetError());
            return nullptr;
        }
        // The token is weak, so the cache does not keep the clip alive and Update can see when it
        // is gone. A failed decode is not stored and is tried again on the next play.
        chunks_[clip.Id()] = {clip.Token(), chunk};
        return chunk;
    }

    struct Chunk {
        std::weak_ptr<const void> clip;
        Mix_Chunk* chunk;
    };
    std::unordered_map<uint64_t, Chunk> chunks_;
    std::unordered_map<int, int> voices_;  ///< voice -> channel
    std::vector<int> owner_;               ///< channel -> the voice last started on it
    int channels_ = 0;
    // Starts at 1 because 0 means that nothing was started.
    int next_ = 1;
};

}  // namespace

std::unique_ptr<Backend> MakeMixerBackend() {
    return MixerBackend::Open();
}

}  // namespace engine::audio_internal
