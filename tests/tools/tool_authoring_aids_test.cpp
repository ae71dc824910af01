// The designers' set-up aids: the sound checker, the target setter and the collider transfer,
// each switched on by its field and doing its job on the next frame.
#include "tests/tools/drag_fixture.h"

#include "tools/collision_trigger_tool.h"
#include "tools/target_collider_transfer.h"
#include "tools/tool_sound_checker.h"
#include "tools/tool_target_setting.h"

namespace dragtest {
namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::LogLevel;

// Drives three set-up aids that work as one-shot switches: a test raises a flag on the component,
// runs one frame, and checks what changed in the scene and what was logged. The sound checker and
// the target setter work in two steps, first listing the tools they find and then changing those
// listed, so the order of the flags matters. The collider transfer does its work in a single step
// from a source and a target. Helpers build drag tools with old sound settings and named spots
// with colliders for the aids to find.
class AuthoringAidsTest : public DragTest {
protected:
    Ref<CollisionTriggerTool> Tool(const std::string& name) {
        auto drag = Item(name);
        auto tool = drag->gameObject().AddComponent<CollisionTriggerTool>();
        // All three sound settings start out filled, so a later check can tell a rewritten or
        // cleared one from one that was never touched.
        tool->dragingToolSoundPath = "Sounds/loop";
        tool->startDragSoundPath = "UI/old_pick";
        tool->startDragVoice = std::make_shared<engine::AudioClip>();
        return tool;
    }
    // An object with a collider and, when asked, an arrow child.
    Ref<BoxCollider2D> Spot(const std::string& name, bool arrow = false, engine::Transform* parent = nullptr) {
        auto& rt = Rect(name, {}, {50, 50}, parent);
        if (arrow) Rect("Arrow", {0, 40}, {10, 10}, &rt);
        return rt.gameObject().AddComponent<BoxCollider2D>();
    }
};

TEST_F(AuthoringAidsTest, TheSoundCheckerRewritesOnlyTheToolsItListed) {
    auto checker = GameObject::Create("Checker")->AddComponent<ToolSoundChecker>();
    auto hook = Tool("Hook");
    Frames(1);
    EXPECT_EQ(checker->gameObject().name(), "[ToolSoundChecker]");

    // Applying before any check finds an empty list: the flag still drops, the log says there are
    // no tools to modify, and Hook keeps its old path.
    checker->applyData = true;
    Frames(1);
    EXPECT_FALSE(checker->applyData);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "没有工具可以修改的"));
    EXPECT_EQ(hook->startDragSoundPath, "UI/old_pick") << "nothing listed, nothing changed";

    // The check fills the list and logs a heading, "there are the following tools", then one line
    // per tool. Only after this does applying reach Hook.
    checker->startCheck = true;
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "有以下工具："));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "tool name: Hook"));
    checker->applyData = true;
    Frames(1);
    EXPECT_EQ(hook->startDragSoundPath, "UI/tools_picked");
    EXPECT_EQ(hook->dragingToolSoundPath, "");
    EXPECT_FALSE(hook->startDragVoice);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "修改完成"));
    // Applying empties the list, so another apply needs a new check first.
    EXPECT_TRUE(checker->tools.empty());
}

