// The one place that plays sound: one-shot effects on temporary children, effects with a completion
// callback, keyed music tracks found again by identifier or path, and background music on the
// manager's own looping source. A persistent singleton on "[AudioManager]".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class AudioManager : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static AudioManager& Instance();
    // Whether a manager exists now, without making one.
    static bool Exists();

    // The global listener volume of the whole game.
    static float volume();
    static void SetVolume(float v);
    float bgMusicVolume() const;
    void SetBgMusicVolume(float v);

    void PlaySoundEffect(const std::string& resourcePath, float volume = 1, float delay = 0);
    void PlaySoundEffect(const Clip& clip, float volume = 1, float delay = 0);
    // Plays once and calls back after the clip (and its delay) in game time; returns that wait.
    float PlaySoundEffectWithCallBack(const std::string& resourcePath, float volume, float delay,
                                      std::function<void()> callBack);
    float PlaySoundEffectWithCallBack(const Clip& clip, float volume, float delay, std::function<void()> callBack);
    void RandomPlaySoundEffect(const std::string& resourcePath, float p, float delay = 0);
    void StopSoundEffect(const std::string& resourcePath);

    // Keyed tracks; the identifier, or nothing when the clip is missing.
    std::optional<std::string> PlayMusic(const std::string& resourcePath, float volume = 1, bool isLoop = true,
                                         bool dontDestroy = false);
    std::string PlayMusic(const Clip& clip, float volume = 1, bool isLoop = true, bool dontDestroy = false);
    void StopMusicByGUID(const std::string& guid);
    void StopMusicByPath(const std::string& path);
    engine::Ref<engine::AudioSource> GetMusicByGUID(const std::string& guid) const;
    engine::Ref<engine::AudioSource> GetMusicByPath(const std::string& path) const;

    void PlayBgMusic(const std::string& resourcePath, bool isContinue = true);
    void PlayBgMusic(const Clip& clip, bool isContinue = true);
    void StopBgMusic();
    void StopAll(bool stopBgMusic = false);

    // Reached by the by-name messages "Pause" and "Resume" while a full-screen advert shows.
    void Pause();
    void Resume();

    engine::Ref<engine::AudioSource> musicSource() const { return m_musicAS; }
    size_t trackCount() const { return m_musicAudio.size(); }

    void Awake() override;
    void FixedUpdate() override;
    static void Bind(engine::ClassBinder<AudioManager>& c);

    // A new random identifier in the standard text form (8-4-4-4-12 lowercase hex digits).
    static std::string NewGuid();

private:
    engine::Ref<engine::GameObject> MakeChild(const std::string& name, bool persistent);
    engine::Ref<engine::AudioSource> StartEffect(const Clip& clip, float volume, float delay);
    engine::Routine CallBackAfter(double seconds, std::function<void()> callBack);

    static inline engine::Ref<AudioManager> m_instance;
    engine::Ref<engine::AudioSource> m_musicAS;
    std::map<std::string, engine::Ref<engine::AudioSource>> m_musicAudio;
    std::map<std::string, engine::Ref<engine::AudioSource>> m_musicPathAudio;
    std::vector<std::string> m_removeGuids;
};
