/*
 * Synthesises mono sounds as vectors of float samples. Pitched sounds go through one loop, Render,
 * which multiplies an oscillator by an envelope; noise has its own loop with an exponential decay.
 * Callers layer the results with MixInto, which adds without limiting, so a mix can exceed the
 * peak of its parts until Normalize rescales it. No state is kept between calls, so equal
 * arguments give equal samples.
 */
#include "core/resources/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

size_t Frames(float seconds) {
    // Rounds to the nearest frame, so 0.05 s gives 2205; negative times count as 0.
    return size_t(std::max(0.f, seconds) * kSampleRate + 0.5f);
}

float Oscillator(Wave wave, float phase) {  // phase in cycles, 0..1
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1 - 4 * std::abs(phase - 0.5f);
        case Wave::Square:
            return phase < 0.5f ? 1.f : -1.f;
        case Wave::Saw:
            return 2 * phase - 1;
    }
    return 0;
}

template <typename HzAt>
std::vector<float> Render(float seconds, Wave wave, const Envelope& env, float gain, HzAt hzAt) {
    size_t n = Frames(seconds);
    std::vector<float> out(n);
    float length = float(n) / kSampleRate;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kSampleRate;
        out[i] = gain * env.At(t, length) * Oscillator(wave, float(phase));
        // Summing phase steps, rather than computing hz * t, keeps the wave continuous while the
        // pitch moves. hzAt receives the position as a fraction of the length.
        phase += hzAt(t / std::max(length, 1e-6f)) / kSampleRate;
        phase -= std::floor(phase);
    }
    return out;
}

}  // namespace

float Envelope::At(float t, float length) const {
    if (t < 0 || t >= length) return 0;
    float g;
    if (attack > 0 && t < attack) {
        g = t / attack;
    } else if (decay > 0 && t < attack + decay) {
        g = 1 - (1 - sustain) * (t - attack) / decay;
    } else {
        // Without a decay stage the gain holds at 1 and sustain is ignored.
        g = decay > 0 ? sustain : 1;
    }
    float untilEnd = length - t;
    // Release scales whichever stage is running, so a sound too short to finish its decay still
    // fades out.
    if (release > 0 && untilEnd < release) g *= untilEnd / release;
    return g;
}

std::vector<float> Tone(float hz, float seconds, Wave wave, const Envelope& env, float gain) {
    return Render(seconds, wave, env, gain, [hz](float) { return hz; });
}

std::vector<float> Sweep(float fromHz, float toHz, float seconds, Wave wave, const Envelope& env, float gain) {
    float ratio = fromHz > 0 ? toHz / fromHz : 1;
    // Equal times give equal pitch ratios: 300 to 900 Hz passes about 520 Hz halfway, not 600.
    return Render(seconds, wave, env, gain, [=](float u) { return fromHz * std::pow(ratio, u); });
}

std::vector<float> Chord(std::span<const float> hz, float seconds, Wave wave, const Envelope& env, float gain) {
    std::vector<float> out(Frames(seconds), 0.f);
    if (hz.empty()) return out;
    for (float f : hz) MixInto(out, Tone(f, seconds, wave, env, gain / float(hz.size())), 0);
    return out;
}

std::vector<float> NoiseBurst(float seconds, float decayPerSecond, float highpassHz, uint32_t seed, float gain) {
    size_t n = Frames(seconds);
    std::vector<float> out(n);
    // Xorshift never leaves a zero state, so seed 0 gets a fixed substitute.
    uint32_t state = seed ? seed : 0x12345678u;
    // One-pole high-pass: y = a * (y + x - xPrev).
    float rc = highpassHz > 0 ? 1 / (kTwoPi * highpassHz) : 0;
    float dt = 1.f / kSampleRate;
    float a = highpassHz > 0 ? rc / (rc + dt) : 1;
    float prevX = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float x = (state & 0xffffff) / float(0x7fffff) - 1;
        y = highpassHz > 0 ? a * (y + x - prevX) : x;
        prevX = x;
        float t = float(i) * dt;
        // A short fade at both ends keeps the burst from clicking.
        float edge = std::min({1.f, t / 0.001f, float(n - 1 - i) / (0.002f * kSampleRate)});
        out[i] = gain * edge * std::exp(-decayPerSecond * t) * y;
    }
    return out;
}

void MixInto(std::vector<float>& dst, std::span<const float> src, float atSeconds, float gain) {
    size_t at = Frames(atSeconds);
    // Any gap before the start is filled with silence. src must not view dst, because resize may
    // move its buffer.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += gain * src[i];
}

void Normalize(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float s : samples) top = std::max(top, std::abs(s));
    // Silence has no peak to divide by.
    if (top <= 0) return;
    float k = peak / top;
    for (float& s : samples) s *= k;
}

float NoteHz(int semitonesFromA4) {
    return 440.f * std::pow(2.f, semitonesFromA4 / 12.f);
}

}  // namespace game::synth
