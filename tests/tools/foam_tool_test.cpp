// The foam tools on a small fixture: where blobs go and how they grow, the reach and the wipe radius
// at their edges, completion at the rate and only once, reset, and the two clean tools counting the
// foam down to their completion with their progress messages.
#include "tests/tools/drag_fixture.h"

#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "tests/engine/audio_test_sounds.h"
#include "tools/foam_tool.h"
#include "ui/progress_indicator.h"

namespace dragtest {
namespace {

using engine::GameObject;
using engine::Transform;
using Points = std::vector<Vec2>;

// What the foam tools say on the event bus.
struct BusLog {
    // Messages are kept in order of arrival, so the size tells how many were sent, and an index
    // picks out the one that a given blob or wipe step caused.
    std::vector<std::pair<std::string, float>> progress;
    int hides = 0;
    void OnSet(std::string key, float value) { progress.emplace_back(key, value); }
    void OnHide() { ++hides; }
};

class FoamToolTest : public DragTest {
protected:
    Ref<Transform> container;  // a world object at the origin: its local space is the world's
    std::shared_ptr<engine::Template> blob = std::make_shared<engine::Template>();
    BusLog bus;

    void SetUp() override {
        WriteFile("Resources/Sounds/add.wav", audiotest::WavBytes(16, 1, 8000, 8000));
        WriteFile("Resources/Sounds/wipe.wav", audiotest::WavBytes(16, 1, 8000, 8000));
        // The rescan comes after both files are written, so that the sound paths given to the
        // tools can be found.
        engine::Resources::Of(E()).Rescan();
        container = Ref<Transform>(&GameObject::Create("Container")->transform());
        // The 0.8 scale is the base of every expected blob size below: a laid blob grows to 0.8
        // plus a random spread, not to 1.
        blob->root = engine::Json::parse(R"({ "name": "Blob", "scale": [0.8, 0.8, 1] })");
        Messenger::AddListener(ProgressIndicator::EVENT_SET_PROGRESS, &bus, &BusLog::OnSet);
        Messenger::AddListener(ProgressIndicator::EVENT_HIDE_PROGRESS, &bus, &BusLog::OnHide);
    }
    // The messenger is shared by the whole program, while `bus` is a member of this fixture. The
    // listeners must go before the fixture is destroyed, or a later message would reach a dead
    // object.
    void TearDown() override { Messenger::Cleanup(); }

