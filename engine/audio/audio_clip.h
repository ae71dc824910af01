// Sound clips: loaded from the packaged resources (".wav", ".ogg") or made in code from samples.
//
// A clip keeps its file's bytes for the sound device, which decodes them when the clip first plays,
// and the exact sample count read from the file, so its length is known with or without a device.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/data/asset.h"

namespace engine {

// What a sound file holds, read from its headers.
struct SoundInfo {
    int channels = 0;
    int frequency = 0;     // sample frames per second
    long long samples = 0; // sample frames per channel
};

class AudioClip : public Asset {
public:
    // A clip from a sound file's bytes (WAV or Ogg Vorbis, told apart by their content); none when
    // they cannot be read, with the reason in `error`.
    static std::shared_ptr<AudioClip> FromFileBytes(std::string bytes, std::string* error = nullptr);
    // A clip made in code from interleaved samples in -1..1 (kept as 16-bit PCM); none, with an
    // error logged, for bad arguments.
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> samples, int channels,
                                             int frequency);

    // Seconds, exact from the sample count.
    float length() const { return static_cast<float>(exactLength()); }
    double exactLength() const;
    int frequency() const { return m_info.frequency; }
    int channels() const { return m_info.channels; }
    // Sample frames per channel.
    long long samples() const { return m_info.samples; }

    // The encoded bytes the sound device decodes.
    const std::string& data() const { return m_data; }
    void Destroy() override;

private:
    SoundInfo m_info;
    std::string m_data;
};

// 16-bit PCM WAV bytes from interleaved samples in -1..1 (values outside are clipped).
std::string EncodeWav(std::span<const float> samples, int channels, int frequency);

// Header readers; none when the bytes are not a readable file of that kind.
std::optional<SoundInfo> ReadWavInfo(std::string_view bytes, std::string* error = nullptr);
std::optional<SoundInfo> ReadOggVorbisInfo(std::string_view bytes, std::string* error = nullptr);

}  // namespace engine
