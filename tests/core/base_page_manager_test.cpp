/*
 * Tests how a page preloads its pictures. A page gets a list of records and perhaps dynamic
 * assets, StartPreLoad begins the work, and engine steps carry it on until preLoaded() turns true.
 * Results land in static tables keyed by path, one pair for loaded pictures and one for cached
 * ones, which the pages share. The tests follow that path from single records through the order of
 * the two parts to a scene change and the start of the music.
 */
#include "core/audio_manager.h"
#include "core/base_page_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/scene_manager.h"
#include "tests/core/picture_fixture.h"

namespace {
using namespace engine;
using Record = BasePageManager::Asset;
using Folder = BasePageManager::AssetPath;
using Kind = BasePageManager::AssetType;

// Notes which part of the preload finished first.
class ProbePage : public BasePageManager {
public:
    std::vector<std::string> parts;
    // The note is made before the base method runs, so parts shows the order in which the two
    // halves reported; the base call keeps the page's own completion going.
    void TexturePreloadComplete() override {
        parts.push_back("records");
        BasePageManager::TexturePreloadComplete();
    }
    void DynamicAssetPreloadComplete() override {
        parts.push_back("dynamic");
        BasePageManager::DynamicAssetPreloadComplete();
    }
};

class PagePreloadTest : public PictureTest {
protected:
    ~PagePreloadTest() override {
        // The shared tables outlive pages; each test starts with them empty.
        BasePageManager::DestroyLoaded();
        BasePageManager::DestroyCached();
        BasePageManager::sharedData.clear();
    }
    // The sizes differ so that the checks can tell the pictures apart. The packaged sheet is 16 by
    // 8 and is cut into two 8 by 8 sprites, "a" on the left and "b" starting at x = 8.
    void SetUp() override {
        WriteFile("StreamingAssets/Pics/a.png", Png(4, 2));
        WriteFile("StreamingAssets/Pics/b.png", Png(2, 2));
        WriteFile("StreamingAssets/Map/icons.xml", "<TextureAtlas/>");
        WriteFile("Resources/UI/btn.png", Png(4, 4));
        WriteFile("Resources/UI/icons.png", Png(16, 8));
        WriteFile("Resources/UI/icons.sprites.json",
                  R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "b", "rect": [8, 0, 8, 8]}]})");
    }
    // Only path, folder and type are set; pivot, wrap mode, readable and cache keep the record's
    // defaults unless a test changes them.
    static Record R(std::string path, Folder folder = Folder::StreamingAssets, Kind type = Kind::Sprite) {
        Record r;
        r.path = std::move(path);
        r.folder = folder;
        r.type = type;
        return r;
    }
    // The records are handed over before StartPreLoad is called, which is left to the test so that
    // it can still add assets or music.
    Ref<ProbePage> Page(std::vector<Record> records = {}) {
        E();
        auto page = GameObject::Create("page")->AddComponent<ProbePage>();
        page->preLoadTextures = std::move(records);
        return page;
    }
    bool Preload(const Ref<ProbePage>& page) {
        page->StartPreLoad();
        // The limit makes a preload that does not finish return false, which fails the test,
        // instead of stepping on for ever.
        return E().StepUntil([&] { return page->preLoaded(); }, 60);
    }
};

TEST_F(PagePreloadTest, AnEmptyPageIsPreloadedInsideStartPreLoad) {
    auto page = Page();
    // No engine step follows: with no records and no dynamic assets, both parts finish within the
    // call.
    page->StartPreLoad();
    EXPECT_TRUE(page->preLoaded());
}

