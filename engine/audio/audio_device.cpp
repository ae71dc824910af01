#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
// Headless runs are not heard; a short buffer lets the silent driver close quickly.
constexpr int kHeadlessBufferFrames = 256;
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
// A decoded sound larger than this (about 1.5 s) is kept only while a channel holds it: a voice
// line or a piece of music is decoded again when it plays again; short effects stay decoded.
constexpr Uint32 kKeptIdleBytes = 256 * 1024;

// The loader converts a sound in a buffer made for the largest conversion (several times the
// sound); the sound keeps only the bytes it plays.
void FitToSound(Mix_Chunk* chunk) {
    if (!chunk || !chunk->allocated || chunk->alen == 0) return;
    if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
}

}  // namespace

// ---- DeviceChannel ----

DeviceChannel& DeviceChannel::operator=(DeviceChannel&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_device = other.m_device;
    m_index = other.m_index;
    m_chunk = other.m_chunk;
    m_volume = other.m_volume;
    m_paused = other.m_paused;
    other.m_device = nullptr;
    other.m_index = -1;
    other.m_chunk = nullptr;
    return *this;
}

void DeviceChannel::SetGain(float gain) {
    if (!valid()) return;
    float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    int volume = static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
    if (volume == m_volume) return;
    m_volume = volume;
    Mix_Volume(m_index, volume);
}

void DeviceChannel::SetPaused(bool paused) {
    if (!valid() || paused == m_paused) return;
    m_paused = paused;
    if (paused) Mix_Pause(m_index);
    else Mix_Resume(m_index);
}

bool DeviceChannel::IsSounding() const { return valid() && Mix_Playing(m_index) != 0; }

void DeviceChannel::Restart(bool loop) {
    if (!valid() || !m_chunk) return;
    if (Mix_PlayChannel(m_index, m_chunk, loop ? -1 : 0) < 0) return;
    if (m_paused) Mix_Pause(m_index);
}

void DeviceChannel::Release() {
    if (!m_device) return;
    m_device->FreeChannel(m_index);
    m_device = nullptr;
    m_index = -1;
    m_chunk = nullptr;
}

// ---- AudioDevice ----

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open() {
    if (m_tried) return m_open;
    m_tried = true;
    // Headless runs are silent unless the environment asks for a driver.
    const bool silentDriver = m_headless && !SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (silentDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (silentDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initResult < 0) {
        Log::Warning(std::string("No sound device (") + SDL_GetError() + "); the game plays silently");
        return false;
    }
    m_sdlAudio = true;
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        Log::Warning("The sound device is held by another engine; this one plays silently");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, m_headless ? kHeadlessBufferFrames : kBufferFrames) < 0) {
        Log::Warning(std::string("Can't open the sound device (") + Mix_GetError() + "); the game plays silently");
        return false;
    }
    // The mixer marks a paused channel with SDL's clock, which reads 0 in the first millisecond
    // after SDL starts: a pause then would not take.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    m_open = true;
    m_silentDriver = silentDriver;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&m_frequency, &format, &channels);
    m_frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    Mix_AllocateChannels(kFirstChannels);
    m_channelUsed.assign(kFirstChannels, false);
    m_channelChunks.assign(kFirstChannels, nullptr);
    return true;
}

void AudioDevice::Close() {
    if (m_open) {
        Mix_HaltChannel(-1);
        for (CachedChunk& c : m_chunks)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        m_chunks.clear();
        Mix_CloseAudio();
        m_open = false;
    }
    if (m_sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudio = false;
    }
}

DeviceChannel AudioDevice::Start(const std::shared_ptr<AudioClip>& clip, bool loop) {
    DeviceChannel channel;
    if (!Alive(clip) || !Open()) return channel;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return channel;
    int index = AcquireChannel();
    if (index < 0) return channel;
    if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0) {
        FreeChannel(index);
        return channel;
    }
    m_channelChunks[static_cast<size_t>(index)] = chunk;
    channel.m_device = this;
    channel.m_index = index;
    channel.m_chunk = chunk;
    return channel;
}

Mix_Chunk* AudioDevice::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    for (CachedChunk& c : m_chunks)
        if (c.key == clip.get() && c.clip.lock() == clip) return c.chunk;
    PruneChunks();
    Mix_Chunk* chunk = m_silentDriver ? SilenceAsLongAs(*clip) : Decode(*clip);
    m_chunks.push_back({clip, clip.get(), chunk});
    return chunk;
}

Mix_Chunk* AudioDevice::Decode(const AudioClip& clip) {
    const std::string& data = clip.data();
    Mix_Chunk* chunk = nullptr;
    if (data.size() > static_cast<size_t>(INT_MAX)) Mix_SetError("file too large");
    else if (SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()))) chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk)
        Log::Error("Can't decode the sound '" + clip.name() + "' for the device (" + Mix_GetError() +
                   "); it plays silently");
    FitToSound(chunk);
    return chunk;
}

// As many frames of silence as the clip lasts at the device's rate. The zeroed memory is not
// touched until the silent driver reads it, and freed with the chunk like a decoded sound.
Mix_Chunk* AudioDevice::SilenceAsLongAs(const AudioClip& clip) {
    const double frames = std::ceil(clip.exactLength() * m_frequency);
    const double bytes = std::max(1.0, frames) * m_frameBytes;
    if (!(bytes <= static_cast<double>(UINT32_MAX))) return nullptr;
    auto* silence = static_cast<Uint8*>(SDL_calloc(1, static_cast<size_t>(bytes)));
    if (!silence) return nullptr;
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence, static_cast<Uint32>(bytes));
    if (!chunk) {
        SDL_free(silence);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the silence too
    return chunk;
}

// Frees the decoded sound of clips nobody holds any more, and large ones no channel holds.
void AudioDevice::PruneChunks() {
    std::erase_if(m_chunks, [this](CachedChunk& c) {
        const bool idleAndLarge = c.chunk && c.chunk->alen > kKeptIdleBytes && !ChannelHolds(c.chunk);
        if (!c.clip.expired() && !idleAndLarge) return false;
        if (c.chunk) Mix_FreeChunk(c.chunk);
        return true;
    });
}

bool AudioDevice::ChannelHolds(const Mix_Chunk* chunk) const {
    return std::find(m_channelChunks.begin(), m_channelChunks.end(), chunk) != m_channelChunks.end();
}

int AudioDevice::AcquireChannel() {
    auto it = std::find(m_channelUsed.begin(), m_channelUsed.end(), false);
    if (it == m_channelUsed.end()) {
        const int count = static_cast<int>(m_channelUsed.size());
        if (count >= kMostChannels) {
            if (!m_reportedFull) Log::Warning("All " + std::to_string(count) + " sound channels are busy; new sounds are silent");
            m_reportedFull = true;
            return -1;
        }
        const int grown = std::min(count * 2, kMostChannels);
        Mix_AllocateChannels(grown);
        m_channelUsed.resize(static_cast<size_t>(grown), false);
        m_channelChunks.resize(static_cast<size_t>(grown), nullptr);
        it = m_channelUsed.begin() + count;
    }
    *it = true;
    return static_cast<int>(it - m_channelUsed.begin());
}

void AudioDevice::FreeChannel(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_channelUsed.size()) return;
    Mix_HaltChannel(index);
    Mix_Volume(index, MIX_MAX_VOLUME);
    Mix_Resume(index);
    m_channelUsed[static_cast<size_t>(index)] = false;
    m_channelChunks[static_cast<size_t>(index)] = nullptr;
    m_reportedFull = false;
}

}  // namespace engine
