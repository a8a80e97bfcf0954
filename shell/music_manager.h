// MusicManager: the one background-music player of the process. The lobby plays it when shown
// (music switched on) and stops it before the slot machine opens; the settings panel and the
// tables' sound buttons switch it, through GetGameShell().PlayMusic, with the "STR_MUSIC"
// preference.
//
//   GetGameShell().PlayMusic(true);     // game code
//   MusicManager::Instance->StopAudio(); // the shell
//
// The shell puts it on its own root of "MainGame", which moves to the persistent scene, so the
// music goes on across the main scene's reloads; a later one (the reloaded scene's) destroys its
// own node at once. The player (`audioSource`) plays on the app's audio engine (silent under
// automation), looping the lobby tune that is synthesised on first use.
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
    /// Forgets a PlayWhenReady that is still waiting.
    static void CancelPlayWhenReady();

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
