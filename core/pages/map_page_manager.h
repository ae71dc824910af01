// The map: the road of six stops (five levels and the ending). The view controller shows the
// level badges, the marker at the level chosen last, reveals a newly opened level, walks the marker
// to a tapped open level and loads it; the UI controller brings in the home button and the sound
// switch. Every third completion the page asks the player to rate the game.
#pragma once

#include <memory>
#include <vector>

#include "core/game_page_manager.h"
#include "engine/core/component.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "tools/sprite_layer_input_manager.h"

class MapPageViewController : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> par;  // [0] a level opened, [1] a badge tapped
    engine::Ref<engine::Transform> container;  // the whole map, zoomed on the way in and out
    engine::Ref<engine::Transform> roadLvs;    // child i is the badge of level i + 1
    std::shared_ptr<engine::Sprite> mapStatusGray;
    std::shared_ptr<engine::Sprite> mapStatusUnlocked;
    std::shared_ptr<engine::Sprite> mapStatusCurrent;
    std::shared_ptr<engine::Sprite> mapStatusClick;
    engine::Ref<engine::Transform> sign;  // the marker that walks the road
    bool m_HaveUnlockMap = false;
    int m_CurrentUnlockMap = 0;
    int m_CurrentLv = 1;
    int m_NextLv = 1;
    std::vector<engine::Ref<engine::Transform>> m_PathNodes;

    void Awake() override;
    void Init();
    engine::Routine ShowAnim();
    // The touch router's click; its record names the tapped badge.
    void OnClick(SpriteLayerInputManager::TouchEventPtr evt);
    engine::Routine Move();
    void LoadNextLv();

    // The level a badge stands for: its name after the first character, within the badges there
    // are; a name that is no number is level 1.
    int LevelOfName(const std::string& name) const;
    // A stored or handed-over level, within the badges there are.
    int ClampLevel(int level) const;
    int SignCount() const;
    // The scene of a level: "Level2" to "Level6", any other is "Level1".
    static std::string SceneOf(int level);

    static void Bind(engine::ClassBinder<MapPageViewController>& c);

private:
    bool RoadIsComplete() const;
    engine::Transform& SignOf(int level) const;
    engine::Transform& StopOf(int level) const;
    static engine::Vec3 RestPoint(const engine::Transform& stop);
    void SetLook(int level, const std::shared_ptr<engine::Sprite>& look);
    void SetTouchable(int level, bool touchable);
    void PlayBurst(size_t index, int level);
    engine::Tween m_walk;
    bool m_ready = false;  // the designer's road is complete
};

class MapUIController : public engine::Component {
public:
    engine::Ref<engine::Toggle> btnSound;  // on: muted
    engine::Ref<engine::RectTransform> btnHome;
    engine::Ref<engine::RectTransform> btnMoregame;

    void Init() {}
    engine::Routine ShowUI();
    void OnAudioChange(bool flag);

    static void Bind(engine::ClassBinder<MapUIController>& c);
};

class MapPageManager : public GamePageManager {
public:
    static inline engine::Ref<MapPageManager> Instance;

    engine::Ref<MapPageViewController> viewController;
    engine::Ref<MapUIController> uiController;

    void Awake() override;
    void Init() override;
    void OnLoadingRemoved() override;

    static void Bind(engine::ClassBinder<MapPageManager>& c);
};
