// The world-sprite foam, clean and scribble tools on a stepped clock: the foamed share and where the
// tool finishes, equal points, a finished tool carried again, the wipe counting down to a shower that
// goes home for good, the pen's coverage rule over several canvases, and looping drag sounds that
// end with an interrupted drag.
#include "tests/tools/sprite_drag_fixture.h"

#include "engine/data/serialize.h"
#include "tools/sprite_foam_tool.h"
#include "tools/sprite_scribble_tool.h"

namespace spritetest {
namespace {

using engine::GameObject;
using Points = std::vector<Vec2>;

// The step is used for both axes. The points are taken by value, so a caller can keep its own
// list, as Canvas does to paint by index afterwards.
std::shared_ptr<ScribbleCheckData> CheckData(Points points, float step) {
    auto data = std::make_shared<ScribbleCheckData>();
    data->gridSize = {step, step};
    data->checkPoints = std::move(points);
    return data;
}

// Ten points one unit apart in two rows, at y 1 and -1.
Points TwoRows() {
    // The upper row comes first, left to right, so indices 0 to 4 have y 1 and 5 to 9 have y -1.
    // The sponge test relies on this: it foams the first nine and leaves (2, -1) bare.
    Points p;
    for (float y : {1.0f, -1.0f})
        for (float x = -2; x <= 2; ++x) p.push_back({x, y});
    return p;
}

// The tests foam by calling AddFoam directly, which gives exact counts, and use Carry where the
// drag itself matters. Progress and completion reach the tests through the tool's callbacks, which
// fill the two members here; the container collects the puffs, so its child count shows what is
// really in the scene.
class SpriteFoamTest : public SpriteDragTest {
protected:
    Ref<engine::Transform> container;  // at the world origin: its local space is the world's
    std::shared_ptr<engine::Template> puff = std::make_shared<engine::Template>();
    std::vector<float> progress;
    int completions = 0;

