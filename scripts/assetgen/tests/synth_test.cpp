/*
 * Checks the generated sounds as raw samples: their length, loudness, soft ends and dependence on
 * the name. Then it wraps samples into a WAV file and reads the header back. No reference
 * recordings are compared, so a sound may change its character as long as these limits hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "scripts/assetgen/synth.h"

namespace {
using namespace assetgen;

TEST(Synth, EveryKindHasTheAskedLengthAndStartsAndEndsInSilence) {
    // The last case is a very short chime: 0.021 seconds are only 926 samples, which must hold
    // both the fade in and the fade out.
    const std::vector<std::pair<SoundKind, double>> cases = {
        {SoundKind::Click, 0.08},  {SoundKind::Pop, 0.2},    {SoundKind::Chime, 0.7},  {SoundKind::Whoosh, 0.35},
        {SoundKind::Sparkle, 0.6}, {SoundKind::Thud, 0.3},   {SoundKind::Pour, 1.2},   {SoundKind::Splash, 0.7},
        {SoundKind::Magic, 1.0},   {SoundKind::Fanfare, 1.8}, {SoundKind::Music, 4.0}, {SoundKind::Neutral, 0.6},
        {SoundKind::Chime, 0.021},
    };
    for (auto [kind, seconds] : cases) {
        SCOPED_TRACE(std::string(SoundKindName(kind)) + " " + std::to_string(seconds));
        auto s = Synthesize(kind, seconds, "UI/test");
        ASSERT_EQ(s.size(), static_cast<size_t>(std::llround(seconds * kSampleRate)));
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // A 16-bit sample reaches at most 32767, so the two limits leave a wide range between too
        // quiet and nearly clipped.
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32000) << "headroom";
        // Fades, not steps, at both ends: neighbouring samples near the edges stay close.
        for (size_t i = 1; i < 40 && i < s.size(); ++i) {
            EXPECT_LT(std::abs(s[i] - s[i - 1]), 4000) << "at " << i;
            // Counts back from the end: i = 1 compares the last sample with the one before it. The
            // bound i < s.size() keeps the second index from going below 0.
            EXPECT_LT(std::abs(s[s.size() - i] - s[s.size() - i - 1]), 4000) << "at end - " << i;
        }
    }
}

TEST(Synth, NamesMakeDistinctSoundsAndTheSameNameTheSameSound) {
    for (SoundKind kind : {SoundKind::Click, SoundKind::Pop, SoundKind::Whoosh, SoundKind::Music}) {
        SCOPED_TRACE(std::string(SoundKindName(kind)));
        // The name is the only difference between these calls, so it has to drive the variation.
        // The next check rules out real randomness: the same arguments must give the same samples.
        EXPECT_NE(Synthesize(kind, 0.3, "UI/pop_up_open"), Synthesize(kind, 0.3, "UI/pop_up_close"));
        EXPECT_EQ(Synthesize(kind, 0.3, "UI/pop_up_open"), Synthesize(kind, 0.3, "UI/pop_up_open"));
    }
}

TEST(Synth, WavFileHasThePcmHeaderAndTheAskedLength) {
    auto samples = Synthesize(SoundKind::Chime, 0.25, "UI/tool_done");
    std::string wav = WavBytes(samples);
    // The header takes 44 bytes, and each mono 16-bit sample takes two.
    EXPECT_EQ(wav.size(), 44 + samples.size() * 2);
    auto info = ReadWavInfo(wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, 1);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, kSampleRate);
    EXPECT_EQ(info->bitsPerSample, 16);
    // A quarter of a second at 44100 samples per second is 11025 frames.
    EXPECT_EQ(info->frames, 11025u);
    // Little-endian samples right after the header.
    int16_t second = static_cast<int16_t>(static_cast<uint8_t>(wav[46]) | (static_cast<uint8_t>(wav[47]) << 8));
    // Sample 1 sits at bytes 46 and 47, that is 44 + 2 * 1. Sample 0 is silent and would match in
    // either byte order.
    EXPECT_EQ(second, samples[1]);

    EXPECT_FALSE(ReadWavInfo(""));
    EXPECT_FALSE(ReadWavInfo("RIFF\0\0\0\0WAVx"));
    EXPECT_FALSE(ReadWavInfo(wav.substr(0, 30))) << "no data chunk";
}

}  // namespace
