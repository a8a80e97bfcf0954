/*
 * Checks the synthesiser by measuring its samples rather than comparing them with stored audio.
 * Pitch is estimated by counting sign changes, loudness decay by comparing RMS over two windows,
 * and the remaining tests look at single samples, sizes and peaks. Tolerances absorb partial
 * cycles at the ends of a window and float rounding.
 */
#include "core/resources/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace game::synth {
namespace {

int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    // Zero counts as non-negative, so touching 0 from above adds no crossing, while rising from
    // below to 0 does.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// The range is half-open and must not be empty, since the sum is divided by its size.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return float(std::sqrt(sum / double(to - from)));
}

TEST(Synth, TonesHaveTheirPitchAndLength) {
    struct Case {
        float hz;
        Wave wave;
        float seconds;
    };
    const Case cases[] = {
        {440, Wave::Sine, 0.5f}, {1000, Wave::Triangle, 0.2f}, {220, Wave::Square, 1.f}, {330, Wave::Saw, 0.3f}};
    // Zero decay holds the gain at 1 despite the default sustain of 0, so the tone keeps full
    // level throughout.
    const Envelope flat{.attack = 0, .decay = 0, .release = 0};
    for (const Case& c : cases) {
        std::vector<float> s = Tone(c.hz, c.seconds, c.wave, flat, 0.5f);
        EXPECT_EQ(s.size(), size_t(c.seconds * kSampleRate + 0.5f)) << c.hz;
        // Each cycle crosses zero twice: 440 Hz for 0.5 s gives about 440 crossings.
        EXPECT_NEAR(ZeroCrossings(s), 2 * c.hz * c.seconds, 3) << c.hz;
        for (float v : s) ASSERT_LE(std::abs(v), 0.5f + 1e-5f) << c.hz;
    }
}

TEST(Synth, SweepEndsHigherThanItStarts) {
    std::vector<float> s = Sweep(200, 800, 1, Wave::Sine, {.attack = 0, .decay = 0, .release = 0});
    std::vector<float> first(s.begin(), s.begin() + 4410), last(s.end() - 4410, s.end());
    // The pitch grows by 4^0.1, about 1.15, in the first tenth, so its average there is roughly
    // 1.07 times 200 Hz.
    EXPECT_NEAR(ZeroCrossings(first), 2 * 200 * 0.1 * 1.07, 8);  // the pitch has risen a little by 0.1 s
    EXPECT_NEAR(ZeroCrossings(last), 2 * 800 * 0.1 * 0.93, 12);
}

TEST(Synth, EnvelopeRisesDecaysAndEndsAtZero) {
    const Envelope env{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.1f};
    struct Case {
        float t, want;
    };
    // With length 1, t = 0.2 is halfway down the decay from 1 to 0.5, hence 0.75; t = 0.95 is
    // halfway through the release, hence 0.25. The last two lie outside the sound.
    const Case cases[] = {{0, 0},       {0.05f, 0.5f},  {0.1f, 1}, {0.2f, 0.75f}, {0.3f, 0.5f},
                          {0.5f, 0.5f}, {0.95f, 0.25f}, {1.f, 0},  {-1, 0},       {2, 0}};
    for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, 1), c.want, 1e-4) << "t=" << c.t;
}

TEST(Synth, NoiseIsSeededDecaysAndHasNoOffset) {
    std::vector<float> a = NoiseBurst(0.2f, 20, 500, 1), b = NoiseBurst(0.2f, 20, 500, 1),
                       c = NoiseBurst(0.2f, 20, 500, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Compares the first 10 ms with 10 ms starting at 0.18 s; stopping short of the end keeps the
    // closing fade out of the measurement.
    EXPECT_GT(Rms(a, 0, 441), 4 * Rms(a, a.size() - 882, a.size() - 441));
    double mean = 0;
    for (float v : a) mean += v;
    EXPECT_NEAR(mean / a.size(), 0, 0.01);
    EXPECT_EQ(a.back(), 0.f) << "a burst ends silent, so it does not click";
}

TEST(Synth, MixPlacesAtItsTimeAndGrows) {
    std::vector<float> dst(10, 0.f);
    const float one[] = {1.f, -1.f};
    MixInto(dst, one, 0.5f, 0.25f);
    // The start falls on frame 22050, so two samples need 22052 and the gap after the first ten is
    // padded.
    ASSERT_EQ(dst.size(), size_t(kSampleRate / 2 + 2));
    EXPECT_EQ(dst[kSampleRate / 2], 0.25f);
    EXPECT_EQ(dst[kSampleRate / 2 + 1], -0.25f);
    MixInto(dst, one, 0);
    EXPECT_EQ(dst[0], 1.f);
    EXPECT_EQ(dst.size(), size_t(kSampleRate / 2 + 2)) << "mixing inside does not grow";
}

TEST(Synth, NormalizeSetsThePeakAndLeavesSilence) {
    std::vector<float> s{0.1f, -0.4f, 0.2f};
    Normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(s[1], -0.8f);
    EXPECT_FLOAT_EQ(s[0], 0.2f);
    std::vector<float> quiet(5, 0.f);
    Normalize(quiet, 1);
    for (float v : quiet) EXPECT_EQ(v, 0.f);
}

TEST(Synth, ChordSumsItsNotesWithinTheGain) {
    const float notes[] = {NoteHz(3), NoteHz(7), NoteHz(10)};
    std::vector<float> s = Chord(notes, 0.3f, Wave::Sine, {}, 0.6f);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // Three notes at 0.2 each cannot exceed 0.6 together; a peak above 0.2 shows that more than
    // one contributes.
    EXPECT_LE(peak, 0.6f + 1e-4f);
    EXPECT_GT(peak, 0.2f);
    EXPECT_NEAR(NoteHz(12), 880, 1e-3);
    EXPECT_NEAR(NoteHz(-12), 220, 1e-3);
    EXPECT_NEAR(NoteHz(3), 523.25, 0.01);
}

}  // namespace
}  // namespace game::synth