    // A started laying tool over `points`, with a grid step of `step` pixels.
    template <class T>
    Ref<T> Layer(const std::string& name, Points points, float step = 100) {
        auto data = std::make_shared<ScribbleCheckData>();
        data->gridSize = {step, step};
        data->checkPoints = std::move(points);
        // The component is added first and then filled in; the frame at the end starts it with its
        // data, template and container already in place.
        auto tool = Item(name)->gameObject().AddComponent<T>();
        tool->checkData = data;
        tool->foamTemplate = blob;
        tool->foamAddContainer = container;
        tool->addFoamSoundPath = "Sounds/add";
        tool->removeFoamSoundPath = "Sounds/wipe";
        // The fixed seed lets a test run a second `FoamRandom` with the same seed and predict the
        // offset and size of each blob.
        tool->random().Seed(7);
        Frames(1);
        return tool;
    }
    template <class T>
    Ref<T> Cleaner(const std::string& name, std::vector<Ref<FoamTool>> tools, float radius = 0.5f) {
        // The drag's trigger radius is the wipe radius. At the default 0.5, a step over points one
        // unit apart takes only the blob at its centre.
        auto drag = Item(name);
        drag->triggerRadius = radius;
        auto tool = drag->gameObject().AddComponent<T>();
        tool->foamTools = std::move(tools);
        Frames(1);
        return tool;
    }
    // One drag step of a clean tool with its trigger point at the world point.
    template <class T>
    void WipeAt(T& tool, Vec3 at) {
        // The drag step is called directly, without pointer input, so a test decides exactly where
        // and how often the tool wipes.
        tool.drager()->transform().SetPosition(at);
        tool.OnDragTool(*tool.drager(), nullptr);
    }
    // Sound effects of that path playing now.
    static int Effects(const std::string& path) {
        int n = 0;
        // A playing effect is a child of the audio manager named after its path, so counting the
        // children by name counts the sounds. The comparison adds 1 for a match and 0 otherwise.
        for (Transform* child : AudioManager::Instance().transform().children()) n += child->name() == path;
        return n;
    }
    // `count` points on a small circle about the origin, all within one reach.
    static Points Ring(int count) {
        Points out;
        for (int i = 0; i < count; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            out.push_back({0.1f * std::cos(a), 0.1f * std::sin(a)});
        }
        return out;
    }
    // The blob is looked up by the check point it was laid for, as its own position is offset at
    // random. The point must carry foam at the time of the call.
    Transform& BlobAt(FoamLayingTool& tool, Vec2 point) { return *tool.foamsDictionary.at(FoamLayingTool::KeyOf(point)); }
};

TEST_F(FoamToolTest, BlobsGoOnFreePointsWithinReachThenGrowAndPulse) {
    // Reach is 1 (a 100-pixel step): (1, 0) lies exactly at it.
    auto tool = Layer<FoamTool>("Sponge", {{0, 0}, {1, 0}, {0.5f, 0.5f}, {-0.99f, 0}});
    // Three of the four points are closer than 1. That is 0.75 of the points, below the completion
    // rate of 0.95, so the tool stays incomplete throughout this test.
    tool->AddFoam({0, 0, 0});
    ASSERT_EQ(tool->foamCount(), 3);
    EXPECT_FALSE(tool->foamsDictionary.contains("1-0"));
    EXPECT_TRUE(tool->foamsDictionary.contains("0.5-0.5"));
    EXPECT_TRUE(tool->foamsDictionary.contains("-0.99-0"));
    EXPECT_EQ(Effects("Sounds/add"), 3);

    // This generator repeats the tool's draws: for each blob the x offset, then the y offset, then
    // the size. Changing that order in the tool breaks the expectations. The skipped point (1, 0)
    // uses up no draw, so `laid` holds only the covered points, in their order in the asset.
    FoamRandom expected;
    expected.Seed(7);
    const Points laid = {{0, 0}, {0.5f, 0.5f}, {-0.99f, 0}};
    std::vector<float> sizes;
    for (size_t i = 0; i < laid.size(); ++i) {
        Transform& b = BlobAt(*tool, laid[i]);
        const float dx = expected.Spread(0.25f), dy = expected.Spread(0.25f);
        sizes.push_back(0.8f + expected.Spread(0.5f));
        EXPECT_EQ(b.parent(), container.get());
        EXPECT_FLOAT_EQ(b.localPosition().x, laid[i].x + dx);
        EXPECT_FLOAT_EQ(b.localPosition().y, laid[i].y + dy);
        EXPECT_FLOAT_EQ(b.localPosition().z, -0.01f * static_cast<float>(i + 1)) << "later blobs in front";
        // No frame has run since the blobs were laid, so the growth has not moved yet and they are
        // still at scale 0.
        EXPECT_EQ(b.localScale().x, 0);
    }
    ASSERT_EQ(bus.progress.size(), 3u);
    EXPECT_EQ(bus.progress[0].first, "Sponge");
    // Progress is measured against the completion rate, not against all points: 3 of 4 points give
    // 0.75 / 0.95, about 0.79.
    EXPECT_FLOAT_EQ(bus.progress[2].second, 0.75f / 0.95f);

    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(tool->foamCount(), 3) << "covered points get no second blob";

    Frames(18);  // 0.3 s: grown
    Transform& first = BlobAt(*tool, laid[0]);
    EXPECT_NEAR(first.localScale().x, sizes[0], 1e-4f);
    EXPECT_NEAR(first.localScale().y, sizes[0], 1e-4f);
    // The pulse starts from the grown size, rises to 1.2 times that size in 60 frames and is back
    // after another 60.
    Frames(60);  // a second later: at the top of the pulse
    EXPECT_NEAR(first.localScale().x, sizes[0] * 1.2f, 1e-3f);
    Frames(60);
    EXPECT_NEAR(first.localScale().x, sizes[0], 1e-3f);
    EXPECT_FALSE(tool->m_isComplete);
}

TEST_F(FoamToolTest, GroupToolLaysTheSameFoamWithoutPulseOrProgress) {
    auto tool = Layer<FoamGroupTool>("Soap", {{0, 0}, {0.5f, 0}});
    int completions = 0;
    tool->onAddComplete.AddListener([&] { ++completions; });
    // Both points are within the reach of 1, so the second blob brings the share to 2 / 2 and
    // completes the tool in this one call.
    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(tool->foamCount(), 2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(bus.progress.empty());
    FoamRandom expected;
    expected.Seed(7);
    const float dx = expected.Spread(0.25f);
    EXPECT_FLOAT_EQ(BlobAt(*tool, {0, 0}).localPosition().x, dx);
    // The y offset is drawn and dropped, because the size is the third draw of a blob.
    expected.Spread(0.25f);
    const float size = 0.8f + expected.Spread(0.5f);
    // 18 frames let the blob grow, and 60 more lead to the moment when a pulsing blob would be at
    // 1.2 times its size.
    Frames(18 + 60);
    EXPECT_NEAR(BlobAt(*tool, {0, 0}).localScale().x, size, 1e-4f) << "no pulse";
}

TEST_F(FoamToolTest, TheBlobThatReachesTheRateCompletesOnceAndEndsTheCall) {
    auto tool = Layer<FoamTool>("Sponge", Ring(30));
    // Storing the foam count at each completion shows two things at once: how often the event
    // came, and after which blob.
    std::vector<int> countsAtCompletion;
    tool->onAddComplete.AddListener([&] { countsAtCompletion.push_back(tool->foamCount()); });

    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(countsAtCompletion, std::vector<int>{29}) << "28 / 30 is below 0.95, 29 / 30 is not";
    EXPECT_EQ(tool->foamCount(), 29) << "no further blob in the completing call";
    EXPECT_TRUE(tool->m_isComplete);
    ASSERT_EQ(bus.progress.size(), 29u);
    // The value is not capped at 1: 29 / 30 divided by 0.95 is about 1.018. A listener has to cope
    // with progress slightly above full.
    EXPECT_FLOAT_EQ(bus.progress.back().second, (29.0f / 30) / 0.95f);

    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(tool->foamCount(), 30) << "foam can still be laid";
    EXPECT_EQ(bus.progress.size(), 30u);
    EXPECT_EQ(countsAtCompletion.size(), 1u);

    // The reset empties the foam count but does not rearm the completion. Completing is what ended
    // the first call at 29 blobs, so this time one call lays all 30.
    tool->ResetStatus();
    EXPECT_EQ(tool->foamCount(), 0);
    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(tool->foamCount(), 30) << "no completion cuts the call short";
    EXPECT_EQ(countsAtCompletion.size(), 1u) << "a reset tool never completes again";
}

TEST_F(FoamToolTest, ResetRemovesEveryBlobOfTheContainerOnceUnlessTheToolKeepsItsStatus) {
    auto tool = Layer<FoamTool>("Sponge", {{0, 0}, {0.5f, 0}, {-0.5f, 0}});
    tool->AddFoam({0, 0, 0});
    // Clearing the data drops the map entries only. The three points count as free again, so the
    // next call lays three more blobs and the container holds six, half of them unknown to the
    // map.
    tool->ClearFoamData();  // forgotten by the map, still in the container
    EXPECT_EQ(tool->foamCount(), 0);
    tool->AddFoam({0, 0, 0});
    EXPECT_EQ(container->childCount(), 6);
    // The radius of 0.1 takes only the blob at the origin. Its map entry is gone at once, leaving
    // two, while its object stays in the container to shrink.
    tool->RemoveFoam({0, 0, 0}, 0.1f);  // one already on its way out
    EXPECT_EQ(Effects("Sounds/wipe"), 1);

    tool->keepStatus = true;
    // With `keepStatus` set, the reset leaves the two entries alone and plays no sound.
    tool->ResetStatus();
    EXPECT_EQ(tool->foamCount(), 2);
    EXPECT_EQ(Effects("Sounds/wipe"), 1);

    tool->keepStatus = false;
    tool->ResetStatus();
    EXPECT_EQ(tool->foamCount(), 0);
    // Five more sounds join the first one. The blob already shrinking is not wiped again, and the
    // three forgotten by the map are included, so the reset goes by the container's children.
    EXPECT_EQ(Effects("Sounds/wipe"), 6) << "one wipe sound a blob";
    Frames(16);  // 0.25 s of shrinking, then destroyed
    EXPECT_EQ(container->childCount(), 0);
}

TEST_F(FoamToolTest, WipingTakesBlobsStrictlyInsideTheRadiusAndTheirObjectsAQuarterSecondLater) {
    auto tool = Layer<FoamTool>("Sponge", {{0, 0}, {0.5f, 0}, {0, 0.49f}});
    tool->AddFoam({0, 0, 0});
    Frames(18);
    // The reference is taken while the blob is still in the map. It stays valid during the
    // shrinking and turns false once the object is destroyed, which is checked below.
    Ref<Transform> centre(&BlobAt(*tool, {0, 0}));

    tool->RemoveFoam({0, 0, 0}, 0.5f);
    EXPECT_EQ(tool->foamCount(), 1);
    EXPECT_TRUE(tool->foamsDictionary.contains("0.5-0")) << "exactly at the radius stays";
    EXPECT_EQ(Effects("Sounds/wipe"), 2);
    ASSERT_TRUE(centre);
    // Eight frames are about 0.13 s, roughly half of the shrinking; eight more pass the quarter
    // second.
    Frames(8);
    EXPECT_GT(centre->localScale().x, 0);
    EXPECT_LT(centre->localScale().x, 0.8f);
    Frames(8);
    EXPECT_FALSE(centre);
    EXPECT_EQ(container->childCount(), 1);
}

TEST_F(FoamToolTest, CleanToolCountsTheFoamDownToItsDeviationThenClearsTheRest) {
    // Started before any foam: nothing to measure yet.
    auto sponge = Layer<FoamTool>("Sponge", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
                                  50);
    auto shower = Cleaner<FoamCleanTool>("Shower", {sponge});
    // Completion comes when no more than two blobs are left, so the eighth of ten wipes triggers
    // it.
    shower->deviation = 2;
    shower->showProgress = true;
    int completions = 0;
    shower->onCleanComplete.AddListener([&] { ++completions; });
    EXPECT_EQ(shower->_totalFoamCount, 0);
    WipeAt(*shower, {0, 0, 0});
    ASSERT_EQ(bus.progress.size(), 1u);
    EXPECT_EQ(bus.progress[0], std::make_pair(std::string("Shower"), 0.0f)) << "no foam seen: 0";
    EXPECT_EQ(completions, 0) << "a step over no foam completes nothing";

    // The step of 50 gives a reach of 0.5, so each call lays just the blob at its own point.
    for (int x = 0; x < 10; ++x) sponge->AddFoam({static_cast<float>(x), 0, 0});
    ASSERT_EQ(sponge->foamCount(), 10);
    // The laying tool has sent its own progress under the name "Sponge"; dropping it leaves only
    // the messages of the shower to count.
    bus.progress.clear();
    for (int x = 0; x < 8; ++x) WipeAt(*shower, {static_cast<float>(x), 0, 0});
    EXPECT_EQ(shower->_totalFoamCount, 10) << "the total follows the foam laid after the start";
    ASSERT_EQ(bus.progress.size(), 8u);
    // Each wipe takes one blob of ten, so progress rises by 0.1 a step. The last message is 0.8:
    // the two blobs cleared by the completion send none.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(bus.progress[i].second, 0.1f * static_cast<float>(i + 1));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(bus.hides, 1);
    EXPECT_EQ(sponge->foamCount(), 0) << "the last two go with the completion";
    EXPECT_EQ(Effects("Sounds/wipe"), 10);

    WipeAt(*shower, {9, 0, 0});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(bus.hides, 1);
}

TEST_F(FoamToolTest, CleanGroupToolCompletesOnTheVeryLastBlobOfAllItsFoamTools) {
    auto a = Layer<FoamTool>("SpongeA", {{0, 0}, {2, 0}}, 50);
    auto b = Layer<FoamTool>("SpongeB", {{4, 0}}, 50);
    auto shower = Cleaner<FoamCleanGroupTool>("Shower", {a, b});
    int completions = 0;
    shower->onCleanComplete.AddListener([&] { ++completions; });
    WipeAt(*shower, {0, 0, 0});
    EXPECT_EQ(completions, 0) << "nothing over an empty scene";

    for (float x : {0.0f, 2.0f}) a->AddFoam({x, 0, 0});
    b->AddFoam({4, 0, 0});
    // The steps at 0 and 4 take one blob from each laying tool, and the one at 9 meets none. One
    // blob of three is left, and unlike the tool with a deviation, this one does not complete yet.
    for (float x : {0.0f, 4.0f, 9.0f}) WipeAt(*shower, {x, 0, 0});
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(shower->LiveFoamCount(), 1);
    WipeAt(*shower, {2, 0, 0});
    EXPECT_EQ(completions, 1);
    WipeAt(*shower, {2, 0, 0});
    EXPECT_EQ(completions, 1);
    // The laying tools did send progress on the same bus, so the list is searched by name instead
    // of being expected empty.
    EXPECT_TRUE(std::none_of(bus.progress.begin(), bus.progress.end(), [](const auto& p) { return p.first == "Shower"; }))
        << "no progress of its own";
}

TEST_F(FoamToolTest, CleanToolsRaiseStartAndEndTwiceAndRunTheShowerWhileDragged) {
    auto sponge = Layer<FoamTool>("Sponge", {{0, 0}});
    auto drag = Item("Shower", {200, 0});
    drag->releaseAutoBack = true;
    drag->backEffect = DragBackEffect::TweenPosition;
    auto tool = drag->gameObject().AddComponent<FoamCleanTool>();
    tool->foamTools = {sponge};
    auto spray = GameObject::Create("Spray");
    spray->transform().SetParent(&drag->transform(), false);
    auto particles = spray->AddComponent<engine::ParticleSystem>();
    // The particles are kept from starting by themselves, so emission seen later must come from
    // the tool.
    particles->main().playOnAwake = false;
    particles->Stop();
    tool->showerParticle = particles;
    std::vector<std::string> events;
    // Both events go into one list, which shows their order as well as their number.
    tool->onToolStart().AddListener([&] { events.push_back("start"); });
    tool->onToolEnd().AddListener([&] { events.push_back("end"); });
    Frames(1);

    in().Press(At(200, -250));
    in().NextFrame();
    Walk(At(200, -250), At(0, 0), 10);
    Play(0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "start"}));
    EXPECT_TRUE(particles->isEmitting());
    in().Release(At(0, 0));
    Play(0);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "end", "end"}));
    EXPECT_TRUE(particles->isEmitting()) << "until it is home";
    // The release starts a timed move back, and emission stops only when it is over; 40 frames are
    // enough for that.
    Frames(40);
    EXPECT_FALSE(particles->isEmitting());

    // Disabled: the foam tool runs the base end once, the clean tool its own (twice).
    std::vector<std::string> spongeEvents;
    sponge->onToolEnd().AddListener([&] { spongeEvents.push_back("end"); });
    // The events of the drag are dropped, so the two counted below come from disabling the tool
    // alone.
    events.clear();
    sponge->SetEnabled(false);
    tool->SetEnabled(false);
    EXPECT_EQ(spongeEvents.size(), 1u);
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace dragtest
