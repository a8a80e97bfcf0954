/*
 * Players drive sounds through voice numbers handed out by a shared backend, where 0 means no
 * voice. A voice can end on its own inside the backend, so a player's stored number may be stale
 * and is checked with Active before its state is trusted. The silent backend imitates this with
 * countdowns that move only when Update is called.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/audio/internal/backend.h"
#include "engine/platform/log.h"

namespace engine {
namespace audio_internal {
namespace {

// Keeps the remaining seconds of each voice in a map; a voice is active as long as its entry
// exists.
class SilentBackend : public Backend {
  public:
    bool Silent() const override { return true; }
    int Play(const AudioClip& clip, float, bool loop) override {
        // Numbers start at 1, so 0 can report that nothing was started.
        if (!clip.Valid()) return 0;
        voices_[next_] = {clip.Duration(), loop, false};
        return next_++;
    }
    void SetVolume(int, float) override {}
    void SetPaused(int voice, bool paused) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
    }
    void Stop(int voice) override { voices_.erase(voice); }
    bool Active(int voice) const override { return voices_.count(voice) != 0; }
    void Update(double seconds) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            // Looping and paused voices do not count down, and a looping one leaves only through
            // Stop. A clip of 0.5 seconds updated in steps of 0.2 is erased at the third step.
            if (!v.loop && !v.paused) v.remaining -= seconds;
            // An unknown length (0) ends at the next frame.
            it = !v.loop && v.remaining <= 0 ? voices_.erase(it) : std::next(it);
        }
    }

  private:
    struct Voice {
        double remaining;
        bool loop;
        bool paused;
    };
    std::map<int, Voice> voices_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<Backend> MakeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace audio_internal

AudioEngine::AudioEngine(AudioBackendKind kind) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool dummy = driver && std::strcmp(driver, "dummy") == 0;
    // The dummy driver setting only affects Auto; an explicit Mixer request still tries the
    // device.
    if (kind == AudioBackendKind::Mixer || (kind == AudioBackendKind::Auto && !dummy)) {
        backend_ = audio_internal::MakeMixerBackend();
        if (!backend_) log::Warning("No audio device: sounds are silent");
    }
    // From here on backend_ is set, which is why the other methods use it without a check.
    if (!backend_) backend_ = audio_internal::MakeSilentBackend();
}

AudioEngine::~AudioEngine() = default;

bool AudioEngine::Silent() const {
    return backend_->Silent();
}
void AudioEngine::Update(double seconds) {
    backend_->Update(seconds);
}

AudioPlayer::AudioPlayer(AudioEngine& engine) : backend_(engine.backend_) {}

AudioPlayer::~AudioPlayer() {
    // The backend can outlive this player, so its voices must be stopped here or they would play
    // on with no owner.
    Stop();
}

void AudioPlayer::SetClip(AudioClip clip) {
    // Setting the same clip again leaves its playback undisturbed.
    if (clip == clip_) return;
    if (voice_) backend_->Stop(voice_);
    voice_ = 0;
    paused_ = false;
    clip_ = std::move(clip);
}

void AudioPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (voice_) backend_->SetVolume(voice_, volume_);
    // Each one-shot keeps its own scale: a volume of 0.5 with a scale of 0.8 gives 0.4.
    for (auto [voice, scale] : oneShots_) backend_->SetVolume(voice, volume_ * scale);
}

void AudioPlayer::Play() {
    // Only a paused voice that is still active resumes; otherwise any old voice is stopped and the
    // clip starts again.
    if (paused_ && voice_ && backend_->Active(voice_)) {
        UnPause();
        return;
    }
    if (voice_) backend_->Stop(voice_);
    paused_ = false;
    voice_ = clip_.Valid() ? backend_->Play(clip_, volume_, loop_) : 0;
}

void AudioPlayer::Pause() {
    // A voice that has already ended cannot become paused.
    if (!voice_ || paused_ || !backend_->Active(voice_)) return;
    backend_->SetPaused(voice_, true);
    paused_ = true;
}

void AudioPlayer::UnPause() {
    if (!voice_ || !paused_) return;
    backend_->SetPaused(voice_, false);
    paused_ = false;
}

void AudioPlayer::Stop() {
    if (voice_) backend_->Stop(voice_);
    voice_ = 0;
    paused_ = false;
    for (auto [voice, scale] : oneShots_) backend_->Stop(voice);
    // The two lists match by index, so they are always cleared and trimmed together.
    oneShots_.clear();
    oneShotClips_.clear();
}

bool AudioPlayer::IsPlaying() const {
    return voice_ && !paused_ && backend_->Active(voice_);
}
bool AudioPlayer::IsPaused() const {
    return voice_ && paused_ && backend_->Active(voice_);
}

void AudioPlayer::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!clip.Valid()) return;
    // Forget the one-shots that ended, and the clips only they kept alive.
    for (std::size_t i = oneShots_.size(); i-- > 0;) {
        // Going from the back means an erase shifts only entries that were already checked.
        if (!backend_->Active(oneShots_[i].first)) {
            oneShots_.erase(oneShots_.begin() + std::ptrdiff_t(i));
            oneShotClips_.erase(oneShotClips_.begin() + std::ptrdiff_t(i));
        }
    }
    const float scale = std::clamp(volumeScale, 0.f, 1.f);
    // A result of 0 means the backend started nothing, so nothing is recorded.
    if (int voice = backend_->Play(clip, volume_ * scale, false)) {
        oneShots_.emplace_back(voice, scale);
        oneShotClips_.push_back(clip);
    }
}

int AudioPlayer::OneShotsPlaying() const {
    // Ended one-shots stay listed until the next PlayOneShot or Stop, so the list's size would
    // count too many.
    return int(std::count_if(oneShots_.begin(), oneShots_.end(), [&](auto& s) { return backend_->Active(s.first); }));
}

}  // namespace engine
