/*
 * Checks clip building from both ends: samples written out as a WAV and parsed again, and a
 * hand-built Ogg stream parsed for its length. The refusal tests pair each invalid clip with the
 * number of log lines it causes, so a silent or a doubly reported failure also breaks them. Files
 * are written to the test framework's temporary directory.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/platform/log.h"

namespace engine {
namespace {

TEST(AudioClip, SamplesGiveDurationAndAPlayableWav) {
    std::vector<float> stereo(2 * 22050, 0.25f);  // half a second at 44.1 kHz
    stereo[0] = 2.0f;                             // clamped, not wrapped
    AudioClip clip = AudioClip::FromSamples(stereo, 44100, 2, "tone");
    ASSERT_TRUE(clip.Valid());
    EXPECT_DOUBLE_EQ(clip.Duration(), 0.5);
    std::vector<uint8_t> wav = clip.EncodedBytes();
    // 44100 samples of two bytes behind a 44-byte header make 88244 bytes.
    ASSERT_EQ(wav.size(), 44u + stereo.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    // The first sample sits right after the header, low byte first; it was 2.0 and must come out
    // as full scale.
    EXPECT_EQ(wav[44] | wav[45] << 8, 32767);
    // The WAV reads back as the same sound.
    AudioClip again = AudioClip::FromEncoded(wav, "again");
    ASSERT_TRUE(again.Valid());
    EXPECT_DOUBLE_EQ(again.Duration(), 0.5);
    EXPECT_EQ(again.SampleRate(), 44100);
    EXPECT_EQ(again.Channels(), 2);
    // The same sound parsed again is a new clip with its own id, so caches keyed by id hold it
    // separately.
    EXPECT_NE(again.Id(), clip.Id());
}

// Each row breaks one condition of the 16-bit FromSamples, and the row's name shows up in a
// failure through the trace.
TEST(AudioClip, RefusesSamplesItCannotPlay) {
    const struct {
        const char* name;
        std::size_t samples;
        int rate, channels;
    } cases[] = {
        {"no channels", 10, 44100, 0},
        {"three channels", 9, 44100, 3},
        {"a half frame", 3, 44100, 2},
        {"a rate of zero", 10, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> pcm(c.samples);
        // Made anew for each row, so the count below covers one refusal.
        log::Capture capture;
        EXPECT_FALSE(AudioClip::FromSamples(pcm, c.rate, c.channels).Valid());
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

TEST(AudioClip, FilesThatAreNotSoundsAreInvalid) {
    const std::string path = testing::TempDir() + "not_a_sound.wav";
    std::ofstream(path) << "hello";
    log::Capture capture;
    EXPECT_FALSE(AudioClip::Load(path).Valid());
    EXPECT_FALSE(AudioClip::Load(testing::TempDir() + "missing.ogg").Valid());
    // One line for content that neither parser accepts, one for the file that cannot be opened.
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(AudioClip, OggLengthComesFromTheLastPage) {
    // A minimal Ogg stream: the Vorbis identification page, then a last page at granule 88200.
    std::vector<uint8_t> ogg(27, 0);
    std::memcpy(ogg.data(), "OggS", 4);
    ogg[26] = 1;        // one segment
    ogg.push_back(30);  // of 30 bytes
    // After the seven-byte tag come four version bytes, the channel count 2 and the rate
    // 0x0000ac44 = 44100; the remaining bytes are zero.
    const uint8_t id[30] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x44, 0xac, 0, 0};
    ogg.insert(ogg.end(), id, id + 30);
    // A bare page header is enough here: the first page takes 28 + 30 = 58 bytes, so this one
    // starts at 58 and the backward search meets it first.
    std::vector<uint8_t> last(27, 0);
    std::memcpy(last.data(), "OggS", 4);
    last[6] = 0x88;  // 88200 = 0x15888
    last[7] = 0x58;
    last[8] = 0x01;
    ogg.insert(ogg.end(), last.begin(), last.end());
    AudioClip clip = AudioClip::FromEncoded(ogg, "music");
    ASSERT_TRUE(clip.Valid());
    EXPECT_EQ(clip.SampleRate(), 44100);
    EXPECT_EQ(clip.Channels(), 2);
    // 88200 / 44100 = 2 s; stopping at the first page would give 0, as its granule is zero.
    EXPECT_DOUBLE_EQ(clip.Duration(), 2.0);
}

}  // namespace
}  // namespace engine
