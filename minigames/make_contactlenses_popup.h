// Level 1's contact-lenses mini-game: rub the knife over the lump until it breaks into four pieces,
// drop the pieces into the crusher, press its start button and watch the powder fill, add honey,
// two ingredients and water to the bowl, stir it with the wand, open the lens case's two lids, pour
// the bowl into the case twice and open it; the popup then closes and tells level 1.
#pragma once

#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/collision_trigger_tool.h"

class MakeContactlensesPopup : public MiniGamePopUp {
public:
    static constexpr float kKnifeStep = 0.005f;  // per hover event: the 201st breaks the lump
    static constexpr float kMagicStep = 0.004f;  // per hover event: the 250th ends the stirring
    static constexpr int kPieces = 4;
    static constexpr int kBowlItems = 3;  // two ingredients and the water

    // ---- designer fields ----
    engine::Ref<engine::GameObject> knifeTool;
    engine::Ref<engine::GameObject> debris;  // the lump; "t1" to "t4" are its pieces
    engine::Ref<engine::GameObject> bottom;  // the tray the pieces wait on
    engine::Ref<engine::GameObject> crusher;
    engine::Ref<engine::GameObject> fenmo;    // the powder; its "fenmo" is a filled image
    engine::Ref<engine::GameObject> bottom2;  // the tray of the ingredients and the water bottle
    engine::Ref<engine::GameObject> bowl;
    engine::Ref<engine::GameObject> magicTool;
    engine::Ref<engine::GameObject> contact;  // the lens case
    engine::Ref<engine::GameObject> canvasUI;
    float knifeV = 0;
    int debrisIndex = 0;
    engine::Ref<engine::GameObject> honey;  // its "honey" is the tool
    int bowlIndex = 0;
    float magicV = 0;
    int bowlHoverIndex = 0;

    // ---- steps, bound in the template ----
    void OnKnifeHover(CollisionTriggerTool* tool);
    void OnDebrisHover(CollisionTriggerTool* tool);
    void OnStartCrusher();
    void OnHoneyHover(CollisionTriggerTool* tool);
    void OnBowlObjHover(CollisionTriggerTool* tool);
    void OnWaterHover(CollisionTriggerTool* tool);
    void OnMagicHover(CollisionTriggerTool* tool);
    void OnOpenLid2();
    void OnOpenLid1();
    void OnBowlHover(CollisionTriggerTool* tool);
    void OnOpen();

    static void Bind(engine::ClassBinder<MakeContactlensesPopup>& c);

protected:
    float FinishDelay() const override { return 1.8f; }
    PraiseSet praiseSet() const override { return PraiseSet::A4; }
    void ReportDone() override;
    void OnStart() override;
    void OnShow() override;

private:
    void OnBowlInDone();
    void HintToBowl(const engine::Transform& from);
    void HintToCase();
    void PourInto(CollisionTriggerTool& tool, bool first);
};