TEST_F(AuthoringAidsTest, TheTargetSetterGivesEachToolTheCollidersWhoseNamesContainItsTargetName) {
    auto setter = GameObject::Create("Setter")->AddComponent<ToolTargetSetting>();
    auto pick = Tool("Pick");
    auto brush = Tool("Brush");
    auto kept = Spot("Kept");
    // Brush begins with a target of its own, to show that a tool whose target name is left blank
    // is not overwritten.
    brush->colliders = {kept};
    Spot("Rock1", true);
    Spot("BigRock");
    Spot("Stone");
    Spot("Rock1");  // a second of that name
    Frames(1);

    setter->startCheck = true;
    Frames(1);
    ASSERT_EQ(setter->tools.size(), 2u);
    ASSERT_EQ(setter->toolTargetNames.size(), 2u) << "one empty entry per tool";
    // Kept, the two called Rock1, BigRock and Stone make five colliders but four distinct names.
    EXPECT_EQ(setter->targets.size(), 5u);
    // The value counts repeats beyond the first sighting: 0 for a name seen once, 1 for the second
    // Rock1.
    EXPECT_EQ(setter->toolTarget.at("Rock1"), 1) << "seen twice";
    EXPECT_EQ(setter->toolTarget.at("Stone"), 0);
    EXPECT_EQ(setter->checkedToolTargetNames.size(), 4u);

    // The order in which the tools were listed is not assumed. Names and tools are matched by
    // index, so the entry to fill is looked up from whichever tool came first.
    const bool pickFirst = setter->tools[0]->name() == "Pick";
    setter->toolTargetNames[pickFirst ? 0 : 1] = "Rock";
    setter->startSetupToolsTarget = true;
    Frames(1);
    std::vector<std::string> names;
    for (const auto& c : pick->colliders) names.push_back(c->gameObject().name());
    // "Rock" is matched anywhere in the name, so BigRock counts too, and both objects called Rock1
    // are taken; Stone and Kept do not contain it.
    EXPECT_EQ(names, (std::vector<std::string>{"Rock1", "BigRock", "Rock1"}));
    // Of the three matched spots only the first Rock1 was built with an Arrow child, so there is
    // one tip.
    ASSERT_EQ(pick->draggingTips.size(), 1u);
    EXPECT_EQ(pick->draggingTips[0]->name(), "Arrow");
    EXPECT_EQ(brush->colliders, ColliderList{kept}) << "an empty target name keeps the tool's targets";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Target设置完成!"));
}

TEST_F(AuthoringAidsTest, TheColliderTransferPutsTheNewPictureInPlaceWithTheOldCollidersAtTheSamePaths) {
    auto& old = Rect("Bear", {100, 50}, {200, 200});
    old.SetLocalScale({2, 2, 1});
    auto& head = Rect("Head", {}, {10, 10}, &old);
    auto headHit = Spot("HeadHit", false, &head);
    // Paw has no counterpart below BearNew, which sets up the case of a path that cannot be found.
    auto& paw = Rect("Paw", {}, {10, 10}, &old);
    auto pawHit = Spot("PawHit", false, &paw);
    auto bodyHit = Spot("BodyHit", false, &old);
    auto& fresh = Rect("BearNew", {-300, 0}, {200, 200});
    auto& freshHead = Rect("Head", {}, {10, 10}, &fresh);
    auto transfer = GameObject::Create("Transfer")->AddComponent<TargetColliderTransfer>();
    transfer->source = Ref<engine::Transform>(&old);
    transfer->target = Ref<engine::Transform>(&fresh);
    Frames(1);
    EXPECT_EQ(transfer->gameObject().name(), "[TargetColliderTransfer]");

    // Taken before the transfer, because the collider's parent is about to change and its world
    // position must not.
    const Vec3 headAt = headHit->transform().position();
    transfer->start = true;
    Frames(1);
    EXPECT_FALSE(transfer->start);
    EXPECT_EQ(old.name(), "Bear_old");
    EXPECT_EQ(fresh.parent(), old.parent());
    EXPECT_EQ(fresh.position(), old.position());
    // The new picture started at (-300, 0) without the doubled scale, so both values must have
    // come from the old one.
    EXPECT_EQ(fresh.localScale(), old.localScale());
    EXPECT_EQ(headHit->transform().parent(), &freshHead);
    EXPECT_EQ(headHit->transform().position(), headAt) << "keeps its world place";
    EXPECT_EQ(bodyHit->transform().parent(), &fresh) << "right below the old one: right below the new one";
    // With no Paw in the new picture the collider stays under the old one, and the log names the
    // path that was not found.
    EXPECT_EQ(pawHit->transform().parent(), &paw);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "修改成功：HeadHit"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "未找到: Paw"));

    transfer->target = nullptr;
    // Raising the flag with a null target must neither fail nor leave it raised.
    transfer->start = true;
    Frames(1);
    EXPECT_FALSE(transfer->start) << "nothing more without a target";
}

}  // namespace
}  // namespace dragtest
