// Ready-made tool behaviours that a level's or mini-game's tool handler can hand a tool to: rubbing
// pieces off a character (hook, shovel), combing, fading a slot or a colour out or in, and moving a
// tool onto its target to jump, glide, play an animation or pour. The rubbing ones are called from
// the tool's hover event, once per hover, with a small amount of progress; they keep their progress
// in HandleTarget components, show the tool's progress bar, and call back once the tool's last
// target is done and the tool has flown back.
//
// A service on "[CommonToolLogicManager]", kept across scene loads: made by the first Instance()
// when no scene holds one.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

class CollisionTriggerTool;
class HandleTarget;

namespace Bone2D {
class Slot;
}

class CommonToolLogicManager : public engine::Component {
public:
    using Callback = std::function<void()>;
    using ColorGetter = std::function<engine::Color()>;
    using ColorSetter = std::function<void(engine::Color)>;

    struct PourHandleConfig {
        Callback pourStartCallBack;
        Callback pourDoneCallBack;
        engine::Vec3 handleMoveOffset;
        float handleMoveTime = 0.5f;
        engine::Vec2 startOffset;
        engine::Vec2 endOffset;
        float pourRotation = 0;
        float pourAnimTime = 3;
        float pourEndDelayTime = 0.5f;
        float rotationTime = 1;
        bool enableHorizontalMove = true;
        int horizontalMoveLoopCount = 3;
        std::string pourSoundName;
        std::string pourLoopSoundName;
        engine::Ref<Bone2D::Slot> fadeSlot;
        bool enableScaleSlot = false;
        engine::Vec2 slotStartPosition;
        engine::Vec2 slotStartScale;
    };

    static inline engine::Ref<CommonToolLogicManager> m_instance;
    static CommonToolLogicManager& Instance();

    // ---- rubbing pieces off ----
    void HandleHookTool(CollisionTriggerTool& tool, Callback doneCallback, float delta);
    void HandleShovelTool(CollisionTriggerTool& tool, Callback doneCallback, float delta);
    void HandleCombHair(CollisionTriggerTool& tool, Callback doneCallback);

    // ---- fading slots and colours ----
    void HandleEraseSlot(CollisionTriggerTool& tool, Callback doneCallback, float delta, bool destoryCollider,
                         bool showProgress);
    void HandleEraseSlot(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> target,
                         Callback doneCallback, float delta, bool destoryCollider, bool showProgress);
    void HandleEraseSlot(Bone2D::Slot& slot, Callback doneCallback, float delta);
    void HandleDisplaySlot(CollisionTriggerTool& tool, Callback doneCallback, float delta, bool destoryCollider,
                           bool showProgress);
    void HandleDisplaySlot(engine::Ref<engine::GameObject> tool, engine::Ref<engine::GameObject> target,
                           Callback doneCallback, float delta, bool destoryCollider, bool showProgress);
    void HandleDisplaySlot(Bone2D::Slot& slot, Callback doneCallback, float delta);
    void HandleEraseColor(ColorGetter get, ColorSetter set, Callback doneCallback, float delta);
    void HandleDisplayColor(ColorGetter get, ColorSetter set, Callback doneCallback, float delta);

    // ---- moving onto the target ----
    void HandleJumpToTarget(CollisionTriggerTool& tool, Callback arrivedCallback, float power, float duration,
                            engine::Vec3 offset);
    void HandleMoveToTarget(CollisionTriggerTool& tool, Callback arrivedCallback, float duration, engine::Vec3 offset);
    void HandleMoveToTargetAndPlayAnimation(CollisionTriggerTool& tool, Callback doneCallback,
                                            const std::string& playAnim, const std::string& standbyAnim,
                                            float duration, engine::Vec3 offset);
    void HandleMoveToTargetAndPour(CollisionTriggerTool& tool, PourHandleConfig config);

    // The slot's colour tweened to `destColor`; the callback (when given) at the end.
    static engine::Tween DOFadeSlot(Bone2D::Slot& slot, engine::Color destColor, float duration, engine::Ease e,
                                    Callback callBack = nullptr);

    void Awake() override;
    static void Bind(engine::ClassBinder<CommonToolLogicManager>& c);

private:
    enum class Piece { Hook, Shovel };
    void HandlePieceTool(Piece kind, CollisionTriggerTool& tool, Callback doneCallback, float delta);
    void EraseColor(const engine::Object* owner, ColorGetter get, ColorSetter set, Callback doneCallback, float delta);
};
