// The level's tools wired to its view controller by name, and the view controller's tool-done
// sequence, collision targets and moves behind the blocker.
#include "tests/levels/level_fixture.h"

#include "core/block_layer.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/image.h"

namespace {
using namespace engine;
using leveltest::LevelTest;

class ToolWiringTest : public LevelTest {};

TEST_F(ToolWiringTest, EachToolEventBecomesAMessageNamedAfterItsStem) {
    MakeLevel();
    Transform& bar = Child("Left_Anchor/FirstBar");
    auto pen = AddTool("PenTool", bar, {.tool = true, .check = true});
    auto key = AddTool("KeyTool", bar, {.check = true, .click = true});
    auto gem = AddTool("GemTool", bar, {.trigger = true});
    auto dup = AddTool("PenTool", bar, {.tool = true, .check = true});
    auto cup = AddTool("CupTool", bar, {.tool = true, .check = true});
    auto shortName = AddTool("Ab", bar, {.tool = true});
    auto map = AddTool("MapTool", bar, {.tool = true});
    map->gameObject().SetActive(false);
    StartLevel();

    // A second tool of a name is left out and logged; the tools after it are still wired.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already contains key: PenTool"));
    EXPECT_EQ(view->allToolsDic.size(), 6u);
    EXPECT_EQ(view->allToolsDic["PenTool"].get(), pen.get());
    EXPECT_EQ(view->checkTools.size(), 3u);  // pen, key, cup: the duplicate is not registered

    auto Raise = [](const Ref<UGUIDrag>& drag, bool start) {
        auto tool = drag->GetComponent<BaseTool>();
        (start ? tool->onToolStart() : tool->onToolEnd()).Invoke();
    };
    Raise(pen, true);
    Raise(pen, false);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnToolPenStart", "OnToolsStart", "OnToolPenEnd", "OnToolsEnd"}));

    view->heard.clear();
    Raise(gem, true);
    gem->GetComponent<CollisionTriggerTool>()->onHoverCollisionsEvt().Invoke();
    gem->GetComponent<CollisionTriggerTool>()->onHoverOutCollisionsEvt().Invoke();
    Raise(gem, false);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnToolGemStart(tool)", "OnToolsStart", "OnToolGemHover(tool)",
                                                     "OnToolGemHoverOut", "OnToolGemEnd(tool)", "OnToolsEnd"}));
    EXPECT_EQ(gem->GetComponent<CollisionTriggerTool>()->startDragSoundPath, "UI/tools_picked");

    // Only a click tool sends its tap; a pen without a trigger sends no hover.
    view->heard.clear();
    key->GetComponent<UIToolCompleteCheck>()->OnClickToolClick.Invoke();
    pen->GetComponent<UIToolCompleteCheck>()->OnClickToolClick.Invoke();
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnToolKeyClick"}));

    // Later tools, a name too short for its stem, and an inactive tool are wired all the same.
    view->heard.clear();
    Raise(cup, true);
    Raise(shortName, true);
    Raise(map, true);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnToolCupStart", "OnToolsStart", "OnToolStart", "OnToolsStart",
                                                     "OnToolMapStart", "OnToolsStart"}));
    EXPECT_FALSE(dup->GetComponent<BaseTool>()->onToolStart().listenerCount());
    EXPECT_EQ(BaseGameUIController::ToolStem("Tool"), "");
    EXPECT_EQ(BaseGameUIController::ToolStem("Ab"), "");
    EXPECT_EQ(BaseGameUIController::ToolStem("Étoile\xE2\x98\x85Tool"), "Étoile\xE2\x98\x85");
    EXPECT_EQ(BaseGameUIController::GroupStem("ColorGroup"), "Color");
}

TEST_F(ToolWiringTest, AHoverWithoutAHandlerIsLoggedAndTheToolGoesOn) {
    MakeLevel();
    auto star = AddTool("StarTool", Child("Left_Anchor/FirstBar"), {.trigger = true});
    StartLevel();
    star->GetComponent<CollisionTriggerTool>()->onHoverCollisionsEvt().Invoke();  // required receiver
    star->GetComponent<CollisionTriggerTool>()->onHoverOutCollisionsEvt().Invoke();  // not required
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("OnToolStarHover"));
}

class ToolDoneTest : public LevelTest {
protected:
    void SetUp() override {
        MakeLevel();
        Transform& bar = Child("Left_Anchor/FirstBar");
        for (int i = 0; i < 5; ++i) {
            auto tool = AddTool("Tool" + std::to_string(i) + "Tool", bar, {.check = true});
            tool->gameObject().AddComponent<Image>();
            tools.push_back(tool);
        }
        StartLevel();
    }
    bool Complete(size_t i) const { return tools[i]->GetComponent<UIToolCompleteCheck>()->Complete(); }
    std::vector<Ref<UGUIDrag>> tools;
};

