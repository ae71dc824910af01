/*
 * Turns WAV or Ogg Vorbis bytes, or float samples, into clips that pair encoded bytes with a
 * channel count, rate and frame count. FromFileBytes picks a reader by the leading four bytes, and
 * a clip is made only once that reader has returned its info; failures go to the optional error
 * text. Create works the other way: it checks its arguments, computes the info itself and lets
 * EncodeWav write the bytes. Both paths apply the same format limits, and the length is later
 * derived from the stored info alone.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The lower bounds matter as much as the upper ones: Create divides by the channel count and
// exactLength by the frequency.
bool ValidFormat(int channels, int frequency) {
    return channels >= 1 && channels <= kMaxChannels && frequency >= 1 && frequency <= kMaxFrequency;
}

// Starts at the highest byte and shifts down, so bytes 01 02 00 00 give 0x0201 = 513. The caller
// must have checked that four bytes exist at this offset.
uint32_t ReadLE32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

uint64_t ReadLE64(std::string_view b, size_t at) {
    return static_cast<uint64_t>(ReadLE32(b, at)) | (static_cast<uint64_t>(ReadLE32(b, at + 4)) << 32);
}

void AppendLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// One page of an Ogg stream.
struct OggPage {
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    std::string_view body;
    size_t size = 0;  // header and body
};

constexpr uint8_t kOggFirstPage = 0x02;
// An all-ones granule position marks a page on which no packet ends, so it carries no frame count.
constexpr uint64_t kOggNoGranule = ~uint64_t{0};

// Returns none unless the whole page lies within the bytes. The body is a view into them, so the
// page must not outlive the buffer.
std::optional<OggPage> ReadOggPage(std::string_view b, size_t at) {
    constexpr size_t kHeader = 27;
    if (at + kHeader > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return std::nullopt;
    OggPage page;
    page.flags = static_cast<uint8_t>(b[at + 5]);
    page.granule = ReadLE64(b, at + 6);
    page.serial = ReadLE32(b, at + 14);
    size_t segments = static_cast<uint8_t>(b[at + 26]);
    // The segment table must be known to fit before its lengths are read. Their sum is the body
    // size: lengths 255, 255 and 10 give a body of 520 and a page of 27 + 3 + 520 = 550 bytes.
    if (at + kHeader + segments > b.size()) return std::nullopt;
    size_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i) bodySize += static_cast<uint8_t>(b[at + kHeader + i]);
    size_t bodyStart = at + kHeader + segments;
    if (bodyStart + bodySize > b.size()) return std::nullopt;
    page.body = b.substr(bodyStart, bodySize);
    page.size = kHeader + segments + bodySize;
    return page;
}

// The identification header that opens a Vorbis stream: packet type 1, "vorbis", version,
// channels, rate, bit rates, block sizes and the framing bit (30 bytes).
std::optional<SoundInfo> ReadVorbisIdentification(std::string_view packet) {
    if (packet.size() < 30 || packet[0] != 1 || packet.substr(1, 6) != "vorbis") return std::nullopt;
    if (ReadLE32(packet, 7) != 0) return std::nullopt;
    SoundInfo info;
    info.channels = static_cast<uint8_t>(packet[11]);
    uint32_t rate = ReadLE32(packet, 12);
    // A rate too large for int becomes 0, which ValidFormat then refuses; a plain cast could turn
    // it negative.
    info.frequency = rate > static_cast<uint32_t>(INT_MAX) ? 0 : static_cast<int>(rate);
    return info;
}

}  // namespace

std::optional<SoundInfo> ReadWavInfo(std::string_view bytes, std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        SetError(error, "file too large");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        SetError(error, SDL_GetError());
        return std::nullopt;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw on failure as well as success, so no path here closes it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        SetError(error, SDL_GetError());
        return std::nullopt;
    }
    // Only the spec and decoded length are needed. Freeing the samples now keeps the early return
    // below from leaking them.
    SDL_FreeWAV(buffer);
    SoundInfo info;
    info.channels = spec.channels;
    info.frequency = spec.freq;
    // Bytes of one frame across all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 400 decoded
    // bytes make 100 frames.
    const long long frameBytes = static_cast<long long>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (!ValidFormat(info.channels, info.frequency) || frameBytes <= 0) {
        SetError(error, "unsupported format (" + std::to_string(info.channels) + " channels, " +
                            std::to_string(info.frequency) + " Hz)");
        return std::nullopt;
    }
    info.samples = static_cast<long long>(length) / frameBytes;
    return info;
}

std::optional<SoundInfo> ReadOggVorbisInfo(std::string_view bytes, std::string* error) {
    auto first = ReadOggPage(bytes, 0);
    if (!first || !(first->flags & kOggFirstPage)) {
        SetError(error, "not an Ogg stream");
        return std::nullopt;
    }
    auto info = ReadVorbisIdentification(first->body);
    if (!info) {
        SetError(error, "the Ogg stream holds no Vorbis sound");
        return std::nullopt;
    }
    if (!ValidFormat(info->channels, info->frequency)) {
        SetError(error, "unsupported format (" + std::to_string(info->channels) + " channels, " +
                            std::to_string(info->frequency) + " Hz)");
        return std::nullopt;
    }
    // The last granule position of the stream is its total count of sample frames.
    uint64_t last = 0;
    // Each page read is at least 27 bytes long, so the offset always advances. Every page must
    // parse: one bad page, or stray bytes after the last, rejects the whole file.
    for (size_t at = first->size; at < bytes.size();) {
        auto page = ReadOggPage(bytes, at);
        if (!page) {
            SetError(error, "damaged Ogg page at byte " + std::to_string(at));
            return std::nullopt;
        }
        // Pages of other streams in the same file have their own serial and are passed over.
        // Granules of 1000, none, then 44100 leave 44100.
        if (page->serial == first->serial && page->granule != kOggNoGranule) last = page->granule;
        at += page->size;
    }
    // Zero means that no later page of this stream gave a frame count; a value above LLONG_MAX
    // would not fit the samples field.
    if (last == 0 || last > static_cast<uint64_t>(LLONG_MAX)) {
        SetError(error, "the Ogg stream holds no sound");
        return std::nullopt;
    }
    info->samples = static_cast<long long>(last);
    return info;
}

// Does not check its arguments: the byte count must fit the 32-bit size fields, which Create
// ensures. Four samples give 8 data bytes, a RIFF size of 36 + 8 = 44 (it leaves out the first 8
// bytes) and 52 bytes in all.
std::string EncodeWav(std::span<const float> samples, int channels, int frequency) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    AppendLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    AppendLE(out, 16, 4);
    AppendLE(out, 1, 2);  // PCM
    AppendLE(out, static_cast<uint32_t>(channels), 2);
    AppendLE(out, static_cast<uint32_t>(frequency), 4);
    AppendLE(out, static_cast<uint32_t>(frequency * channels * 2), 4);
    AppendLE(out, static_cast<uint32_t>(channels * 2), 2);
    AppendLE(out, 16, 2);
    out += "data";
    AppendLE(out, dataBytes, 4);
    for (float s : samples) {
        // NaN and both infinities become silence, since clamp would let NaN through to the integer
        // conversion. Full scale is symmetric: -1 maps to -32767.
        float clipped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        auto value = static_cast<int16_t>(std::lround(clipped * 32767.0f));
        AppendLE(out, static_cast<uint16_t>(value), 2);
    }
    return out;
}

std::shared_ptr<AudioClip> AudioClip::FromFileBytes(std::string bytes, std::string* error) {
    std::optional<SoundInfo> info;
    if (bytes.starts_with("OggS")) info = ReadOggVorbisInfo(bytes, error);
    else if (bytes.starts_with("RIFF")) info = ReadWavInfo(bytes, error);
    else SetError(error, "neither a WAV nor an Ogg file");
    if (!info) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->m_info = *info;
    // The bytes can be moved now because the info holds plain numbers, not views into them.
    clip->m_data = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> samples, int channels,
                                             int frequency) {
    // The format test comes first so that a channel count of 0 never reaches the remainder. The
    // size limit keeps two bytes per sample plus the 44-byte header within INT_MAX, the most the
    // device decodes. An empty span passes and makes a clip of length 0.
    if (!ValidFormat(channels, frequency) || samples.size() % static_cast<size_t>(channels) != 0 ||
        samples.size() > static_cast<size_t>(INT_MAX / 2 - 44)) {
        Log::Error("AudioClip.Create '" + name + "': " + std::to_string(samples.size()) + " samples do not make " +
                   std::to_string(channels) + "-channel sound at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->m_info = {channels, frequency, static_cast<long long>(samples.size() / static_cast<size_t>(channels))};
    clip->m_data = EncodeWav(samples, channels, frequency);
    return clip;
}

double AudioClip::exactLength() const {
    if (IsDestroyed() || m_info.frequency <= 0) return 0;
    return static_cast<double>(m_info.samples) / m_info.frequency;
}

void AudioClip::Destroy() {
    // clear alone would keep the capacity, so shrink_to_fit asks for the memory back. The info
    // stays: samples() still answers afterwards, while exactLength returns 0 once the asset counts
    // as destroyed.
    m_data.clear();
    m_data.shrink_to_fit();
    Asset::Destroy();
}

}  // namespace engine
