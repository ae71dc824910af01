// The audio system: moves every enabled audio source on by each frame's real time, keeps the sound
// device in step at the end of the frame, and holds the listener volume. It closes the device
// with the engine.
#pragma once

#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
public:
    explicit AudioSystem(Engine& engine);

    // At the start of the frame, before anything reads the sources.
    void OnInput(Engine& engine) override;
    void OnEndFrame(Engine& engine) override;

    float listenerVolume() const { return m_listenerVolume; }
    // Clamped to 0..1; applied to every source at once.
    void SetListenerVolume(float volume);

    AudioDevice& device() { return m_device; }

    // Sources register while they are enabled on an active object.
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

private:
    void SyncAll();

    AudioDevice m_device;
    std::vector<Ref<AudioSource>> m_sources;
    double m_clock;
    float m_listenerVolume = 1;
};

}  // namespace engine
