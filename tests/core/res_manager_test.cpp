/*
 * Tests ResManager on files that the tests write themselves. A test builds a record, hands it to
 * Request, lets the loads run with Settle, and then compares the reply, the record's contents and
 * what GetAsset finds under the key. A failed load still replies once but leaves no entry, so a
 * reply alone does not mean success. Requests for one key share a load and a record, so the cases
 * of a test use separate urls or dispose of everything in between.
 */
#include "tests/core/picture_fixture.h"

namespace {
using namespace engine;
using Type = ResManager::AssetType;
using Path = ResManager::AssetPath;

class ResManagerTest : public PictureTest {};

TEST_F(ResManagerTest, IsAPersistentSingletonThatReadsAsNoneOnceGone) {
    ResManager& m = M();
    EXPECT_EQ(m.gameObject().name(), "[ResManager]");
    EXPECT_TRUE(m.gameObject().IsPersistent());
    auto second = GameObject::Create("placed")->AddComponent<ResManager>();
    E().Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(&ResManager::Instance(), &m);

    // IsInited turns false as soon as Destroy is called, before the step that follows. From here
    // on m refers to the destroyed object, so the remaining checks go through the static
    // functions.
    Destroy(&m.gameObject());
    EXPECT_FALSE(ResManager::IsInited());
    E().Step();
    EXPECT_TRUE(ResManager::Instance().gameObject().IsPersistent()) << "the next use makes a new one";
}

// priorityLoadEncrypted picks which file is tried first, and the other is the fallback. With both
// files present the width is 8 when it is set and 4 when it is clear; with one file present the
// load succeeds even if the other is tried first.
TEST_F(ResManagerTest, PrefersTheReversedTwinAndFallsBackToThePlainFile) {
    struct Case {
        const char* name;
        bool plain, twin, priority;
        int width;  // 0: the load fails
    } cases[] = {
        {"both, twin first", true, true, true, 8},
        {"plain only", true, false, true, 4},
        {"both, plain first", true, true, false, 4},
        {"twin only, plain first", false, true, false, 8},
        {"neither", false, false, true, 0},
    };
    ResManager& m = M();
    EXPECT_EQ(ResManager::ReverseBytes("abc"), "cba");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh number gives each case its own key, so a picture loaded by an earlier case
        // cannot answer a later one.
        std::string url = "Pics/p" + std::to_string(n++) + ".png";
        // The plain file is 4 pixels wide, its twin 8, so the one used shows.
        if (c.plain) WriteFile("StreamingAssets/" + url, Png(4, 2));
        if (c.twin) WriteFile("StreamingAssets/" + url + ".txt", Reversed(Png(8, 2)));
        m.priorityLoadEncrypted = c.priority;
        auto record = Streaming(url);
        auto reply = Request(record);
        Settle();
        ASSERT_EQ(reply->calls, 1);
        EXPECT_EQ(reply->record, record);
        EXPECT_FALSE(m.IsLoading(url, Path::StreamingAssets));
        if (c.width == 0) {
            EXPECT_FALSE(record->texture);
            EXPECT_FALSE(m.GetAsset(url, Path::StreamingAssets));
            EXPECT_TRUE(log.Contains(LogLevel::Error, url)) << log.Dump();
            continue;
        }
        ASSERT_TRUE(record->texture);
        EXPECT_EQ(record->texture->width(), c.width);
        // n was raised when the url was built, so n - 1 is this case's number. The name is the
        // last part of the url, without the twin's .txt.
        EXPECT_EQ(record->texture->name(), "p" + std::to_string(n - 1) + ".png");
        EXPECT_FALSE(record->texture->isReadable());
        ASSERT_TRUE(record->sprite);
        EXPECT_EQ(record->sprite->rect(), Rect(0, 0, static_cast<float>(c.width), 2));
        EXPECT_EQ(m.GetAsset(url, Path::StreamingAssets), record);
    }
}

