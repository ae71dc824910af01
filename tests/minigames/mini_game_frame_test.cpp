// The frame every mini-game popup shares: praise, hints, squash and stretch, fills, and the
// finishing routine that closes the popup and reports to its level once.
#include "tests/engine/ui_fixture.h"

#include <functional>

#include "app/game_app.h"
#include "core/block_layer.h"
#include "core/director.h"
#include "core/messenger.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"

namespace {
using namespace engine;

// A mini-game whose steps the test calls.
class ProbeGame : public MiniGamePopUp {
public:
    // Empty until SetUp assigns it, which is why ReportDone tests it before the call.
    std::function<void()> onReport;
    // Set when OnShow runs; the tests wait for it before they use the popup.
    bool shown = false;
    using MiniGamePopUp::DelayFinish;
    using MiniGamePopUp::Fill;
    using MiniGamePopUp::OnGoodMusic;
    using MiniGamePopUp::Shake;
    using MiniGamePopUp::ShowHandTip;

protected:
    // The finish test steps 1.45 s and then 0.1 s to land on either side of this delay, so the two
    // have to change together.
    float FinishDelay() const override { return 1.5f; }
    PraiseSet praiseSet() const override { return PraiseSet::V4; }
    // Takes the place of the report to a level, so the tests can count reports without having one.
    void ReportDone() override {
        if (onReport) onReport();
    }
    void OnShow() override {
        MiniGamePopUp::OnShow();
        shown = true;
    }
};

// Counts resume messages. It listens only while enabled, and removes the same event, object and
// method it added, so the messenger keeps no entry for a disabled component.
class Resumes : public Component {
public:
    int resumes = 0;
    void OnEnable() override { Messenger::AddListener(Director::EVENT_RESUME, this, &Resumes::Resume); }
    void OnDisable() override { Messenger::RemoveListener(Director::EVENT_RESUME, this, &Resumes::Resume); }
    void Resume() { ++resumes; }
};

struct RegisterTypes {
    RegisterTypes() {
        app::RegisterAllTypes();
        // Lets the template written in SetUp name ProbeGame as a component type, with
        // MiniGamePopUp given as its base.
        Registry::Get().Register<ProbeGame, MiniGamePopUp>();
    }
};

class MiniGameFrameTest : public RegisterTypes, public enginetest::EngineTest, public enginetest::UiBuilder {
protected:
    EngineOptions Options() override {
        auto o = EngineTest::Options();
        // The third root is the test's own directory, where SetUp writes the ProbeGame template.
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources", dir() / "Resources"};
        return o;
    }
    void SetUp() override {
        // "#panel" and "#hand" refer to the ids further down. No tap hint is bound, which the hint
        // test relies on, and Cup and Pot serve as targets for the shakes.
        WriteFile("Resources/ProbeGame.template.json", R"({ "root":
          { "name": "ProbeGame", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            "components": [ { "type": "ProbeGame", "container": "#panel", "handTip": "#hand" } ],
            "children": [
              { "name": "Panel", "id": "panel", "rect": { "sizeDelta": [600, 400] },
                "children": [
                  { "name": "Hand", "id": "hand", "active": false, "rect": { "sizeDelta": [80, 80] },
                    "components": [ { "type": "Image" } ] },
                  { "name": "Cup", "rect": { "sizeDelta": [80, 80] } },
                  { "name": "Pot", "rect": { "sizeDelta": [80, 80] } } ] } ] } })");
        E();
        Start();
        // Created before the popup, so it would hear a resume sent at any point of the popup's
        // life.
        resumes = GameObject::Create("resumes")->AddComponent<Resumes>();
        game = BasePopUp::Show<ProbeGame>("ProbeGame", nullptr);
        ASSERT_TRUE(game);
        game->onReport = [this] { ++reports; };
        ASSERT_TRUE(E().StepUntil([&] { return game->shown; }, 300));
    }
    // Sounds started on the audio manager so far.
    static int SoundsStarted() {
        Ref<GameObject> manager = GameObject::Find("[AudioManager]");
        // Without a manager the count is 0, so a first sound that creates the manager still shows
        // as a rise.
        return manager ? manager->transform().childCount() : 0;
    }
    // Looks the part up by name under the popup's container. The name must exist, as the result is
    // dereferenced.
    Transform& Part(const char* name) { return *game->container->Find(name); }

    Ref<ProbeGame> game;
    Ref<Resumes> resumes;
    int reports = 0;
};

