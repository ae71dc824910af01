// Audio sources (components that play clips) and the listener volume of the whole game.
//
// Playback follows the engine's stepped clock in real (unscaled) time: a time scale of 0 does not
// hold a sound, pausing it does. A sound started during a frame has played for exactly the real
// time stepped since, so a non-looping source stops playing on the first frame at which its clip's
// length has passed, with or without a sound device. The device mirrors the sources at the end of
// each frame. Sources are moved on by the audio system (InstallAudioSystems).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;
template <class T>
class ClassBinder;

class AudioSource : public Component {
public:
    // Designer fields.
    std::shared_ptr<AudioClip> clip;  // giving a playing source another clip stops it
    float volume = 1;                 // 0..1
    float pitch = 1;                  // kept for the data files; sounds always play at pitch 1
    bool loop = false;
    bool playOnAwake = true;          // plays its clip each time it becomes active and enabled
    bool mute = false;                // silent on the device; playback goes on

    // Plays the clip from its start; a paused source continues where it stopped instead.
    void Play();
    // Plays the clip from its start after `delay` seconds; the source counts as playing meanwhile.
    void PlayDelayed(float delay);
    // Plays another clip once over whatever the source plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // Ends everything the source plays.
    void Stop();
    // Holds the source's sounds (and a pending delay) where they are, until UnPause or Play.
    void Pause();
    void UnPause();

    // Something plays or waits for its delay, and the source is not paused.
    bool isPlaying() const;
    // Playback position of the clip in seconds (0 when stopped or still waiting).
    float time() const;

    // ---- engine side ----
    // The mixer channel of the clip, or -1 when it is not on the device.
    int deviceChannel() const;
    // Moves playback on by `seconds` of real time.
    void Advance(double seconds);
    // Brings the device in line with the source.
    void SyncDevice(AudioDevice& device, float listenerVolume);

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<AudioSource>& c);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // seconds into the clip
        double delay = 0;     // seconds left before it sounds
        float volumeScale = 1;
        bool wrapped = false;      // looped round since the last device sync
        bool deviceTried = false;  // the device was asked to play it
        DeviceChannel channel;
    };

    bool CanPlay(const char* operation) const;
    void StartMain(double delay);
    static bool AdvanceVoice(Voice& voice, double seconds, bool loop);
    void SyncVoice(Voice& voice, AudioDevice& device, bool loop, float gain);
    void WarnPitch();

    std::optional<Voice> m_main;
    std::vector<Voice> m_oneShots;
    bool m_paused = false;
    bool m_warnedPitch = false;
};

// The global volume of the whole game (0..1), on the current engine; applied to every source.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine
