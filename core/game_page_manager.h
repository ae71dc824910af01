// The page manager base of every scene from the home page on: it registers itself as the current
// page, finds the level's particles and controllers by object name, preloads, sets the page up,
// removes the loading overlay and starts the page. It also offers the praise voices, the tool-done
// burst, a finger hint and the level completion that records progress and returns to the map.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base_page_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/enum_names.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

namespace DyIcons {

enum class Direction { Horizontal = 0, Vertical = 1 };

// One icon bar, set by the designer on the page manager and turned into an icon list at run time.
struct DyIconsConfig {
    std::string iconListName;
    std::map<std::string, std::shared_ptr<engine::Sprite>> cachedSprites;
    std::string atlasName;
    std::string spriteNamePrefix;
    Direction dir = Direction::Vertical;
    std::string displayIconName = "Icon";
    bool useGrayCheckMark = false;
    static void Bind(engine::RecordBinder<DyIconsConfig>& b);
};

}  // namespace DyIcons

template <>
struct engine::EnumNames<DyIcons::Direction> {
    static constexpr std::array names{"Horizontal", "Vertical"};
};

class GamePageManager : public BasePageManager {
public:
    // The page manager of the current scene.
    static inline engine::Ref<GamePageManager> gamePageInstance;

    engine::Ref<engine::ParticleSystem> levelfinishParticle;
    engine::Ref<engine::ParticleSystem> quanpingParticle;
    engine::Ref<engine::ParticleSystem> quanpingsmallParticle;
    engine::Ref<engine::GameObject> fingerTip;
    // The level's controllers: components of the classes "BaseGameViewController" (on "GameView")
    // and "BaseGameUIController" (on "Canvas"), which live with the levels.
    engine::Ref<engine::Component> baseGameViewController;
    engine::Ref<engine::Component> baseGameUIController;
    int currentLevelIndex = 0;
    std::vector<DyIcons::DyIconsConfig> dyCreateSecondIconConfig;
    std::vector<std::string> sounds{"Vo/f_great", "Vo/f_perfect", "Vo/f_welldone"};
    int m_soundIndex = -1;
    int randCount = 3;
    int m_randCount = 3;

    // The view controller as the level's own class.
    template <class T>
    engine::Ref<T> viewController() const {
        return baseGameViewController.template As<T>();
    }
    template <class T>
    engine::Ref<T> uiController() const {
        return baseGameUIController.template As<T>();
    }

    void Awake() override;  // registration and look-ups
    void Start() override;  // becomes the current page and preloads
    void PreLoadComplete() override;
    virtual void Init() {}
    virtual void OnLoadingRemoved() {}
    virtual int GetLevelIndex() { return -1; }
    virtual void SetLevelComplete();
    void RemoveLoading();

    void PlayRandomSound();
    void PlayRandomSoundImmediately();
    void PlayAudio(const std::string& path, bool addRandomCount);
    void StopSound();
    void SetSounds(std::vector<std::string> paths) { sounds = std::move(paths); }
    void ResetSoundRandCount() { m_randCount = randCount; }
    engine::AudioSource& soundAudio();

    void PlayQuanpingsmallParticleAt(engine::Vec3 position, bool newParticle);
    void PlayQuanpingsmallParticleAt(const engine::Component& at, bool newParticle);

    void ShowFingerTip();
    void ShowFingerTip(engine::Vec3 worldPos);
    void HideFingerTip();

    engine::Routine DelayCallBack(float delay, std::function<void()> callback);

    static void Bind(engine::ClassBinder<GamePageManager>& c);

private:
    engine::Routine LevelComplete();
    void PlayVoice();
    engine::Ref<engine::AudioSource> m_soundAudio;
};
