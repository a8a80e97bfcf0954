/*
 * Keeps one music player alive and tracks whether music should be playing, with or without an
 * audio engine. Awake claims Instance, builds the looping player, loads the lobby clip and then
 * serves a play request that came too early. The flags playing_ and paused_ follow each play,
 * pause and stop call, and they answer IsPlaying when there is no player. LobbyClip builds its
 * samples in code, takes them through the art cache and shares one clip.
 */
#include "shell/music_manager.h"

#include <array>

#include "core/platform_services.h"
#include "core/resources/synth.h"
#include "engine/audio/audio.h"
#include "engine/paint/art_cache.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace game {

MusicManager::MusicManager() = default;
MusicManager::~MusicManager() = default;

void MusicManager::Awake() {
    // A second manager leaves here without a player and without touching Instance or a waiting
    // request.
    if (Instance && Instance != this) {
        engine::Destroy(node());
        return;
    }
    Instance = this;
    // One player for the whole process: the music goes on across the main scene's reloads.
    if (!node()->parent()) engine::DontDestroyOnLoad(node());
    if (engine::AudioEngine* audio = Platform().audio) {
        audioSource = std::make_unique<engine::AudioPlayer>(*audio);
        audioSource->SetLoop(true);
        audioSource->SetVolume(0.6f);
    }
    // The clip goes in before the waiting request is served, because PlayAudio() without a clip
    // plays whatever the player already holds.
    clip_ = LobbyClip();
    if (audioSource) audioSource->SetClip(clip_);
    if (playWhenReady_) {
        playWhenReady_ = false;
        PlayAudio();
    }
}

void MusicManager::PlayWhenReady() {
    if (Instance)
        Instance->PlayAudio();
    else
        playWhenReady_ = true;
}

void MusicManager::CancelPlayWhenReady() {
    playWhenReady_ = false;
}

void MusicManager::OnDestroy() {
    // A duplicate that Awake destroyed also ends here; the check keeps it from clearing the live
    // manager's Instance.
    if (Instance == this) Instance = nullptr;
}

void MusicManager::PlayAudio(const engine::AudioClip& clip) {
    clip_ = clip;
    playing_ = true;
    paused_ = false;
    if (!audioSource) return;
    audioSource->SetClip(clip);
    audioSource->Play();
}

void MusicManager::PlayAudio() {
    // With a player, the flags alone are not enough: if it has fallen silent while they still say
    // playing, the call goes on and starts it again.
    if (playing_ && !paused_ && (!audioSource || audioSource->IsPlaying())) return;
    playing_ = true;
    paused_ = false;
    if (audioSource) audioSource->Play();
}

void MusicManager::PauseAudio() {
    // Pausing counts only after a play, so paused_ is never true while playing_ is false.
    if (!playing_) return;
    paused_ = true;
    if (audioSource) audioSource->Pause();
}

void MusicManager::StopAudio() {
    // A stop also drops a request still waiting for Awake, so music cannot start after it.
    playWhenReady_ = false;
    playing_ = false;
    paused_ = false;
    if (audioSource) audioSource->Stop();
}

bool MusicManager::IsPlaying() const {
    return audioSource ? audioSource->IsPlaying() : playing_ && !paused_;
}

const engine::AudioClip& MusicManager::LobbyClip() {
    static const engine::AudioClip clip = [] {
        // Made once and kept in the art cache: a later start reads the loop instead of making it.
        std::vector<float> out = engine::paint::CachedSamples("Music/lobbyMusic", [] {
            // Eight bars of a soft arpeggio over a bass note, in a pentatonic scale; a loop of ~7.7 s.
            constexpr float kBeat = 0.24f;
            constexpr std::array<int, 32> kMelody{3, 7, 10, 15, 10, 7, 3, 7, 5,  8, 12, 17, 12, 8, 5,  8,
                                                  0, 3, 7,  12, 7,  3, 0, 3, -2, 2, 5,  10, 5,  2, -2, 2};
            constexpr std::array<int, 4> kBass{-21, -16, -24, -26};
            std::vector<float> samples;
            const synth::Envelope pluck{.attack = 0.005f, .decay = 0.2f, .sustain = 0.15f, .release = 0.05f};
            const synth::Envelope pad{.attack = 0.05f, .decay = 0.4f, .sustain = 0.4f, .release = 0.2f};
            // Notes start every 0.24 s but are asked to last 0.36 s, so neighbours overlap. Each
            // bass note below spans eight melody steps, 8 × 0.24 = 1.92 s, so four of them cover
            // the same 7.68 s as the 32 melody notes.
            for (std::size_t i = 0; i < kMelody.size(); ++i)
                synth::MixInto(
                    samples, synth::Tone(synth::NoteHz(kMelody[i]), kBeat * 1.5f, synth::Wave::Triangle, pluck, 0.35f),
                    float(i) * kBeat);
            for (std::size_t b = 0; b < kBass.size(); ++b)
                synth::MixInto(samples, synth::Tone(synth::NoteHz(kBass[b]), kBeat * 8, synth::Wave::Sine, pad, 0.4f),
                               float(b) * kBeat * 8);
            // The last note starts at 31 × 0.24 = 7.44 s and would run past the end; cutting at
            // 7.68 s keeps the repeat on the beat.
            samples.resize(std::size_t(kMelody.size() * kBeat * synth::kSampleRate), 0.f);
            synth::Normalize(samples, 0.5f);
            return samples;
        });
        return engine::AudioClip::FromSamples(out, synth::kSampleRate, 1, "lobbyMusic");
    }();
    return clip;
}

}  // namespace game