    void SetUp() override {
        SpriteDragTest::SetUp();
        container = Ref<engine::Transform>(&GameObject::Create("Container")->transform());
        puff->root = engine::Json::parse(R"({ "name": "Puff", "scale": [0.5, 0.5, 1] })");
    }
    // A sponge at (-4, -3) that goes home by a tween, over `points` with a reach of 0.4.
    Ref<SpriteFoamTool> Sponge(Points points, float rate = 0.9f) {
        // The start is more than 2 units from every point of TwoRows, far beyond the reach, so
        // picking the sponge up adds no foam.
        auto drag = Sprite("sponge", {-4, -3, 0}, {0.6f, 0.6f});
        drag->releaseAutoBack = true;
        drag->backEffect = SpriteDrag::DragBackEffect::TweenPosition;
        auto tool = drag->gameObject().AddComponent<SpriteFoamTool>();
        tool->foamTemplate = puff;
        tool->foamAddContainer = container;
        tool->checkData = CheckData(std::move(points), 40);
        tool->addFoamCompleteRate = rate;
        // Without scatter the puffs lie on their points, so the shower's path along the rows is
        // sure to meet them.
        tool->randomOffset = 0;
        tool->onProgress = [this](float p) { progress.push_back(p); };
        tool->onComplete = [this] { ++completions; };
        E().Step();
        return tool;
    }
    // The progress values with repeats written once.
    std::vector<float> Runs() const {
        std::vector<float> out;
        // Each value is compared with the last one kept, within 1e-5 to allow for rounding. A
        // value that returns after a different one is kept again.
        for (float p : progress)
            if (out.empty() || std::abs(out.back() - p) > 1e-5f) out.push_back(p);
        return out;
    }
    // Picks a tool up at its centre (its first drag frame there, so it keeps no grab offset),
    // carries it to `to` and holds it there.
    void Carry(const SpriteDrag& drag, Vec3 to, int holdFrames = 20) {
        // Grab leaves the tool beside the pointer, while here the two coincide, so the paths in
        // the tests can be read as tool positions. The start is read from the tool because it may
        // not be at its first place any more. The pointer stays pressed until LetGo.
        const Vec3 from = drag.transform().position();
        in().Press(Screen(from));
        in().NextFrame();
        in().Move(Screen(from));
        in().NextFrame();
        Walk(from, to, 10);
        Settle(to, holdFrames);
    }
    // Takes world positions. The name hides tooltest::Walk inside the class, so the call has to be
    // qualified.
    void Walk(Vec3 from, Vec3 to, int frames) { tooltest::Walk(in(), Screen(from), Screen(to), frames); }
};

TEST_F(SpriteFoamTest, TheSpongeFinishesOnTheNinthOfTenPuffsAndGoesHome) {
    auto sponge = Sponge(TwoRows());
    Ref<SpriteDrag> drag = sponge->drager();
    Carry(*drag, {-4, 0, 0});  // over no point
    // The finish below must have a running drag to end, so the test stops here if there is none.
    ASSERT_TRUE(drag->isDragging());
    // Each puff is worth 1/10 and the rate is 0.9, so the ninth call reaches it and finishes the
    // tool at once, with the last point still bare.
    for (size_t i = 0; i < 9; ++i) sponge->AddFoam({TwoRows()[i].x, TwoRows()[i].y, 0});
    const std::vector<float> want{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    ASSERT_EQ(Runs().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(Runs()[i], want[i], 1e-5f) << i;
    EXPECT_TRUE(sponge->m_isOver);
    EXPECT_EQ(sponge->foamCount(), 9);
    EXPECT_EQ(container->childCount(), 9);
    EXPECT_FALSE(drag->isDragging()) << "the finish ends the drag";
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(completions, 0) << "not before the sponge is home";
    // The pointer is still pressed during the tween, so the sponge must go home regardless of it.
    // Completion is told on arrival, not when the rate is reached.
    E().StepFrames(31);
    EXPECT_NEAR(drag->transform().position().x, -4, 1e-4f);
    EXPECT_EQ(completions, 1);
    LetGo({-4, 0, 0});

    // Still carried once finished: no more foam, and every tween home tells again.
    Carry(*drag, {2, -1, 0});
    // This is the tenth point, the only one without foam. A sponge that still worked would raise
    // the count to 10 here, so 9 proves that it does not.
    LetGo({2, -1, 0});
    E().StepFrames(31);
    EXPECT_EQ(sponge->foamCount(), 9);
    EXPECT_EQ(completions, 2);
}

TEST_F(SpriteFoamTest, EqualPointsShareAPuffYetBothCountAndFoamedPointsTakeNoMore) {
    // Three points but two places: the total is 3, while only two puffs can be made. At a rate of
    // 1 the tool is not finished even with both places foamed, since progress stands at 2/3.
    auto sponge = Sponge({{0, 0}, {0, 0}, {2, 0}}, 1.0f);
    sponge->AddFoam({0, 0, 0});
    sponge->AddFoam({0.1f, 0, 0});  // again over the same point
    EXPECT_EQ(sponge->foamCount(), 1);
    sponge->AddFoam({2, 0, 0});
    EXPECT_EQ(sponge->foamCount(), 2);
    EXPECT_FALSE(sponge->m_isOver) << "the two equal points count twice in the total";
    // The raw list is read and not Runs, because the repeat matters: the second call adds no puff
    // but still tells 1/3 again.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NEAR(progress[0], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(progress[1], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(progress[2], 2.0f / 3, 1e-5f);
}

TEST_F(SpriteFoamTest, TheShowerWipesTheFoamCountingUpToOneThenGoesHomeForGood) {
    // A rate of 1 lets all ten points be foamed; at the default 0.9 the sponge would finish on the
    // ninth and take no more.
    auto sponge = Sponge(TwoRows(), 1.0f);
    for (Vec2 p : TwoRows()) sponge->AddFoam({p.x, p.y, 0});
    ASSERT_EQ(sponge->foamCount(), 10);
    auto drag = Sprite("shower", {4, -3, 0}, {0.6f, 0.6f});
    drag->releaseAutoBack = true;
    drag->backEffect = SpriteDrag::DragBackEffect::TweenPosition;
    auto shower = drag->gameObject().AddComponent<SpriteFoamCleanTool>();
    shower->foamTool = sponge;
    shower->triggerRadius = 0.6f;
    shower->maxY = 1.2f;
    int cleaned = 0;
    shower->onComplete = [&] { ++cleaned; };
    std::vector<std::pair<float, int>> wiped;  // the value told and the puffs left then
    // Replaces the callback set by Sponge. The wipe is told through the sponge, not the shower, so
    // from here on the values are those of the cleaning.
    sponge->onProgress = [&](float p) { wiped.emplace_back(p, sponge->foamCount()); };
    E().Step();

    // The pointer goes to y 3 but the shower stops at 1.2. That is still above the upper row, so
    // the limit does not keep it from wiping there.
    Carry(*drag, {-2.5f, 3, 0}, 60);
    EXPECT_NEAR(drag->transform().position().y, 1.2f, 1e-4f) << "no higher than maxY";
    // Along the upper row and back along the lower one.
    Walk({-2.5f, 3, 0}, {-2.5f, 1, 0}, 20);
    tooltest::Hold(in(), Screen({-2.5f, 1, 0}), 60);
    // Each leg along a row runs from 2.5 to 2.5 on the other side, past the outermost points at 2,
    // so that no puff at an end is missed.
    Walk({-2.5f, 1, 0}, {2.5f, 1, 0}, 60);
    Walk({2.5f, 1, 0}, {2.5f, -1, 0}, 20);
    Walk({2.5f, -1, 0}, {-2.5f, -1, 0}, 60);
    Settle({-2.5f, -1, 0}, 30);
    ASSERT_FALSE(wiped.empty());
    // The count has already been lowered when the value is told: with 3 of 10 puffs left it is 1 -
    // 3/10 = 0.7.
    for (auto [told, left] : wiped) EXPECT_NEAR(told, 1 - left / 10.0f, 1e-5f);
    EXPECT_NEAR(wiped.back().first, 1, 1e-5f);
    EXPECT_TRUE(sponge->IsCleanOver());
    EXPECT_TRUE(shower->m_isOver);
    // A finished sponge can still be carried, but a finished shower loses its collider, so no
    // later press can find it. This happens before the tween home and before completion is told.
    EXPECT_FALSE(drag->GetComponent<engine::Collider2D>()) << "it cannot be picked again";
    E().StepFrames(31);
    EXPECT_EQ(cleaned, 1);
    EXPECT_NEAR(drag->transform().position().x, 4, 1e-4f);
    LetGo({-2.5f, -1, 0});
    // A wiped puff leaves the foam count at once but stays in the container while it shrinks, so
    // the child count needs more frames to reach 0.
    E().StepFrames(30);
    EXPECT_EQ(container->childCount(), 0) << "the wiped puffs shrank away";
}

TEST_F(SpriteFoamTest, AShowerUsedBeforeThereIsFoamCleansNothingYet) {
    auto sponge = Sponge(TwoRows());
    auto drag = Sprite("shower", {4, -3, 0}, {0.6f, 0.6f});
    auto shower = drag->gameObject().AddComponent<SpriteFoamCleanTool>();
    shower->foamTool = sponge;
    // High enough for the shower to be carried right onto a point, so the missing foam is the only
    // reason that nothing is cleaned.
    shower->maxY = 5;
    E().Step();
    Carry(*drag, {0, 1, 0});
    LetGo({0, 1, 0});
    // No puffs left and no puffs yet both mean a count of 0. Only the first may finish the shower,
    // or it would be gone before the sponge had worked.
    EXPECT_FALSE(shower->m_isOver);
    EXPECT_TRUE(drag->GetComponent<engine::Collider2D>()) << "still there for the foam to come";
}

// Each canvas carries a painter and a meter, and the pen reads the coverage of all its canvases
// while it is dragged. Coverage is set up by painting the meters directly, so the strokes can stay
// clear of the canvases and leave the numbers alone.
class SpriteScribbleTest : public SpriteDragTest {
protected:
    std::vector<float> progress;
    int completions = 0;

    // A canvas with a coverage meter over twenty points 0.4 apart, `covered` of them already
    // painted.
    Ref<RenderTexturePainter> Canvas(const std::string& name, Vec3 at, int covered) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto painter = go->AddComponent<RenderTexturePainter>();
        painter->penTex = std::make_shared<engine::Texture2D>(40, 40);
        Points points;
        // The bounds lie 0.1 past the last value, so rounding from adding 0.4 repeatedly cannot
        // drop a point: 4 rows of 5, filled from the bottom left.
        for (float y = -0.6f; y < 0.7f; y += 0.4f)
            for (float x = -0.8f; x < 0.9f; x += 0.4f) points.push_back({x, y});
        auto meter = go->AddComponent<PaintCompleteChecker>();
        meter->checkData = CheckData(points, 40);
        E().Step();
        // The points are local to the canvas: adding its position gives the world point, and the
        // meter takes screen points. The frame stepped before this lets the meter start first.
        // Each click covers one point, so 17 clicks make 17/20 = 0.85.
        for (int i = 0; i < covered; ++i) meter->ClickDraw(camera->WorldToScreenPoint(at + Vec3{points[i].x, points[i].y, 0}));
        return painter;
    }
    Ref<SpriteScribbleTool> Pen(std::vector<Ref<RenderTexturePainter>> painters) {
        auto drag = Sprite("pen", {0, -3, 0}, {0.6f, 0.6f});
        auto pen = drag->gameObject().AddComponent<SpriteScribbleTool>();
        pen->painters = std::move(painters);
        pen->onProgress = [this](float p) { progress.push_back(p); };
        pen->onComplete = [this] { ++completions; };
        E().Step();
        return pen;
    }
    void Stroke(Vec3 from, Vec3 to) {
        Grab(from, to, 5);
        LetGo(to);
    }
};

TEST_F(SpriteScribbleTest, ThePenFinishesOnlyWhenEveryCanvasReachesTheRate) {
    // The mean is exactly 0.9 while B alone is short of it, which separates a rule for each canvas
    // from a rule for the mean.
    auto a = Canvas("A", {-2.5f, 1, 0}, 19);  // 0.95
    auto b = Canvas("B", {2.5f, 1, 0}, 17);   // 0.85
    auto pen = Pen({a, b});
    Stroke({0, -3, 0}, {0, -2, 0});  // over neither canvas
    ASSERT_FALSE(progress.empty());
    EXPECT_NEAR(progress.back(), 1.0f, 1e-5f) << "0.1 + the mean of 0.95 and 0.85";
    // A told value of 1 does not mean finished: it is 0.1 above the mean, and B at 0.85 still
    // holds the pen back.
    EXPECT_EQ(completions, 0);

    // Column 2 of row 3 is index 3 * 5 + 2 = 17, the first point that Canvas left bare on B. It
    // makes 18 of 20, so B reaches 0.9.
    b->GetComponent<PaintCompleteChecker>()->ClickDraw(camera->WorldToScreenPoint({2.5f - 0.8f + 0.4f * 2, 1 - 0.6f + 0.4f * 3, 0}));
    ASSERT_NEAR(b->GetComponent<PaintCompleteChecker>()->Progress(), 0.9f, 1e-5f);
    // The pen was not sent home after the last stroke, so the next one starts from wherever it
    // lies.
    Stroke(pen->transform().position(), pen->transform().position() + Vec3{0.5f, 0, 0});
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(pen->GetComponent<SpriteDrag>()->canDrag());
    // Picked up again, it finishes in its first drag frame.
    const size_t told = progress.size();
    Stroke(pen->transform().position(), pen->transform().position() + Vec3{0.5f, 0, 0});
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(progress.size(), told) << "no progress call on a finishing frame";
}

TEST_F(SpriteScribbleTest, APenWithNoCanvasFinishesInItsFirstDragFrame) {
    Pen({});
    // One drag frame is enough: with no canvases there is none below the rate, so the condition
    // holds from the start.
    Grab({0, -3, 0}, {0.5f, -3, 0}, 1);
    EXPECT_EQ(completions, 1);
    LetGo({0.5f, -3, 0});
}

// Looping drag sounds, those kept across scenes included, end with a drag cut short.
TEST_F(SpriteDragTest, ALoopingDragSoundEndsWhenItsToolIsDisabledOrGoesWithItsScene) {
    Sound("Sounds/loop");
    // The next scene is empty, so loading it takes the tool and the camera away in the middle of
    // the drag.
    WriteFile("Scenes/Next.scene.json", R"({"objects": []})");
    enum class Kind { Sponge, Shower, Pen };
    for (Kind kind : {Kind::Sponge, Kind::Shower, Kind::Pen}) {
        for (bool sceneChange : {false, true}) {
            // The trace joins both loops in one number: 21 is the pen (2) with a scene change (1).
            SCOPED_TRACE(static_cast<int>(kind) * 10 + sceneChange);
            // A scene change in the round before took the camera along, and the pointer positions
            // are worked out through it, so a new one is needed before the next grab.
            if (!camera) {
                auto go = GameObject::Create("Main Camera");
                go->SetTag("MainCamera");
                go->transform().SetPosition({0, 0, -10});
                camera = go->AddComponent<engine::Camera>();
            }
            auto drag = Sprite("tool", {0, 0, 0});
            Ref<engine::Component> tool;
            if (kind == Kind::Sponge) {
                auto t = drag->gameObject().AddComponent<SpriteFoamTool>();
                t->dragingToolSoundPath = "Sounds/loop";
                tool = t;
            } else if (kind == Kind::Shower) {
                auto t = drag->gameObject().AddComponent<SpriteFoamCleanTool>();
                t->dragingToolSoundPath = "Sounds/loop";
                tool = t;
            } else {
                auto t = drag->gameObject().AddComponent<SpriteScribbleTool>();
                t->dragingToolSoundPath = "Sounds/loop";
                // With no canvas the pen would finish in its first drag frame and end the drag
                // before the sound could be checked.
                auto canvas = GameObject::Create("canvas");  // one point far away: never finished
                canvas->transform().SetPosition({0, 3, 0});
                t->painters = {canvas->AddComponent<RenderTexturePainter>()};
                canvas->AddComponent<PaintCompleteChecker>()->checkData = CheckData({{0, 0}}, 40);
                tool = t;
            }
            E().Step();
            Grab({0, 0, 0}, {1, 0, 0}, 5);
            // Without this check a sound that had never started would pass for one that was
            // stopped.
            ASSERT_TRUE(Playing("Sounds/loop"));
            // Both ways cut the drag short while the pointer is down, so no release can be what
            // stops the loop.
            if (sceneChange) ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Next"));
            else tool->SetEnabled(false);
            E().Step();
            EXPECT_FALSE(Playing("Sounds/loop"));
            // The press outlasts the tool, so it is ended here and the next round begins with the
            // pointer up.
            in().Release();
            Play();
            // After a scene change the sprite is already gone and the reference empty; only the
            // disabled tool is left to destroy.
            if (drag) Destroy(&drag->gameObject());
            E().Step();
        }
    }
}

}  // namespace
}  // namespace spritetest