TEST_F(PagePreloadTest, RecordsLoadIntoTheSharedTables) {
    Record a = R("Pics/a.png");
    a.pivot = {0, 1};
    a.readable = true;
    a.warpMode = BasePageManager::Wrap::Repeat;
    Record b = R("Pics/b.png", Folder::StreamingAssets, Kind::Texture2D);
    b.cache = true;
    // One preload mixes both folders, the three kinds and a missing file in each folder, so a
    // missing file must not keep the rest from completing.
    auto page = Page({a, b, R("Map/icons.xml", Folder::StreamingAssets, Kind::Sprites), R("Pics/none.png"),
                      R("UI/btn", Folder::Resources), R("UI/none", Folder::Resources, Kind::Texture2D),
                      R("UI/icons", Folder::Resources, Kind::Sprites)});
    ASSERT_TRUE(Preload(page));

    auto& sprites = BasePageManager::loadedSprite;
    auto& textures = BasePageManager::loadedTexture2D;
    ASSERT_TRUE(sprites["Pics/a.png"]);
    EXPECT_EQ(sprites["Pics/a.png"]->normalizedPivot(), Vec2(0, 1));
    EXPECT_EQ(sprites["Pics/a.png"]->rect(), Rect(0, 0, 4, 2));
    // A sprite record fills two tables under the same path, and the sprite uses the very texture
    // stored there.
    EXPECT_EQ(sprites["Pics/a.png"]->texture(), textures["Pics/a.png"]);
    EXPECT_TRUE(textures["Pics/a.png"]->isReadable());
    EXPECT_EQ(textures["Pics/a.png"]->wrapMode(), TextureWrapMode::Repeat);

    // The cache flag sends the picture to the cached table, and the Texture2D kind makes no sprite
    // for it.
    ASSERT_TRUE(BasePageManager::cachedTexture2D["Pics/b.png"]);
    EXPECT_EQ(BasePageManager::cachedTexture2D["Pics/b.png"]->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_FALSE(BasePageManager::cachedSprite.contains("Pics/b.png"));
    EXPECT_FALSE(textures.contains("Map/icons.xml")) << "a streaming sheet stores nothing";
    EXPECT_FALSE(sprites.contains("Pics/none.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Pics/none.png"));

    ASSERT_TRUE(sprites["UI/btn"]);
    // A missing packaged picture keeps its key with a null value, unlike the missing streaming
    // file above, which leaves no sprite key. The key must be tested first, because operator[]
    // would add it.
    EXPECT_TRUE(textures.contains("UI/none"));
    EXPECT_FALSE(textures["UI/none"]);
    // Sprites of a packaged sheet are stored under the sheet's path, a slash and the sprite's
    // name; the sheet's texture is stored under the path alone.
    EXPECT_EQ(sprites["UI/icons/b"]->rect(), Rect(8, 0, 8, 8));
    EXPECT_EQ(textures["UI/icons"], sprites["UI/icons/a"]->texture());
}

TEST_F(PagePreloadTest, RecordsAlreadyHeldCompleteATenthOfASecondLater) {
    // The entries are null on purpose: a key in the table is enough to count as held, whatever its
    // value.
    BasePageManager::loadedSprite["Pics/held.png"] = nullptr;
    BasePageManager::loadedTexture2D["UI/held"] = nullptr;
    auto page = Page({R("Pics/held.png"), R("UI/held", Folder::Resources, Kind::Texture2D)});
    page->StartPreLoad();
    // The wait is 0.1 s, so the page is not ready at 0.08 s but is at 0.12 s.
    E().StepSeconds(0.08);
    EXPECT_FALSE(page->preLoaded());
    E().StepSeconds(0.04);
    EXPECT_TRUE(page->preLoaded());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "nothing was fetched";
}

TEST_F(PagePreloadTest, TheTwoPartsCompleteInEitherOrder) {
    struct Case {
        const char* name;
        bool records;
        bool activeAssets;
        std::vector<std::string> order;
    } cases[] = {
        {"dynamic pictures last", false, true, {"records", "dynamic"}},
        {"records last; the inactive list is not loaded", true, false, {"dynamic", "records"}},
    };
    // Without records that part has nothing to wait for and reports first. With a record and an
    // inactive holder it is the dynamic part that has nothing to load, so it reports first and the
    // asset stays null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = Page(c.records ? std::vector<Record>{R("Pics/a.png")} : std::vector<Record>{});
        auto holder = GameObject::Create("holder");
        holder->SetActive(c.activeAssets);
        auto d = holder->AddComponent<DynamicAsset>();
        DesignerUrl(*d, "Pics/b.png");
        page->dynamicAssets = {d};
        ASSERT_TRUE(Preload(page));
        EXPECT_EQ(page->parts, c.order);
        EXPECT_EQ(d->asset() != nullptr, c.activeAssets);
        // The page and the holder are destroyed and one step is run, so the next case does not
        // meet objects from this one.
        Destroy(&page->gameObject());
        Destroy(holder);
        E().Step();
    }
}

