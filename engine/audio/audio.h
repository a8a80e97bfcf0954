// Sound: an engine that owns the backend, and players (one clip, volume, loop, play / pause /
// stop, one-shots) that game objects hold.
//
//   AudioEngine audio(AudioBackendKind::Auto);     // SDL_mixer, or silent without a device
//   AudioPlayer music(audio);
//   music.SetClip(lobbyMusic);
//   music.SetLoop(true);
//   music.Play();
//   seat.PlayOneShot(chipSound, 0.8f);
//   audio.Update(frameSeconds);                     // each frame
//
// The silent backend (no audio device, SDL_AUDIODRIVER=dummy, or asked for) plays nothing but
// keeps the same state: a clip plays for its duration on the frame time given to Update, so game
// logic and tests see the same IsPlaying() as with sound.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace audio_internal {
class Backend;
}

enum class AudioBackendKind {
    Auto,    ///< SDL_mixer unless SDL_AUDIODRIVER is "dummy" or no device opens; then silent
    Mixer,   ///< SDL_mixer, falling back to silent only when the device cannot be opened
    Silent,  ///< no sound at all
};

class AudioEngine {
  public:
    explicit AudioEngine(AudioBackendKind kind = AudioBackendKind::Auto);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool Silent() const;
    /// Advances the silent backend's clocks and frees sounds whose clips are gone.
    void Update(double seconds);

  private:
    friend class AudioPlayer;
    std::shared_ptr<audio_internal::Backend> backend_;
};

/// One sound source. It shares its engine's backend, so destroying the engine first is safe.
class AudioPlayer {
  public:
    explicit AudioPlayer(AudioEngine& engine);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Changing the clip stops what is playing.
    void SetClip(AudioClip clip);
    const AudioClip& Clip() const { return clip_; }
    /// 0..1 (clamped); applies at once to the playing clip and one-shots scale by it.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    /// Takes effect at the next Play().
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    /// Plays the clip from the start; a paused clip resumes instead.
    void Play();
    void Pause();
    void UnPause();
    /// Stops the clip and every one-shot of this player.
    void Stop();
    /// True while the clip plays (not while paused, not after it ended).
    bool IsPlaying() const;
    bool IsPaused() const;
    /// Plays `clip` once over whatever plays, at Volume() * `volumeScale`.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    /// One-shots still sounding.
    int OneShotsPlaying() const;

  private:
    std::shared_ptr<audio_internal::Backend> backend_;
    AudioClip clip_;
    float volume_ = 1;
    bool loop_ = false;
    int voice_ = 0;
    bool paused_ = false;
    std::vector<std::pair<int, float>> oneShots_;  ///< voice, volume scale
    std::vector<AudioClip> oneShotClips_;
};

}  // namespace engine
