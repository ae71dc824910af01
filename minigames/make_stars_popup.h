// The level test scene's jar mini-game: tap the three sleepy stars into the jar, then rub the jar
// with the wand until it glows; the popup then closes and tells the level.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/collision_trigger_tool.h"

class MakeStarsPopup : public MiniGamePopUp {
public:
    static constexpr int kStars = 3;
    static constexpr float kGlowStep = 0.04f;  // per hover event: the 25th fills the jar

    engine::Ref<engine::GameObject> stars;  // each child a star with a press component
    engine::Ref<engine::GameObject> jar;    // its child "target" ends the hints
    engine::Ref<engine::Image> glow;        // the jar's light, its alpha the fill
    engine::Ref<CollisionTriggerTool> wand;
    engine::Ref<engine::Text> title;        // what to do now
    int caught = 0;
    float glowV = 0;

    void OnStarClick(engine::GameObject* star);
    void OnWandHover(CollisionTriggerTool* tool);

    static void Bind(engine::ClassBinder<MakeStarsPopup>& c);

protected:
    float FinishDelay() const override { return 1; }
    PraiseSet praiseSet() const override { return PraiseSet::A4; }
    void ReportDone() override;
    void OnShow() override;

private:
    engine::Vec3 JarTarget() const;
    // The tap hint on the first star still to catch; none when none is left.
    void PointAtNextStar();
};
