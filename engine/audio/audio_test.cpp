/*
 * Checks player behaviour on two backends. The silent tests move time only through Update, so they
 * can place a check just before or just after a clip's end without waiting. The mixer tests open a
 * real SDL_mixer device on the dummy driver and use clips long enough not to end while the checks
 * run. The environment variable that selects the driver is set during static initialisation, ahead
 * of the test bodies.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

// The mixer must open the dummy device, never a real one, whatever the caller's environment.
const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();

// Mono, so the sample count is seconds * rate: Tone(0.5) holds 4000 samples and lasts 0.5 s.
AudioClip Tone(double seconds, int rate = 8000) {
    std::vector<float> samples(std::size_t(seconds * rate), 0.1f);
    return AudioClip::FromSamples(samples, rate, 1, "tone");
}

// Played time adds up across the pause: 0.3 + 0.15 = 0.45 s is still inside the 0.5 s clip, and
// another 0.1 s passes its end. The 10 s spent paused must add nothing.
TEST(SilentAudio, ClipsPlayForTheirLengthOnTheFrameTime) {
    AudioEngine audio(AudioBackendKind::Silent);
    ASSERT_TRUE(audio.Silent());
    AudioPlayer player(audio);
    player.SetClip(Tone(0.5));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    audio.Update(0.3);
    EXPECT_TRUE(player.IsPlaying());
    player.Pause();  // paused time does not count
    audio.Update(10);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPaused());
    player.Play();  // resumes rather than restarting
    audio.Update(0.15);
    EXPECT_TRUE(player.IsPlaying());
    audio.Update(0.1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());
    player.Play();  // after the end: from the start
    // 0.45 s is short of the full 0.5 s, so this holds only if the position went back to zero.
    audio.Update(0.45);
    EXPECT_TRUE(player.IsPlaying());
}

TEST(SilentAudio, LoopsPlayUntilStoppedAndAClipChangeStops) {
    AudioEngine audio(AudioBackendKind::Silent);
    AudioPlayer music(audio);
    music.SetClip(Tone(0.1));
    music.SetLoop(true);
    music.Play();
    // 60 s is 600 times the length of the clip, so only looping can keep it playing.
    audio.Update(60);
    EXPECT_TRUE(music.IsPlaying());
    // An equal tone but a different clip, since clips compare by their shared data; the change
    // must stop playback even with the loop on.
    music.SetClip(Tone(0.1));
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

// At 0.25 s the first 0.2 s chip is over while the second, started at 0.1 s, has run for 0.15 s,
// which leaves one. Stop then ends that one as well.
TEST(SilentAudio, OneShotsOverlapAndStopWithThePlayer) {
    AudioEngine audio(AudioBackendKind::Silent);
    AudioPlayer seat(audio);
    AudioClip chip = Tone(0.2);
    seat.PlayOneShot(chip);
    audio.Update(0.1);
    seat.PlayOneShot(chip, 0.5f);
    EXPECT_EQ(seat.OneShotsPlaying(), 2);
    EXPECT_FALSE(seat.IsPlaying());  // one-shots are not the player's clip
    audio.Update(0.15);
    EXPECT_EQ(seat.OneShotsPlaying(), 1);
    seat.Stop();
    EXPECT_EQ(seat.OneShotsPlaying(), 0);
    seat.PlayOneShot(AudioClip{});  // an invalid clip is ignored
    EXPECT_EQ(seat.OneShotsPlaying(), 0);
}

TEST(SilentAudio, VolumeIsClampedAndAnEmptyPlayerDoesNothing) {
    AudioEngine audio(AudioBackendKind::Silent);
    AudioPlayer player(audio);
    // Values outside 0..1 on both sides, the two limits themselves, and one value that must pass
    // unchanged.
    const struct { float in, out; } cases[] = {{0.5f, 0.5f}, {-1, 0}, {3, 1}, {0, 0}, {1, 1}};
    for (auto c : cases) {
        player.SetVolume(c.in);
        EXPECT_FLOAT_EQ(player.Volume(), c.out) << c.in;
    }
    player.Play();  // no clip
    EXPECT_FALSE(player.IsPlaying());
    // Pausing with nothing playing must not leave the player reporting a paused state.
    player.Pause();
    EXPECT_FALSE(player.IsPaused());
}

// A real mixer on SDL's dummy device, which discards the sound.
TEST(MixerAudio, OpensOnTheDummyDriverAndTracksState) {
    // Stops here if the variable could not be set, before any device is opened.
    ASSERT_TRUE(kDummyAudio);
    AudioEngine audio(AudioBackendKind::Mixer);
    ASSERT_FALSE(audio.Silent());
    AudioPlayer player(audio);
    // 30 s, because the device plays in real time and a short clip could end between two checks.
    player.SetClip(Tone(30));
    player.SetVolume(0.5f);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPaused());
    player.UnPause();
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());

    // A WAV file from disk decodes and plays too, as do many one-shots at once.
    const std::string path = testing::TempDir() + "tone.wav";
    // A rate other than the device's 44100 Hz, so playing it also takes a conversion.
    auto bytes = Tone(30, 22050).EncodedBytes();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AudioClip file = AudioClip::Load(path);
    ASSERT_TRUE(file.Valid());
    EXPECT_DOUBLE_EQ(file.Duration(), 30);
    // 40 is more than the mixer's 32 initial channels, so the channel table has to grow part way
    // through without losing the sounds already started.
    for (int i = 0; i < 40; ++i) player.PlayOneShot(file);
    EXPECT_EQ(player.OneShotsPlaying(), 40);
    audio.Update(0.016);
}

// With the choice left open, the dummy driver must lead to the silent backend, unlike the explicit
// Mixer request above.
TEST(MixerAudio, AutoChoosesSilentOnTheDummyDriver) {
    AudioEngine audio(AudioBackendKind::Auto);
    EXPECT_TRUE(audio.Silent());
}

}  // namespace
}  // namespace engine
