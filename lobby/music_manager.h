// MusicManager: the one background-music player of the process. The lobby plays it when shown
// (music switched on) and stops it before the slot machine opens; the settings panel and the
// tables' sound buttons switch it with the "STR_MUSIC" preference.
//
//   if (MusicManager::Instance) MusicManager::Instance->PlayAudio();
//   MusicManager::Instance->StopAudio();
//
// It is a behaviour on its own node of the lobby layout ("MusicManager"); the first one awoken
// becomes `Instance` and a later one destroys its own node at once. The player (`audioSource`)
// plays on the app's audio engine (silent under automation), looping the lobby tune that is
// synthesised on first use.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {
class AudioPlayer;
}

namespace game {

class MusicManager : public engine::Behaviour {
  public:
    static inline MusicManager* Instance = nullptr;

    MusicManager();
    ~MusicManager() override;

    void Awake() override;
    void OnDestroy() override;

    /// Sets `clip` and plays it from the start.
    void PlayAudio(const engine::AudioClip& clip);
    /// Plays the current clip (resumes it when paused; nothing when it already plays).
    void PlayAudio();
    void PauseAudio();
    void StopAudio();
    bool IsPlaying() const;

    /// Plays through Instance; before the player exists (the lobby shows before its child awakes)
    /// the request waits for it.
    static void PlayWhenReady();

    /// The lobby tune: a few bars synthesised once and shared.
    static const engine::AudioClip& LobbyClip();

    std::unique_ptr<engine::AudioPlayer> audioSource;  ///< null without an audio engine

  private:
    engine::AudioClip clip_;
    bool playing_ = false;  // the state kept when there is no player
    bool paused_ = false;
    static inline bool playWhenReady_ = false;
};

}  // namespace game
