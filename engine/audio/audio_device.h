// The sound device: mixer channels that mirror what the audio sources play.
//
// The device opens on first use. When it cannot (no sound hardware, no audio driver, or another
// engine in the process holds it) every call does nothing and the game runs silently; the sources'
// own state never depends on it. Headless runs step frames faster than real time, so they use
// SDL's silent `dummy` driver unless SDL_AUDIODRIVER names another; as nobody hears that driver,
// a clip plays on it as silence of the clip's length instead of being decoded and converted.
#pragma once

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip;
class AudioDevice;

// One mixer channel held by a sounding voice; halts and frees the channel when dropped.
class DeviceChannel {
public:
    DeviceChannel() = default;
    DeviceChannel(DeviceChannel&& other) noexcept { *this = std::move(other); }
    DeviceChannel& operator=(DeviceChannel&& other) noexcept;
    DeviceChannel(const DeviceChannel&) = delete;
    DeviceChannel& operator=(const DeviceChannel&) = delete;
    ~DeviceChannel() { Release(); }

    bool valid() const { return m_device != nullptr; }
    int index() const { return m_index; }

    // Linear gain 0..1.
    void SetGain(float gain);
    void SetPaused(bool paused);
    // Whether the mixer still plays the channel (it may have reached the clip's end first).
    bool IsSounding() const;
    // Plays the channel's clip again from its start.
    void Restart(bool loop);
    void Release();

private:
    friend class AudioDevice;
    AudioDevice* m_device = nullptr;
    int m_index = -1;
    Mix_Chunk* m_chunk = nullptr;
    int m_volume = -1;
    bool m_paused = false;
};

class AudioDevice {
public:
    explicit AudioDevice(bool headless) : m_headless(headless) {}
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the device on the first call; false when there is none.
    bool Open();
    bool isOpen() const { return m_open; }

    // Starts a clip on a free channel; an invalid channel when it cannot sound.
    DeviceChannel Start(const std::shared_ptr<AudioClip>& clip, bool loop);

private:
    friend class DeviceChannel;
    struct CachedChunk {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        Mix_Chunk* chunk = nullptr;  // null: the clip could not be decoded
    };

    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    Mix_Chunk* Decode(const AudioClip& clip);
    Mix_Chunk* SilenceAsLongAs(const AudioClip& clip);
    void PruneChunks();
    bool ChannelHolds(const Mix_Chunk* chunk) const;
    int AcquireChannel();
    void FreeChannel(int index);
    void Close();

    bool m_headless;
    bool m_tried = false;
    bool m_open = false;
    bool m_sdlAudio = false;
    bool m_silentDriver = false;
    int m_frequency = 0;  // the device's: sample frames a second, and bytes a frame
    int m_frameBytes = 0;
    std::vector<bool> m_channelUsed;
    std::vector<Mix_Chunk*> m_channelChunks;  // what each channel plays (or played last), for pruning
    std::vector<CachedChunk> m_chunks;
    bool m_reportedFull = false;
};

}  // namespace engine
