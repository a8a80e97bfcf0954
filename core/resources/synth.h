// Small PCM synthesis for the sounds the game leaves to us (card deal, chip click, button blip,
// banker chords). Everything is mono float samples in -1..1 at 44100 Hz, made at start-up.
//
//   std::vector<float> blip = synth::Tone(1200, 0.05f, synth::Wave::Sine, {.attack = 0.002f, .decay = 0.045f});
//   synth::MixInto(blip, synth::Tone(1800, 0.03f, synth::Wave::Sine, {}), 0.02f, 0.5f);
//   engine::AudioClip clip = engine::AudioClip::FromSamples(blip, synth::kSampleRate, 1, "sndBtnClick");
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace game {

namespace synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

/// Attack rises linearly to 1, decay falls to `sustain`, which holds until `release` before the
/// end, where it falls to 0. Times in seconds; a sound always ends at exactly 0 (no click).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0;
    float release = 0.01f;

    float At(float t, float length) const;  ///< gain 0..1 at time t of a sound `length` long
};

/// One oscillator of `seconds` length, shaped by `env`, peak `gain`.
std::vector<float> Tone(float hz, float seconds, Wave wave, const Envelope& env, float gain = 0.5f);
/// A tone whose pitch glides from `fromHz` to `toHz` (exponentially) over its length.
std::vector<float> Sweep(float fromHz, float toHz, float seconds, Wave wave, const Envelope& env, float gain = 0.5f);
/// Several tones together, each at `gain / notes`.
std::vector<float> Chord(std::span<const float> hz, float seconds, Wave wave, const Envelope& env, float gain = 0.5f);
/// White noise through a one-pole high-pass (`highpassHz`, 0 for none), decaying exponentially
/// by `decayPerSecond` (e.g. 40: down to 1/e after 25 ms). Deterministic per seed.
std::vector<float> NoiseBurst(float seconds, float decayPerSecond, float highpassHz, uint32_t seed, float gain = 0.5f);
/// Adds `src` times `gain` into `dst` starting at `atSeconds`, growing `dst` as needed.
void MixInto(std::vector<float>& dst, std::span<const float> src, float atSeconds, float gain = 1);
/// Scales so the largest magnitude is `peak` (silence stays silence).
void Normalize(std::vector<float>& samples, float peak);
/// Frequency of a note: semitones above (or below, negative) A4 = 440 Hz.
float NoteHz(int semitonesFromA4);

}  // namespace synth
}  // namespace game