TEST_F(PagePreloadTest, TwoRecordsWithOnePathBothLoadAndTheLaterWins) {
    Record first = R("Pics/a.png"), second = R("Pics/a.png");
    // Neither record finds the path held when the preload starts, so both are loaded; the pivot
    // shows that the second record's sprite is the one left in the table.
    second.pivot = {1, 1};
    auto page = Page({first, second});
    ASSERT_TRUE(Preload(page));
    EXPECT_EQ(BasePageManager::loadedSprite["Pics/a.png"]->normalizedPivot(), Vec2(1, 1));
}

TEST_F(PagePreloadTest, ANewSceneFetchesAgainWhatIsNotCached) {
    WriteFile("Scenes/Next.scene.json", R"({"objects": []})");
    Record cached = R("Pics/b.png");
    cached.cache = true;
    std::vector<Record> records{R("Pics/a.png"), cached, R("UI/btn", Folder::Resources, Kind::Texture2D)};
    ASSERT_TRUE(Preload(Page(records)));
    // These handles are taken before the scene changes, because the loaded table is empty
    // afterwards and could no longer say which objects were there.
    auto plain = BasePageManager::loadedTexture2D["Pics/a.png"];
    auto packaged = BasePageManager::loadedTexture2D["UI/btn"];
    auto kept = BasePageManager::cachedTexture2D["Pics/b.png"];

    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Next"));
    EXPECT_FALSE(Alive(plain)) << "the page's pictures go with it";
    EXPECT_TRUE(Alive(packaged)) << "packaged pictures stay with the packaged resources";
    EXPECT_TRUE(BasePageManager::loadedTexture2D.empty());

    // The same records are preloaded again: the plain picture comes back as a new object, while
    // the cached one is still the object from the first page.
    ASSERT_TRUE(Preload(Page(records)));
    ASSERT_TRUE(BasePageManager::loadedTexture2D["Pics/a.png"]);
    EXPECT_NE(BasePageManager::loadedTexture2D["Pics/a.png"], plain);
    EXPECT_EQ(BasePageManager::cachedTexture2D["Pics/b.png"], kept);
    EXPECT_TRUE(Alive(kept));
}

TEST_F(PagePreloadTest, BackgroundMusicStartsOnceThePageIsPreloaded) {
    // 8000 samples at 8000 Hz make one second of silence.
    std::vector<float> silence(8000, 0.0f);
    auto page = Page({R("Pics/a.png")});
    page->bgMusic = AudioClip::Create("theme", silence, 1, 8000);
    page->StartPreLoad();
    // No step has run since StartPreLoad, so the record is still pending and nothing has created
    // the audio manager yet; starting the music is what brings it into being.
    EXPECT_FALSE(AudioManager::Exists());
    ASSERT_TRUE(E().StepUntil([&] { return page->preLoaded(); }, 60));
    EXPECT_EQ(AudioManager::Instance().musicSource()->clip, page->bgMusic);
    EXPECT_TRUE(AudioManager::Instance().musicSource()->isPlaying());
}

}  // namespace
