// Level 1's eyewash mini-game: open the bottle, pour in honey and rose water, drop three pearls
// into the bowl and grind them, pour the powder into the bottle and shake it, fill the eye drops,
// give Mia two drops and put in her two lenses; the popup then closes and tells level 1.
#pragma once

#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/collision_trigger_tool.h"

class MakeEyewashPopup : public MiniGamePopUp {
public:
    static constexpr int kPearls = 3;
    static constexpr float kPestleStep = 0.002f;  // per hover event: the 501st ends the grinding
    static constexpr float kShakeStep = 0.004f;   // per hover event: the 250th ends the shaking

    // ---- designer fields ----
    engine::Ref<engine::GameObject> openClick;
    engine::Ref<engine::GameObject> bottle;
    engine::Ref<engine::GameObject> honey;  // its "honey" is the tool
    engine::Ref<engine::GameObject> roseTool;
    engine::Ref<engine::GameObject> bowl;
    engine::Ref<engine::GameObject> bottom;  // the tray of the pearls
    engine::Ref<engine::GameObject> pestle;
    engine::Ref<engine::GameObject> handMoveTool;
    engine::Ref<engine::GameObject> eyeTool;
    engine::Ref<engine::GameObject> mia;
    engine::Ref<engine::GameObject> lenses1Tool;
    engine::Ref<engine::GameObject> lenses2Tool;
    int pearlIndex = 0;
    float pestleV = 0;
    float handMoveV = 0;
    int eyeIndex = 0;
    int lensesIndex = 0;

    // ---- steps, bound in the template ----
    void OnOpenBottle();
    void OnHoneyHover(CollisionTriggerTool* tool);
    void OnRoseHover(CollisionTriggerTool* tool);
    void OnPearlHover(CollisionTriggerTool* tool);
    void OnPestleHover(CollisionTriggerTool* tool);
    void OnBowlHover(CollisionTriggerTool* tool);
    void OnHandMoveHover(CollisionTriggerTool* tool);
    void OnBottleHover(CollisionTriggerTool* tool);
    void OnEyeHover(CollisionTriggerTool* tool);
    void Onlenses1Hover(CollisionTriggerTool* tool);
    void Onlenses2Hover(CollisionTriggerTool* tool);

    static void Bind(engine::ClassBinder<MakeEyewashPopup>& c);

protected:
    float FinishDelay() const override { return 3; }
    PraiseSet praiseSet() const override { return PraiseSet::A7a; }
    void ReportDone() override;
    void OnShow() override;

private:
    void OnlensesOver();
    void PutLens(CollisionTriggerTool& tool, engine::Vec3 at);
    void BringInThePearls();
    // The end of a drop's squeeze: the first lets the drops be taken again, the second brings the lenses.
    void AfterDrop(CollisionTriggerTool& tool, bool first);
    engine::Vec3 EyeTarget() const;
    engine::Vec3 BottleTarget() const;
    void EnableDrag(const engine::Ref<engine::GameObject>& tool);
};
