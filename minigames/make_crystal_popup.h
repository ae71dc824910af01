// Level 1's crystal mini-game: tap the eight stones away, drag eight stones from the tray into the
// stove, rub the stove with the magic wand until it is full of magic, tap the star that lights the
// fire, and tap the growing crystal three times so that it rises; the crystal then bobs, the popup
// closes and the level marks its crystal tool done.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/collision_trigger_tool.h"

class MakeCrystalPopup : public MiniGamePopUp {
public:
    static constexpr int kStones = 8;          // to tap, and then to drop into the stove
    static constexpr float kMagicStep = 0.004f;  // per hover of the wand: the 250th fills it
    static constexpr int kCrystalTaps = 3;

    engine::Ref<engine::GameObject> stones;        // each child a stone with a press component
    engine::Ref<engine::GameObject> canvasUp;
    engine::Ref<engine::GameObject> stove;         // its child "target" ends the drag hints
    engine::Ref<engine::GameObject> canvasButtom;  // its child "toolUI" is the tray of stones to drag
    engine::Ref<engine::GameObject> magicTool;     // the wand
    engine::Ref<engine::GameObject> starBtn;       // a press component and the lit picture 1
    engine::Ref<engine::GameObject> crystal;       // a filled image and a press component
    int getIndex = 0;
    int hoverIndex = 0;
    float magicV = 0;
    int showClickIndex = 0;
    std::array<int, kCrystalTaps + 1> showY{};

    void OnGetStoneClick(engine::GameObject* go);
    void OnStoneHover(CollisionTriggerTool* tool);
    void OnMagicHover(CollisionTriggerTool* tool);
    void OnHotStar();
    void OnShowStone();

    void Awake() override;
    static void Bind(engine::ClassBinder<MakeCrystalPopup>& c);

protected:
    float FinishDelay() const override { return 1; }
    PraiseSet praiseSet() const override { return PraiseSet::A7a; }
    void ReportDone() override;
    void OnShow() override;

private:
    // The tap hint on the first stone still to tap; none when none is left.
    void PointAtNextStone();
    engine::Transform* ToolUI() const;
    engine::Vec3 StoveTarget() const;
    // The stove and the tray come in; the drag hint then shows the way into the stove.
    void BringInStoveAndTray();
    // The tray leaves and the wand comes in.
    void SwapTrayForWand();
    void SetPressEnabled(const engine::Ref<engine::GameObject>& go, bool enabled);
};
