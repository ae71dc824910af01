// Level 1's magic mini-game: the player taps a closed shell so that it opens and slides aside,
// drags its six thorns onto their places on the conch, then five tools one after another onto
// their targets; the conch's line lights up and the popup closes and tells level 1.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/collision_trigger_tool.h"

namespace Bone2D {
class Slot;
}

class MakeMagicPopup : public MiniGamePopUp {
public:
    static constexpr int kThorns = 6;
    static constexpr int kTools = 5;

    engine::Ref<engine::GameObject> openShellClick;  // the tap target on the closed shell
    // The conch: its character's slots "conch/slots/conch", "conch/slots/line" and one per thorn,
    // "conch/slots/<thorn>", whose child "<thorn>" marks where that thorn lands.
    engine::Ref<engine::GameObject> bg;
    // The shell: a character in its children (animation 1 opens it) with one slot per thorn,
    // "shell/slots/<thorn>", and the thorns to drag below its child "tools".
    engine::Ref<engine::GameObject> shell;
    engine::Ref<engine::GameObject> moveTools;    // "tool1" to "tool5"
    engine::Ref<engine::GameObject> moveTargets;  // "target1" to "target5", where the hints end
    int zzIndex = 0;    // thorns placed
    int moveIndex = 1;  // the number of the tool in play

    void OnOpenShell();
    // A thorn lifted from the shell, and let go.
    void StartZZ(engine::GameObject* go);
    void EndZZ(engine::GameObject* go);
    // A thorn over the conch, and a tool over its target.
    void OnZZHover(CollisionTriggerTool* tool);
    void OnMoveHover(CollisionTriggerTool* tool);

    static void Bind(engine::ClassBinder<MakeMagicPopup>& c);

protected:
    float FinishDelay() const override { return 2.8f; }
    PraiseSet praiseSet() const override { return PraiseSet::A7a; }
    void ReportDone() override;
    void OnShow() override;

private:
    void OnShellOpened();
    void OnShellAside();
    void OnThornLanded(engine::Ref<CollisionTriggerTool> thorn);
    void OnToolPlaced(engine::Ref<CollisionTriggerTool> tool);
    // The next tool comes into sight with the hint to its target.
    void BringTool(int number);
    void Finale();
    void PlayPar(size_t index);
    // The object at a slash path below `root`; logs when it is missing.
    engine::Transform* Below(const engine::Ref<engine::GameObject>& root, const std::string& path) const;
    engine::Ref<Bone2D::Slot> SlotAt(const engine::Ref<engine::GameObject>& root, const std::string& path) const;
};