TEST_F(ResManagerTest, CutsASheetFromItsDescriptionAsFetched) {
    // The description sits under its ".txt" name but is plain text; the picture is reversed.
    WriteFile("StreamingAssets/Map/icons.xml.txt", R"(<?xml version="1.0"?>
<TextureAtlas imagePath="icons.png">
  <!-- the play button -->
  <SubTexture name="ui/btn" x="10" y="0" width="32" height="64"/>
  loose text
  <SubTexture name="dot" x="0" y="100" width="16" height="16"/>
</TextureAtlas>)");
    WriteFile("StreamingAssets/Map/icons.png.txt", Reversed(Png(128, 512)));
    auto record = Streaming("Map/icons.xml", Type::Sprites);
    auto reply = Request(record);
    Settle();
    ASSERT_EQ(reply->calls, 1);
    ASSERT_TRUE(record->sprites) << log.Dump();
    ASSERT_EQ(record->sprites->size(), 2u);
    // Descriptions measure y down from the top, while sprite rectangles measure it up from the
    // bottom: 512 - 0 - 64 gives 448 here, and 512 - 100 - 16 gives 396 for the dot. The slash in
    // ui/btn has become an underscore.
    auto& btn = record->sprites->at("ui_btn");
    EXPECT_EQ(btn->rect(), Rect(10, 448, 32, 64));
    EXPECT_EQ(btn->name(), "ui_btn");
    EXPECT_EQ(record->sprites->at("dot")->rect(), Rect(0, 396, 16, 16));
    EXPECT_EQ(record->texture->height(), 512);
    EXPECT_EQ(M().GetAsset("Map/icons.xml", Path::StreamingAssets), record);
}

// The four descriptions are in turn cut off, under the wrong root element, given a y that is no
// number, and missing the height.
TEST_F(ResManagerTest, MalformedSheetsFailAndLeaveNothingBehind) {
    const char* descriptions[] = {
        "<TextureAtlas><SubTexture name=\"a\"",
        "<Atlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></Atlas>",
        "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"zero\" width=\"4\" height=\"4\"/></TextureAtlas>",
        "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\"/></TextureAtlas>",
    };
    ResManager& m = M();
    int n = 0;
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        std::string url = "Bad/s" + std::to_string(n++) + ".xml";
        WriteFile("StreamingAssets/" + url, description);
        // A good picture lies beside each description, so the failure can only come from the
        // description, and the record must not keep the texture on its own.
        WriteFile("StreamingAssets/Bad/s" + std::to_string(n - 1) + ".png", Png(8, 8));
        log.Clear();
        auto record = Streaming(url, Type::Sprites);
        auto reply = Request(record);
        Settle();
        ASSERT_EQ(reply->calls, 1);
        EXPECT_FALSE(record->sprites || record->texture);
        EXPECT_FALSE(m.IsLoading(url, Path::StreamingAssets));
        EXPECT_FALSE(m.GetAsset(url, Path::StreamingAssets));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager>>>>> Load error :" + url)) << log.Dump();
        auto again = Request(Streaming(url, Type::Sprites));
        Settle();
        EXPECT_EQ(again->calls, 1) << "a later request loads afresh";
    }
    // Each of the four sheets was loaded twice, so eight failures have passed through five slots;
    // a slot kept by a failure would show here.
    EXPECT_EQ(m.m_CurrentCount, 0);
}

