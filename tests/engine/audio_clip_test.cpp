/*
 * Checks how AudioClip reads the format and length of WAV and Ogg files, reports unreadable ones,
 * and builds clips from samples in code. The sound files are assembled byte by byte with helpers,
 * written under Resources before the engine starts, and loaded by path without extension. Clips
 * made in code take the opposite way: their samples become WAV bytes, which are then read back.
 */
#include "audio_test_sounds.h"
#include "test_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/data/resources.h"

namespace {
using namespace engine;
using namespace audiotest;
using enginetest::EngineTest;

using AudioClipTest = EngineTest;

TEST_F(AudioClipTest, WavLengthIsExactFromItsSampleCount) {
    struct Case {
        const char* path;
        // Here frames are samples per channel, so the length is frames / rate whatever the bits
        // and channels: 7350 / 22050 is a third of a second.
        int bits, channels, rate, frames;
        double seconds;
    };
    const Case cases[] = {
        {"UI/click", 8, 1, 8000, 4000, 0.5},
        {"Vo/f_great", 16, 2, 44100, 44100, 1.0},
        {"Sounds/pop", 16, 1, 22050, 7350, 1.0 / 3.0},
        {"magic/flash", 32, 2, 48000, 12000, 0.25},
    };
    for (const Case& c : cases) WriteFile(std::string("Resources/") + c.path + ".wav", WavBytes(c.bits, c.channels, c.rate, c.frames));
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_DOUBLE_EQ(clip->exactLength(), c.seconds);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.seconds));
        EXPECT_EQ(clip->resourcePath(), c.path);
    }
    auto clip = Resources::Load<AudioClip>("Vo/f_great");
    EXPECT_EQ(clip->name(), "f_great");
    clip->SetName("Vo/f_great");  // the audio manager names clips after their path
    // Loading the same path again gives the clip already in memory, so a name set on it is still
    // there.
    EXPECT_EQ(Resources::Load<AudioClip>("Vo/f_great")->name(), "Vo/f_great");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(AudioClipTest, OggLengthComesFromTheLastGranuleOfItsStream) {
    // Two streams share the file, told apart by serial number. The other one ends at 999999, which
    // would give over 22 s if its pages were counted.
    const uint32_t vorbis = 7, other = 9;
    std::string file = OggPage(0x02, 0, vorbis, 0, VorbisIdentification(2, 44100)) +
                       OggPage(0, 0, vorbis, 1, std::string("\x03vorbis", 7)) +
                       OggPage(0, 22050, vorbis, 2, std::string(40, 'a')) +
                       OggPage(0x02, 0, other, 0, "another stream") +
                       OggPage(0, ~uint64_t{0}, vorbis, 3, std::string(40, 'b')) +  // no packet ends here
                       OggPage(0x04, 66150, vorbis, 4, std::string(40, 'c')) +
                       OggPage(0x04, 999999, other, 1, "end of the other stream");
    WriteFile("Resources/Music/theme.ogg", file);
    E();
    auto clip = Resources::Load<AudioClip>("Music/theme");
    ASSERT_TRUE(clip) << log.Dump();
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    // The last valid granule of the Vorbis stream: 66150 / 44100 = 1.5 s. The page before it
    // carries the all-ones granule, which must not be taken for a position.
    EXPECT_EQ(clip->samples(), 66150);
    EXPECT_DOUBLE_EQ(clip->exactLength(), 1.5);
    // The clip keeps the file's bytes as they were, not decoded samples.
    EXPECT_EQ(clip->data(), file);
}

TEST_F(AudioClipTest, UnreadableSoundFilesLoadNothingAndSayWhy) {
    // A complete first page, shared by two cases: alone it is a stream without sound, and followed
    // by a cut page it shows that the damage is found further on.
    const std::string ident = OggPage(0x02, 0, 1, 0, VorbisIdentification(1, 22050));
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"Sounds/text.wav", "just some text", "neither a WAV nor an Ogg file"},
        {"Sounds/cut.wav", WavBytes(16, 1, 8000, 100).substr(0, 30), ""},
        {"Sounds/opus.ogg", OggPage(0x02, 0, 1, 0, "OpusHead and more bytes here....."), "no Vorbis sound"},
        {"Sounds/torn.ogg", ident + OggPage(0x04, 500, 1, 1, std::string(50, 'x')).substr(0, 40), "damaged Ogg page"},
        {"Sounds/empty.ogg", ident, "holds no sound"},
        {"Sounds/wide.ogg", OggPage(0x02, 0, 1, 0, VorbisIdentification(0, 22050)) + OggPage(4, 10, 1, 1, "x"),
         "unsupported format"},
    };
    for (const Case& c : cases) WriteFile(std::string("Resources/") + c.file, c.bytes);
    E();
    for (const Case& c : cases) {
        std::string path(c.file);
        // Resources are named without their extension, and the error message uses that name too.
        path = path.substr(0, path.rfind('.'));
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_FALSE(Resources::Load<AudioClip>(path));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't load the sound '" + path + "'")) << log.Dump();
        EXPECT_TRUE(log.Contains(c.reason)) << log.Dump();
    }
    log.Clear();
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/none"));  // the callers report missing sounds
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AudioClipTest, ClipsMadeInCodeKeepTheirSamplesAsAWavFile) {
    // Interleaved stereo: 600 values make 300 frames, and 300 / 1200 is 0.25 s. Even places hold
    // 0.5, odd ones -1.5.
    std::vector<float> samples(2 * 300);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 2 ? -1.5f : 0.5f);
    auto clip = AudioClip::Create("tone", samples, 2, 1200);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->samples(), 300);
    EXPECT_DOUBLE_EQ(clip->exactLength(), 0.25);

    auto reread = AudioClip::FromFileBytes(clip->data());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->samples(), 300);
    EXPECT_EQ(reread->channels(), 2);
    EXPECT_EQ(reread->frequency(), 1200);
    // 16-bit samples, clipped to -1..1.
    const std::string& d = clip->data();
    // Samples start after the 44-byte header, low byte first. The casts to uint8_t matter where
    // char is signed: a low byte above 127 would otherwise spread its sign over the high byte.
    auto sampleAt = [&](size_t i) { return static_cast<int16_t>(static_cast<uint8_t>(d[44 + 2 * i]) | (static_cast<uint8_t>(d[45 + 2 * i]) << 8)); };
    // 0.5 x 32767 = 16383.5, rounded up; -1.5 is first clipped to -1, which gives -32767.
    EXPECT_EQ(sampleAt(0), 16384);
    EXPECT_EQ(sampleAt(1), -32767);

    // Three samples don't divide into two channels, and neither zero channels nor a zero rate
    // gives a length. Each refusal logs one error.
    EXPECT_FALSE(AudioClip::Create("odd", std::vector<float>(3), 2, 8000));
    EXPECT_FALSE(AudioClip::Create("none", samples, 0, 8000));
    EXPECT_FALSE(AudioClip::Create("slow", samples, 1, 0));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

}  // namespace
