// Synthesized placeholder sounds: short effects and music loops made from a kind, a length and a
// name (which seeds the variations, so two clicks with different names sound different), written
// as 16-bit mono PCM WAV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/assetgen/manifest.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

size_t SampleCount(double seconds);

// Exactly SampleCount(seconds) samples; they rise from and fall back to silence, and a music loop
// ends where it starts.
std::vector<int16_t> Synthesize(SoundKind kind, double seconds, std::string_view name);

std::string WavBytes(const std::vector<int16_t>& samples, int sampleRate = kSampleRate);

struct WavInfo {
    int format = 0;  // 1: integer PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    size_t frames = 0;
};
// The header of a RIFF WAVE file; nothing when the bytes are not one.
std::optional<WavInfo> ReadWavInfo(std::string_view bytes);

}  // namespace assetgen
