/*
 * Steps and syncs the registered sources: OnInput turns the change in unscaled time into one
 * Advance for each source, and OnEndFrame brings the device in line with the result. Sources are
 * held as weak references that may go null between the two.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine)
    : m_device(engine.options().headless), m_clock(engine.time().unscaledTime) {}

void AudioSystem::OnInput(Engine& engine) {
    const double now = engine.time().unscaledTime;
    const double elapsed = std::max(0.0, now - m_clock);
    m_clock = now;
    std::erase_if(m_sources, [](const Ref<AudioSource>& s) { return !s; });
    // Dead references were erased just above, so get() needs no check here, unlike in SyncAll,
    // which can also run from SetListenerVolume.
    for (const Ref<AudioSource>& s : m_sources) s.get()->Advance(elapsed);
}

void AudioSystem::OnEndFrame(Engine&) { SyncAll(); }

void AudioSystem::SyncAll() {
    for (const Ref<AudioSource>& s : m_sources)
        if (AudioSource* source = s.get()) source->SyncDevice(m_device, m_listenerVolume);
}

void AudioSystem::SetListenerVolume(float volume) {
    // Tested apart because clamp would let NaN through.
    if (!std::isfinite(volume)) {
        Log::Warning("AudioListener.volume: " + std::to_string(volume) + " is not a volume; it stays " +
                     std::to_string(m_listenerVolume));
        return;
    }
    m_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    SyncAll();
}

void AudioSystem::Add(AudioSource& source) {
    Ref<AudioSource> ref(&source);
    if (std::find(m_sources.begin(), m_sources.end(), ref) == m_sources.end()) m_sources.push_back(ref);
}

void AudioSystem::Remove(AudioSource& source) {
    std::erase_if(m_sources, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

}  // namespace engine