TEST_F(ResManagerTest, AtMostFiveLoadsRunAtOnceAndOneKeyLoadsOnce) {
    ResManager& m = M();
    std::vector<std::shared_ptr<Reply>> others;
    for (int i = 0; i < 5; ++i) {
        WriteFile("StreamingAssets/Slots/" + std::to_string(i) + ".png", Png(2, 2));
        others.push_back(Request(Streaming("Slots/" + std::to_string(i) + ".png")));
    }
    EXPECT_EQ(m.m_CurrentCount, 5);
    // Both requests for the shared key wait for a slot; they share one load.
    WriteFile("StreamingAssets/Slots/shared.png", Png(6, 6));
    auto first = Streaming("Slots/shared.png");
    auto second = Streaming("Slots/shared.png");
    auto a = Request(first);
    auto b = Request(second);
    EXPECT_EQ(m.m_CurrentCount, 5);
    int most = 0;
    E().StepUntil([&] {
        most = std::max(most, m.m_CurrentCount);
        return a->calls && b->calls;
    }, 60);
    EXPECT_LE(most, 5);
    ASSERT_EQ(a->calls, 1);
    ASSERT_EQ(b->calls, 1);
    EXPECT_EQ(a->record, first);
    EXPECT_EQ(b->record, first) << "the waiting request gets the loaded table's record";
    // The record passed with the second request stays empty, so callers must take the picture from
    // the record in the reply.
    EXPECT_FALSE(second->texture);
    for (auto& r : others) EXPECT_EQ(r->calls, 1);
    EXPECT_EQ(m.m_CurrentCount, 0);

    // A loaded key reports inside the request, with the table's record.
    auto third = Request(Streaming("Slots/shared.png"));
    EXPECT_EQ(third->calls, 1);
    EXPECT_EQ(third->record, first);
}

TEST_F(ResManagerTest, DisposeAllForgetsCachedRecordsButKeepsTheirPictures) {
    WriteFile("StreamingAssets/a.png", Png(2, 2));
    WriteFile("StreamingAssets/b.png", Png(2, 2));
    WriteFile("StreamingAssets/c.png", Png(2, 2));
    WriteFile("Scenes/Next.scene.json", R"({"objects": []})");
    ResManager& m = M();
    auto kept = Streaming("a.png");
    // Set before the request. This flag lets the picture outlive the scene change below, while the
    // one in plain is destroyed.
    kept->cached = true;
    auto plain = Streaming("b.png");
    Request(kept);
    Request(plain);
    Settle();
    ASSERT_TRUE(kept->texture && plain->texture);
    // Not followed by Settle, so this load is still running when the scene changes.
    auto running = Request(Streaming("c.png"));

    // A full scene load releases what is not cached and stops what runs, without a report.
    SceneManager::LoadScene("Next");
    E().StepFrames(3);
    // A stopped load gives its slot back but makes no reply, so a caller must not count on being
    // called after a scene change.
    EXPECT_EQ(running->calls, 0);
    EXPECT_EQ(m.m_CurrentCount, 0);
    EXPECT_TRUE(Alive(kept->texture));
    EXPECT_TRUE(Alive(kept->sprite));
    EXPECT_FALSE(Alive(plain->texture));
    EXPECT_FALSE(m.GetAsset("a.png", Path::StreamingAssets));
    EXPECT_FALSE(m.IsLoading("c.png", Path::StreamingAssets));

    auto copy = Streaming("a.png");
    Request(copy);
    Settle();
    EXPECT_NE(copy->texture, kept->texture) << "a forgotten cached record is loaded again";
    // kept and copy have the same key, but the table entry now belongs to copy, so disposing of
    // kept must not remove it.
    kept->Dispose();
    EXPECT_EQ(m.GetAsset("a.png", Path::StreamingAssets), copy) << "releasing the old copy keeps the new one";
}

