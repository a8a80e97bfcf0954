// Internal to engine_audio: what a player needs from a sound backend. Voices are ids that stay
// unique: a voice whose sound ended (or whose channel was reused) just reports inactive.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine::audio_internal {

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool Silent() const = 0;
    /// Starts `clip`; 0 when it cannot be played.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    /// Started and not yet ended or stopped; a paused voice is still active.
    virtual bool Active(int voice) const = 0;
    virtual void Update(double seconds) = 0;
};

std::unique_ptr<Backend> MakeSilentBackend();
/// Null when no audio device can be opened (the reason is logged).
std::unique_ptr<Backend> MakeMixerBackend();

}  // namespace engine::audio_internal