TEST_F(ToolDoneTest, TheFifthCompleteToolEndsThePlayOnceItIsCounted) {
    for (int i = 0; i < 3; ++i) {
        view->SetToolDone(tools[static_cast<size_t>(i)]);
        E().StepSeconds(2);
    }
    view->SetToolDone(tools[0]);  // reported twice: the effects again, counted once
    E().StepSeconds(2);
    EXPECT_EQ(view->CompletedToolCount(), 3);

    // The fourth and fifth 0.5 s apart: the fifth's own mark, 1.8 s after it, ends the play.
    view->SetToolDone(tools[3]);
    auto image = tools[3]->GetComponent<Image>();
    EXPECT_FALSE(image->raycastTarget());  // no touches while it is being marked
    E().StepSeconds(0.5);
    const double fifth = Now();
    view->SetToolDone(tools[4]);
    E().StepSeconds(1.4);
    EXPECT_TRUE(Complete(3));
    EXPECT_TRUE(image->raycastTarget());
    EXPECT_EQ(view->allDone, 0);
    ASSERT_TRUE(E().StepUntil([&] { return view->allDone > 0; }, 60));
    EXPECT_NEAR(view->allDoneAt - fifth, 1.8, 1.0 / 60);
    // The fifth tool's star is still on its way: it flies from 2 s and arrives at 2.5 s.
    Ref<GameObject> star = GameObject::Find("StarAnimImage(Clone)");
    if (!star) star = GameObject::Find("StarAnimImage");
    ASSERT_TRUE(star);
    E().StepSeconds(0.75);
    EXPECT_FALSE(star);
    EXPECT_EQ(view->allDone, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(ToolDoneTest, InOrderEachDoneToolOpensTheNextAndThereIsNoNextAfterTheLast) {
    view->useToolInOrder = true;
    for (auto& tool : tools) tool->GetComponent<UIToolCompleteCheck>()->SetTouchEnable(false);
    view->SetToolDone(tools[0]);
    E().StepSeconds(1.7);
    EXPECT_FALSE(tools[1]->GetComponent<UIToolCompleteCheck>()->touchEnable);
    E().StepSeconds(0.2);
    EXPECT_TRUE(tools[1]->GetComponent<UIToolCompleteCheck>()->touchEnable);
    EXPECT_FALSE(tools[2]->GetComponent<UIToolCompleteCheck>()->touchEnable);

    // A level with fewer registered checks than done tools has no next tool to open (and nothing
    // is read past the list: the sanitizers would tell).
    view->checkTools.resize(2);
    view->checkTools.shrink_to_fit();
    view->SetToolDone(tools[1]);
    E().StepSeconds(2);
    EXPECT_EQ(view->CompletedToolCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(ToolWiringTest, CollisionTargetsByKeyAndMovesBehindTheBlocker) {
    MakeLevel();
    auto gem = AddTool("GemTool", Child("Left_Anchor/FirstBar"), {.trigger = true});
    for (const char* name : {"RoseBed", "RoseBush", "Pond"}) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&view->transform(), false);
        go->AddComponent<BoxCollider2D>();
        if (std::string(name) == "RoseBush")
            GameObject::Create("Arrow")->transform().SetParent(&go->transform(), false);
    }
    Child("Target").gameObject().AddComponent<BoxCollider2D>();  // under the UI controller
    StartLevel();
    EXPECT_EQ(view->allColliderTargets.size(), 4u);

    auto trigger = gem->GetComponent<CollisionTriggerTool>();
    view->SetupCollisionTriggerToolTarget(std::vector<std::string>{"GemTool"}, std::vector<std::string>{});
    view->SetupCollisionTriggerToolTarget(std::vector<std::string>{}, std::vector<std::string>{});
    view->SetupCollisionTriggerToolTarget("NoTool", "Rose");
    EXPECT_EQ(trigger->targetColliderCount, 0);
    view->SetupCollisionTriggerToolTarget(std::vector<std::string>{"GemTool"}, std::vector<std::string>{"Rose"});
    EXPECT_EQ(trigger->targetColliderCount, 2);
    EXPECT_EQ(trigger->runtimeDraggingTips().size(), 1u);  // the bush's arrow

    // Hiding an inactive object does nothing; showing one moves it behind the blocker.
    auto box = GameObject::Create("Box");
    box->SetActive(false);
    view->HideTransform(box->transform(), {1, 0, 0}, {}, 0.5f, false, Ease::Linear);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    bool arrived = false;
    view->ShowTransform(box->transform(), {2, 0, 0}, [&] { arrived = true; }, 0.5f, false, Ease::Linear);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);
    E().StepSeconds(0.55);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(box->transform().position().x, 2, 1e-4);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    view->HideTransform(box->transform(), {0, 0, 0}, {}, 0.5f, false, Ease::Linear);
    E().StepSeconds(0.55);
    EXPECT_FALSE(box->activeSelf());
}

}  // namespace
