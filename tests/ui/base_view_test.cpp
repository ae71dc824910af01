/*
 * Tests run a BaseView through a probe subclass against real picture files that are written before
 * each test. A test builds a view from its preload records, starts the preload or one of the
 * loading routines, and steps the engine until the result shows in the view's tables, its event, a
 * callback or a renderer. Ownership runs through them: a texture made from a file at run time is
 * destroyed when its view goes or its sprite is replaced, while a packaged one from Resources
 * stays alive.
 */
#include "tests/core/picture_fixture.h"
#include "ui/base_view.h"
#include "ui/types.h"

namespace {
using namespace engine;
using Record = BasePageManager::Asset;

// Opens the protected helpers to the tests.
class ProbeView : public BaseView {
public:
    using BaseView::DelayCallBack;
    using BaseView::LoadSpriteAndReplace;
    using BaseView::LoadTexture;
};

class BaseViewTest : public PictureTest {
protected:
    BaseViewTest() { RegisterUiGameTypes(); }
    void SetUp() override {
        // One picture lies under each root. The StreamingAssets one is addressed with its
        // extension, the Resources one without, as "UI/btn".
        WriteFile("StreamingAssets/Pics/a.png", Png(4, 2));
        WriteFile("Resources/UI/btn.png", Png(4, 4));
    }
    Ref<ProbeView> View(std::vector<Record> records = {}) {
        E();
        auto view = GameObject::Create("GameView")->AddComponent<ProbeView>();
        view->preLoadTextures = std::move(records);
        return view;
    }
    // The cache flag stays at its default here, so a test that needs it sets it on the returned
    // record.
    static Record R(std::string path, BasePageManager::AssetPath folder, BasePageManager::AssetType type) {
        Record r;
        r.path = std::move(path);
        r.folder = folder;
        r.type = type;
        return r;
    }
};

TEST_F(BaseViewTest, AnEmptyListIsPreloadedInsideStartPreLoad) {
    auto view = View();
    int early = 0, late = 0;
    // The listener has to be in place before StartPreLoad: with no records the event fires inside
    // that call, and the count is checked with no frame stepped.
    view->OnPreloaded.Add([&] { ++early; });
    view->StartPreLoad();
    EXPECT_EQ(early, 1);
    EXPECT_TRUE(view->isPreloaded());
    view->OnPreloaded.Add([&] { ++late; });
    E().StepFrames(10);
    EXPECT_EQ(late, 0) << "a listener added afterwards hears nothing";
    EXPECT_EQ(early, 1);
}

TEST_F(BaseViewTest, LoadsIntoItsOwnTablesAndFreesWhatItMadeOnDestruction) {
    Record cached = R("Pics/a.png", BasePageManager::AssetPath::StreamingAssets, BasePageManager::AssetType::Sprite);
    cached.cache = true;
    auto view = View({cached, R("UI/btn", BasePageManager::AssetPath::Resources, BasePageManager::AssetType::Texture2D)});
    int heard = 0;
    view->OnPreloaded.Add([&] { ++heard; });
    view->StartPreLoad();
    ASSERT_TRUE(E().StepUntil([&] { return view->isPreloaded(); }, 60));
    EXPECT_EQ(heard, 1);
    // Both tables are keyed by the record's path as written. The Sprite record fills two entries
    // under one key, the texture and the sprite made from it.
    auto made = view->loadedTexture2D["Pics/a.png"];
    auto packaged = view->loadedTexture2D["UI/btn"];
    ASSERT_TRUE(made && packaged);
    ASSERT_TRUE(view->loadedSprite["Pics/a.png"]);
    EXPECT_TRUE(BasePageManager::cachedTexture2D.empty()) << "the caching flag is ignored";

    Destroy(&view->gameObject());
    E().Step();
    EXPECT_FALSE(Alive(made));
    EXPECT_TRUE(Alive(packaged));
}

TEST_F(BaseViewTest, DelayCallBackWaitsAndMayHaveNoCallback) {
    auto view = View();
    int called = 0;
    view->StartRoutine(view->DelayCallBack(0.5f, [&] { ++called; }));
    // A null callback must still wait its time and then end normally. The steps bracket the 0.5 s
    // delay: 0.45 s falls short of it, 0.55 s in total is past it.
    auto bare = view->StartRoutine(view->DelayCallBack(0.5f, nullptr));
    E().StepSeconds(0.45);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(E().routines().IsRunning(bare));
    E().StepSeconds(0.1);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(E().routines().IsRunning(bare));
}

TEST_F(BaseViewTest, LoadSpriteAndReplaceFreesTheRunTimePictureItReplaces) {
    auto view = View();
    auto renderer = view->gameObject().AddComponent<SpriteRenderer>();
    auto oldTexture = std::make_shared<Texture2D>(2, 2);
    auto old = Sprite::Create(oldTexture, Rect(0, 0, 2, 2));
    renderer->SetSprite(old);
    std::vector<std::shared_ptr<Texture2D>> got;
    auto keep = [&](std::shared_ptr<Texture2D> t) { got.push_back(t); };
    view->StartRoutine(view->LoadSpriteAndReplace("Pics/a.png", renderer, keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->name(), "Pics/a.png");
    EXPECT_FALSE(Alive(oldTexture));
    EXPECT_FALSE(Alive(old));
    ASSERT_TRUE(renderer->sprite());
    EXPECT_EQ(renderer->sprite()->texture(), got[0]);
    EXPECT_EQ(renderer->sprite()->normalizedPivot(), Vec2(0.5f, 0.5f));

    // A packaged picture is only taken off; a missing file leaves the renderer empty.
    auto packaged = Resources::Load<Sprite>("UI/btn");
    // This puts the packaged sprite in place of the loaded one, so the failing load below has a
    // packaged picture to take off.
    renderer->SetSprite(packaged);
    view->StartRoutine(view->LoadSpriteAndReplace("Pics/none.png", renderer, keep));
    view->StartRoutine(view->LoadTexture("Pics/a.png", keep));
    // Results arrive in the order the routines were started, so got[1] is the failed replacement,
    // got[2] the loaded texture and got[3] the missing file, reported as null.
    view->StartRoutine(view->LoadTexture("Pics/none.png", keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_FALSE(got[1]);
    EXPECT_FALSE(renderer->sprite());
    EXPECT_TRUE(Alive(packaged) && Alive(packaged->texture()));
    ASSERT_TRUE(got[2]);
    EXPECT_EQ(got[2]->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_FALSE(got[3]);
}

}  // namespace
