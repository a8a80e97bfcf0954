// The seat sounds and the emoji sounds, synthesised. Short and quiet enough to overlap: a deal
// plays eight of them 0.5 s apart, chips several per second.
#include <array>
#include <memory>
#include <string>

#include "core/resources/art.h"
#include "core/resources/synth.h"

namespace game::art {
namespace {

using synth::Envelope;
using synth::NoteHz;
using synth::Wave;

std::vector<float> Clip(std::vector<float> samples, float peak) {
    synth::Normalize(samples, peak);
    return samples;
}

// Notes as semitones from A4.
constexpr int kC5 = 3, kE5 = 7, kG5 = 10, kC6 = 15, kA4 = 0, kD5 = 5, kF5 = 8, kB4 = 2;

std::vector<float> Arpeggio(std::initializer_list<int> notes, float step, float length, Wave wave, float gain) {
    std::vector<float> out;
    float at = 0;
    for (int n : notes) {
        synth::MixInto(
            out, synth::Tone(NoteHz(n), length, wave, {.attack = 0.004f, .decay = length, .release = 0.02f}, gain), at);
        at += step;
    }
    return out;
}

std::vector<float> SeatSamples(std::string_view name) {
    if (name == "sndDealCard") {
        // A card flicked across cloth: bright noise that dies in about 40 ms.
        auto s = synth::NoiseBurst(0.09f, 55, 1800, 0xdea1, 0.8f);
        synth::MixInto(s, synth::NoiseBurst(0.03f, 120, 300, 0xca4d, 0.4f), 0);
        return Clip(std::move(s), 0.7f);
    }
    if (name == "sndMoveChip") {
        // Two clay chips touching: a click with a ringing body, then a softer second one.
        std::vector<float> s;
        for (auto [at, gain] : {std::pair{0.f, 1.f}, std::pair{0.045f, 0.55f}}) {
            synth::MixInto(s, synth::NoiseBurst(0.012f, 300, 2500, 0xc41c + int(at * 1000), 0.6f), at, gain);
            synth::MixInto(
                s, synth::Tone(3100, 0.05f, Wave::Sine, {.attack = 0.0005f, .decay = 0.05f, .release = 0.01f}, 0.4f),
                at, gain);
            synth::MixInto(
                s, synth::Tone(4700, 0.03f, Wave::Sine, {.attack = 0.0005f, .decay = 0.03f, .release = 0.008f}, 0.2f),
                at, gain);
        }
        return Clip(std::move(s), 0.6f);
    }
    if (name == "sndBtnClick") {
        auto s = synth::Tone(1320, 0.06f, Wave::Sine, {.attack = 0.002f, .decay = 0.055f, .release = 0.005f}, 0.5f);
        synth::MixInto(s, synth::Tone(2640, 0.03f, Wave::Triangle, {.attack = 0.001f, .decay = 0.03f}, 0.15f), 0);
        return Clip(std::move(s), 0.5f);
    }
    if (name == "sndTawPi") {
        // "Catch all": a bold rising call, root then the full chord.
        auto s = Arpeggio({kC5, kG5}, 0.09f, 0.2f, Wave::Triangle, 0.5f);
        std::array<float, 3> chord{NoteHz(kC5), NoteHz(kE5), NoteHz(kG5)};
        synth::MixInto(s,
                       synth::Chord(chord, 0.35f, Wave::Triangle,
                                    {.attack = 0.01f, .decay = 0.3f, .sustain = 0.2f, .release = 0.05f}),
                       0.18f);
        return Clip(std::move(s), 0.6f);
    }
    if (name == "sndSwelMal") {
        // "Draw": a quick upward whoosh and a light confirming note.
        auto s = synth::Sweep(300, 900, 0.16f, Wave::Sine, {.attack = 0.02f, .decay = 0.14f, .release = 0.02f}, 0.4f);
        synth::MixInto(s, synth::NoiseBurst(0.12f, 25, 3000, 0x5e11, 0.15f), 0);
        synth::MixInto(s, synth::Tone(NoteHz(kE5), 0.15f, Wave::Triangle, {.attack = 0.004f, .decay = 0.14f}, 0.4f),
                       0.13f);
        return Clip(std::move(s), 0.55f);
    }
    if (name == "sndBankerAuto") {
        // The banker holds an auto hand: a bright major arpeggio ending on a held chord.
        auto s = Arpeggio({kC5, kE5, kG5, kC6}, 0.07f, 0.25f, Wave::Triangle, 0.45f);
        std::array<float, 4> chord{NoteHz(kC5), NoteHz(kE5), NoteHz(kG5), NoteHz(kC6)};
        synth::MixInto(s,
                       synth::Chord(chord, 0.4f, Wave::Sine,
                                    {.attack = 0.01f, .decay = 0.3f, .sustain = 0.3f, .release = 0.08f}, 0.6f),
                       0.28f);
        return Clip(std::move(s), 0.6f);
    }
    if (name == "sndBankerCatch") {
        // The banker catches: a short, low minor stab.
        std::array<float, 3> chord{NoteHz(kA4 - 12), NoteHz(kC5 - 12), NoteHz(kE5 - 12)};
        auto s = synth::Chord(chord, 0.32f, Wave::Saw,
                              {.attack = 0.005f, .decay = 0.25f, .sustain = 0.1f, .release = 0.05f}, 0.5f);
        synth::MixInto(s, synth::NoiseBurst(0.05f, 60, 200, 0xba2c, 0.3f), 0);
        return Clip(std::move(s), 0.6f);
    }
    return {};
}

std::vector<float> EmojiSamples(std::string_view name) {
    // A two- or three-note motif per emoji, rising for happy faces and falling for sad ones.
    struct Motif {
        std::string_view name;
        std::initializer_list<int> notes;
        Wave wave;
    };
    const std::array<Motif, 8> motifs{{{"smile", {kC5, kE5}, Wave::Sine},
                                       {"laugh", {kC5, kE5, kG5, kE5, kG5}, Wave::Triangle},
                                       {"wink", {kG5, kC6}, Wave::Sine},
                                       {"love", {kE5, kG5, kC6}, Wave::Sine},
                                       {"cool", {kD5, kF5, kA4 + 12}, Wave::Square},
                                       {"cry", {kE5, kD5, kB4}, Wave::Sine},
                                       {"angry", {kA4 - 12, kA4 - 11}, Wave::Saw},
                                       {"shock", {kC6, kC5}, Wave::Triangle}}};
    for (const Motif& m : motifs) {
        if (m.name != name) continue;
        float step = m.notes.size() > 3 ? 0.07f : 0.11f;
        return Clip(Arpeggio(m.notes, step, 0.18f, m.wave, 0.4f), 0.45f);
    }
    return {};
}

}  // namespace

std::vector<float> SoundSamples(std::string_view name) {
    constexpr std::string_view kEmojiPrefix = "Emojis/Sound/";
    if (name.starts_with(kEmojiPrefix)) return EmojiSamples(name.substr(kEmojiPrefix.size()));
    return SeatSamples(name);
}

engine::AudioClip SeatSound(std::string_view name) {
    std::vector<float> samples = SeatSamples(name);
    if (samples.empty()) return {};
    return engine::AudioClip::FromSamples(samples, synth::kSampleRate, 1, std::string(name));
}

engine::AudioClip EmojiSound(std::string_view emoji) {
    std::vector<float> samples = EmojiSamples(emoji);
    if (samples.empty()) return {};
    return engine::AudioClip::FromSamples(samples, synth::kSampleRate, 1, "Emojis/Sound/" + std::string(emoji));
}

}  // namespace game::art
