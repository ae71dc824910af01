/*
 * Keeps what a source plays as voices, one main voice and a list of one-shots, each with its own
 * clip, position and delay. The commands only change these voices; Advance then moves them on by
 * the elapsed time and drops the finished ones, and SyncDevice starts, restarts, pauses and sets
 * the gain of mixer channels to match. A voice owns its channel, so dropping the voice also
 * silences it. Positions are never read back from the device.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"

namespace engine {

namespace {

// Slack for sums of frame times (sixty steps of 1/60 s make one second).
constexpr double kClockSlack = 1e-9;

AudioSystem* CurrentSystem() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

// NaN and infinities become 0, so a bad value is silent; 1.5 becomes 1.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void AudioSource::Bind(ClassBinder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .operation("Play", &AudioSource::Play)
        .operation("PlayDelayed", &AudioSource::PlayDelayed)
        .operation("Stop", &AudioSource::Stop)
        .operation("Pause", &AudioSource::Pause)
        .operation("UnPause", &AudioSource::UnPause);
}

// ---- commands ----

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + operation + " on '" + name() +
                 "': a disabled or inactive audio source can't play");
    return false;
}

void AudioSource::StartMain(double delay) {
    // The old voice goes first, so a missing or empty clip leaves the source stopped instead of
    // playing its previous sound.
    m_main.reset();
    if (!Alive(clip) || clip->exactLength() <= 0) return;
    WarnPitch();
    m_main = Voice{};  // not emplace(): clang 14 takes the nested struct for not constructible
    m_main->clip = clip;
    m_main->delay = std::max(0.0, delay);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // Read before the flag is cleared, since only a paused source resumes. A main voice paused
    // during its delay goes on waiting for the rest of it.
    const bool wasPaused = m_paused;
    m_paused = false;
    if (wasPaused && m_main && m_main->clip == clip) return;  // continues where it stopped
    StartMain(0);
}

void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("PlayDelayed")) return;
    m_paused = false;
    // An infinite delay would leave the voice waiting forever, so it counts as none.
    StartMain(std::isfinite(delay) ? delay : 0.0);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!Alive(oneShot)) {
        Log::Warning("AudioSource.PlayOneShot on '" + name() + "' was given no clip");
        return;
    }
    // A one-shot added to a paused source does not lift the pause; it waits for UnPause or Play.
    if (!CanPlay("PlayOneShot") || oneShot->exactLength() <= 0) return;
    WarnPitch();
    Voice& v = m_oneShots.emplace_back();
    v.clip = std::move(oneShot);
    v.volumeScale = Unit(volumeScale);
}

void AudioSource::Stop() {
    m_main.reset();
    m_oneShots.clear();
    m_paused = false;
}

void AudioSource::Pause() {
    // Pausing an idle source does nothing, so a one-shot played later is not held back.
    if (m_main || !m_oneShots.empty()) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

void AudioSource::WarnPitch() {
    if (pitch == 1 || m_warnedPitch) return;
    m_warnedPitch = true;
    Log::Warning("AudioSource '" + name() + "': pitch " + std::to_string(pitch) + " is not supported; it plays at pitch 1");
}

// ---- state ----

bool AudioSource::isPlaying() const {
    if (m_paused) return false;
    // A main voice whose clip was swapped counts as stopped at once, even before Advance or
    // SyncDevice drops it.
    return (m_main && m_main->clip == clip) || !m_oneShots.empty();
}

float AudioSource::time() const {
    if (!m_main || m_main->clip != clip) return 0;
    return static_cast<float>(m_main->position);
}

int AudioSource::deviceChannel() const {
    return m_main && m_main->channel.valid() ? m_main->channel.index() : -1;
}

// ---- lifecycle ----

void AudioSource::OnEnable() {
    if (AudioSystem* s = CurrentSystem()) s->Add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Once removed, the source gets no more steps or syncs from the system, so its channels must
    // be let go here.
    Stop();
    if (AudioSystem* s = CurrentSystem()) s->Remove(*this);
}

// ---- stepping ----

bool AudioSource::AdvanceVoice(Voice& voice, double seconds, bool loop) {
    // Returns false when the voice is finished and its owner should drop it.
    if (!Alive(voice.clip)) return false;
    if (voice.delay > 0) {
        if (voice.delay > seconds + kClockSlack) {
            voice.delay -= seconds;
            return true;
        }
        // What is left of the step after the delay goes into the clip: a delay of 0.1 s and a step
        // of 0.25 s put the position at 0.15 s.
        seconds = std::max(0.0, seconds - voice.delay);
        voice.delay = 0;
    }
    const double length = voice.clip->exactLength();
    voice.position += seconds;
    if (voice.position + kClockSlack < length) return true;
    if (!loop) return false;
    // Keeps the overshoot, so a 1 s clip at 2.25 s goes on from 0.25 s. StartMain turns away clips
    // without length, which keeps the divisor above 0.
    voice.position = std::fmod(voice.position, length);
    // A remainder within the slack of the end counts as the start of the next round.
    if (voice.position + kClockSlack >= length) voice.position = 0;
    voice.wrapped = true;
    return true;
}

void AudioSource::Advance(double seconds) {
    // Done before the pause check, so that a paused source drops a replaced clip too.
    if (m_main && m_main->clip != clip) m_main.reset();  // the clip was changed
    if (m_paused) return;
    if (m_main && !AdvanceVoice(*m_main, seconds, loop)) m_main.reset();
    std::erase_if(m_oneShots, [seconds](Voice& v) { return !AdvanceVoice(v, seconds, false); });
}

void AudioSource::SyncVoice(Voice& voice, AudioDevice& device, bool loopVoice, float gain) {
    if (!Alive(voice.clip)) {
        voice.channel.Release();
        return;
    }
    if (voice.delay > 0) return;
    if (!voice.channel.valid()) {
        // The device is asked once per voice. If no channel was free then, the voice stays unheard
        // to its end while its clock runs on.
        if (voice.deviceTried || m_paused) return;
        voice.deviceTried = true;
        voice.channel = device.Start(voice.clip, loopVoice);
    } else if (voice.wrapped && !voice.channel.IsSounding()) {
        voice.channel.Restart(loopVoice);  // the device ran out before the source looped
    }
    voice.wrapped = false;
    voice.channel.SetGain(gain);
    voice.channel.SetPaused(m_paused);
}

void AudioSource::SyncDevice(AudioDevice& device, float listenerVolume) {
    // The clip may have changed since the last Advance; without this the old sound would get
    // another sync.
    if (m_main && m_main->clip != clip) m_main.reset();
    // Volumes multiply: a source at 0.5 under a listener at 0.5 gives 0.25, and a one-shot with
    // scale 0.5 then gets 0.125.
    const float gain = mute ? 0.0f : Unit(volume) * Unit(listenerVolume);
    if (m_main) SyncVoice(*m_main, device, loop, gain);
    for (Voice& v : m_oneShots) SyncVoice(v, device, false, gain * v.volumeScale);
}

// ---- listener ----

float AudioListener::volume() {
    AudioSystem* s = CurrentSystem();
    return s ? s->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioSystem* s = CurrentSystem()) s->SetListenerVolume(volume);
    else Log::Warning("AudioListener.volume: no audio system is installed");
}

}  // namespace engine