TEST_F(ResManagerTest, AGroupOfLoadedRecordsCompletesInsideLoadGroup) {
    WriteFile("StreamingAssets/x.png", Png(2, 2));
    WriteFile("StreamingAssets/y.png", Png(2, 2));
    ResManager& m = M();
    Request(Streaming("x.png"));
    Request(Streaming("y.png"));
    Settle();

    std::vector<float> progress;
    int done = 0;
    std::vector<ResManager::AssetRef> group{Streaming("x.png"), Streaming("y.png")};
    m.LoadGroup(group, [&](const std::vector<ResManager::AssetRef>& g) {
        ++done;
        EXPECT_EQ(g, group);
    }, [&](const std::vector<ResManager::AssetRef>&, float f) { progress.push_back(f); });
    EXPECT_EQ(done, 1);
    // Progress is reported after each record as the finished share: 1 of 2 is 0.5, 2 of 2 is 1.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));

    done = 0;
    // One key is loaded and the other has no file, so the group completes only after a real load
    // has failed.
    m.LoadGroup({Streaming("x.png"), Streaming("missing.png")}, [&](auto&) { ++done; }, nullptr);
    EXPECT_EQ(done, 0);
    Settle();
    EXPECT_EQ(done, 1) << "a failed record still reports to its group";
}

TEST_F(ResManagerTest, PackagedRecords) {
    WriteFile("Resources/UI/btn.png", Png(4, 4));
    WriteFile("Resources/UI/icons.png", Png(16, 8));
    WriteFile("Resources/UI/icons.sprites.json",
              R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "b", "rect": [8, 0, 8, 8]}]})");
    // A missing sprite or sheet fails, but a missing Texture2D still counts as loaded, with an
    // empty texture and no error. A packaged sheet fills the sprites and leaves the record's
    // texture empty.
    struct Case {
        const char* url;
        Type type;
        bool loaded;
        bool texture;
    } cases[] = {
        {"UI/btn", Type::Sprite, true, true},
        {"UI/none", Type::Sprite, false, false},
        {"UI/btn", Type::Texture2D, true, true},
        {"UI/none", Type::Texture2D, true, false},
        {"UI/icons", Type::Sprites, true, false},
        {"UI/nothing", Type::Sprites, false, false},
    };
    ResManager& m = M();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " as " + EnumNames<Type>::names[static_cast<int>(c.type)]);
        // The key holds the folder and the url but not the type, so without this the sprite record
        // of UI/btn would answer the later Texture2D request for it.
        m.DisposeAll(true);
        log.Clear();
        auto record = std::make_shared<ResManager::Asset>(c.url, c.type, Path::Resources, false);
        auto reply = Request(record);
        Settle();
        ASSERT_EQ(reply->calls, 1);
        EXPECT_EQ(m.GetAsset(c.url, Path::Resources) == record, c.loaded);
        EXPECT_EQ(static_cast<bool>(record->texture), c.texture);
        if (c.type == Type::Sprite && c.loaded) {
            EXPECT_EQ(record->sprite->texture(), record->texture);
        }
        if (c.type == Type::Sprites && c.loaded) {
            ASSERT_TRUE(record->sprites);
            EXPECT_EQ(record->sprites->at("b")->rect(), Rect(8, 0, 8, 8));
        }
        bool logged = log.Contains(LogLevel::Error, std::string("ResManager>>>>> Load error :") + c.url);
        EXPECT_EQ(logged, !c.loaded);
    }
}

TEST_F(ResManagerTest, CreateAssetTellsSheetsByTheirDescription) {
    struct Case {
        const char* url;
        Type type;
    } cases[] = {{"icons.xml", Type::Sprites}, {"Map/icons.xml", Type::Sprites}, {".xml", Type::Sprite},
                 {"Home/logo.png", Type::Sprite}};
    // A url is a sheet when it ends in .xml with something before it; a bare .xml is taken as a
    // sprite.
    for (const Case& c : cases) {
        auto record = DynamicAsset::CreateAsset(c.url);
        EXPECT_EQ(record->type, c.type) << c.url;
        EXPECT_EQ(record->path, Path::StreamingAssets);
        // The key is the folder's name and the url joined with no separator, as in
        // StreamingAssetsicons.xml.
        EXPECT_EQ(record->key(), std::string("StreamingAssets") + c.url);
        EXPECT_TRUE(record->textureReadonly);
        EXPECT_FALSE(record->cached);
    }
}

}  // namespace