TEST_F(MiniGameFrameTest, PraiseOnEverySecondCallAndFillsBySinglePrecisionSteps) {
    std::vector<bool> spoke;
    for (int call = 1; call <= 5; ++call) {
        // Only the rise across the call matters; sounds started earlier are in both counts.
        const int before = SoundsStarted();
        game->OnGoodMusic();
        spoke.push_back(SoundsStarted() > before);
    }
    EXPECT_EQ(spoke, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(game->goodfMusic, MiniGamePopUp::PraiseVoices(MiniGamePopUp::PraiseSet::V4));

    for (float step : {0.005f, 0.004f, 0.003f, 0.002f}) {
        float value = 0;
        int events = 0;
        while (!game->Fill(value, step, "key")) ++events;
        // The loop body does not run for the call that reports full, so that last call is added
        // here.
        ++events;
        // Exact division would give 200 calls for 0.005 and 500 for 0.002, but the rounded
        // single-precision sums are still short of 1 there and need one more. For 0.003, 333 steps
        // make only about 0.999, hence 334.
        const int expected = step == 0.005f ? 201 : step == 0.004f ? 250 : step == 0.003f ? 334 : 501;
        EXPECT_EQ(events, expected) << step;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(MiniGameFrameTest, HintsAndShakes) {
    game->ShowHandTip({-2, 0, 0}, {2, 0, 0});
    E().StepSeconds(0.6);
    // The second path keeps x at 0, so an x away from 0 a moment later would mean the first loop
    // was still moving the hand.
    game->ShowHandTip({0, 1, 0}, {0, -1, 0});  // replaces the loop: the hand jumps to the new start
    EXPECT_EQ(game->handTip->position(), (Vec3{0, 1, 0}));
    E().StepSeconds(0.1);
    EXPECT_NEAR(game->handTip->position().x, 0, 1e-4);
    game->ShowHandClickTip({1, 1, 0});  // no tap hint in this template: nothing, no error
    game->HideHandClickTip();

    Transform& cup = Part("Cup");
    Transform& pot = Part("Pot");
    int done = 0;
    game->Shake(cup, [&] { ++done; }, 0.2f, 0.6f);
    E().StepSeconds(0.1);
    EXPECT_NE(cup.localScale(), (Vec3{1, 1, 1}));
    game->Shake(cup, [&] { done += 10; }, 0.2f, 0.6f);  // the same target: ignored
    game->Shake(pot, [&] { done += 100; }, 0.2f, 0.6f);  // another starts at once
    E().StepSeconds(0.05);
    EXPECT_NE(pot.localScale(), (Vec3{1, 1, 1}));
    E().StepSeconds(0.6);
    // Each callback adds its own amount: 1 from the cup and 100 from the pot. The missing 10 shows
    // that the ignored request never ran its callback either.
    EXPECT_EQ(done, 101);
    EXPECT_EQ(cup.localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(game->currentShakeTarget);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(MiniGameFrameTest, TheFinishBlocksTouchesThenClosesAndReportsOnce) {
    game->StartRoutine(game->DelayFinish());
    // The stack is already empty while the blocker object lives on, so the checks that follow look
    // for the object itself.
    EXPECT_EQ(BlockLayer::blocks().size(), 0u);  // taken off the stack at once, removed after T
    ASSERT_EQ(FindObjectsOfType<BlockLayer>().size(), 1u);
    E().StepSeconds(1.45);
    EXPECT_EQ(FindObjectsOfType<BlockLayer>().size(), 1u);
    EXPECT_FALSE(game->isFinish);
    E().StepSeconds(0.1);
    EXPECT_TRUE(game->isFinish);
    EXPECT_TRUE(game->isClosing());
    EXPECT_EQ(reports, 0);  // only once the closing animation has played
    // The popup reference turns false when the object is destroyed, and by then the report must
    // have been made.
    ASSERT_TRUE(E().StepUntil([&] { return !game; }, 180));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(resumes->resumes, 0);  // mini-games never announce their closing

    // Closed before it finished: no report.
    auto early = BasePopUp::Show<ProbeGame>("ProbeGame", nullptr);
    early->onReport = [this] { ++reports; };
    E().StepUntil([&] { return early->shown; }, 300);
    // Close is called without DelayFinish, so the game never counts as finished and reports stays
    // at 1 from the first popup.
    early->Close();
    E().StepUntil([&] { return !early; }, 180);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(resumes->resumes, 0);
}

}  // namespace
