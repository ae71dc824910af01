/*
 * Tests the sprite loader, whose LoadTexture overloads are routines that a component runs and that
 * put a picture on a target or hand it to a callback. A packaged picture arrives while the routine
 * starts; a streaming one needs frames, so the tests step the engine before they look. A streaming
 * load may destroy the picture it replaces, but only one the loader itself made for that image,
 * and the last two tests pin down that ownership.
 */
#include "core/sprite_loader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "tests/core/picture_fixture.h"

namespace {
using namespace engine;
using Type = SpriteLoader::ResourceType;

class SpriteLoaderTest : public PictureTest {
protected:
    void SetUp() override {
        // The packaged picture is 6 pixels wide and the streaming ones 8, so a sprite's rectangle
        // tells which was loaded.
        WriteFile("Resources/HeadIcon/Anna.png", Png(6, 4));
        WriteFile("StreamingAssets/Deco/bg.png", Png(8, 4));
        WriteFile("StreamingAssets/Deco/twin.png.txt", Reversed(Png(8, 4)));
    }
    // A component to run the routines on.
    Component& Runner() {
        // Made on first use, which comes after the test's own call to E().
        if (!m_runner) m_runner = GameObject::Create("runner")->AddComponent<SpriteRenderer>();
        return *m_runner;
    }
    Ref<SpriteRenderer> m_runner;
};

TEST_F(SpriteLoaderTest, LoadSpriteGivesAWholeCentredSpriteOrNone) {
    E();
    EXPECT_FALSE(SpriteLoader::LoadSprite("HeadIcon/Nobody"));
    auto sprite = SpriteLoader::LoadSprite("HeadIcon/Anna");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(sprite->normalizedPivot(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
}

TEST_F(SpriteLoaderTest, EachTargetGetsThePictureOrTheMissingCase) {
    // A missing picture still finishes the renderer and the sprite callback, the latter with an
    // empty sprite, but the texture callback is not called. The loader takes a streaming file only
    // under its own name, so a twin alone counts as missing.
    struct Case {
        const char* name;
        Type type;
        const char* url;
        bool found;
    } cases[] = {
        {"packaged", Type::Resources, "HeadIcon/Anna", true},
        {"packaged, missing", Type::Resources, "HeadIcon/Nobody", false},
        {"streaming", Type::StreamingAssets, "Deco/bg.png", true},
        {"streaming, only the reversed twin", Type::StreamingAssets, "Deco/twin.png", false},
    };
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = GameObject::Create("target");
        auto renderer = target->AddComponent<SpriteRenderer>();
        int rendererCalls = 0, spriteCalls = 0, textureCalls = 0;
        std::shared_ptr<Sprite> handed;
        Runner().StartRoutine(SpriteLoader::LoadTexture(c.type, c.url, target, [&] { ++rendererCalls; }));
        // The callbacks are wrapped in named types so that each call picks its overload.
        Runner().StartRoutine(SpriteLoader::LoadTexture(c.type, c.url, SpriteLoader::SpriteCallback(
            [&](std::shared_ptr<Sprite> s) {
                ++spriteCalls;
                handed = s;
            })));
        Runner().StartRoutine(SpriteLoader::LoadTexture(c.type, c.url, SpriteLoader::TextureCallback(
            [&](std::shared_ptr<Texture2D>) { ++textureCalls; })));
        if (c.type == Type::Resources) {
            EXPECT_EQ(rendererCalls + spriteCalls, 2) << "a packaged picture comes at once";
        }
        E().StepFrames(3);
        EXPECT_EQ(rendererCalls, 1);
        EXPECT_EQ(static_cast<bool>(renderer->sprite()), c.found);
        EXPECT_EQ(spriteCalls, 1);
        EXPECT_EQ(static_cast<bool>(handed), c.found);
        EXPECT_EQ(textureCalls, c.found ? 1 : 0);
    }

    // No renderer, or an unknown folder: nothing happens and nobody is called back.
    int calls = 0;
    Runner().StartRoutine(SpriteLoader::LoadTexture(Type::Resources, "HeadIcon/Anna", GameObject::Create("bare"),
                                                     [&] { ++calls; }));
    Runner().StartRoutine(SpriteLoader::LoadTexture(static_cast<Type>(7), "HeadIcon/Anna",
                                                     SpriteLoader::SpriteCallback([&](auto) { ++calls; })));
    E().StepFrames(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(SpriteLoaderTest, AStreamingPictureFreesWhatTheImageShowedBefore) {
    E();
    auto image = GameObject::CreateUI("photo")->AddComponent<Image>();
    int calls = 0;
    auto count = [&] { ++calls; };
    Runner().StartRoutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "Deco/bg.png", image, count));
    E().StepFrames(3);
    auto first = image->sprite();
    ASSERT_TRUE(first);
    // The second load of the same url makes a new sprite and texture, so the first pair can be
    // destroyed without harm to it.
    Runner().StartRoutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "Deco/bg.png", image, count));
    E().StepFrames(3);
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(Alive(first->texture()));
    auto second = image->sprite();
    ASSERT_TRUE(Alive(second));

    Runner().StartRoutine(SpriteLoader::LoadTexture(Type::Resources, "HeadIcon/Anna", image, count));
    E().StepFrames(1);
    EXPECT_TRUE(Alive(second) && Alive(second->texture())) << "a packaged load frees nothing";
    EXPECT_EQ(image->sprite()->rect(), Rect(0, 0, 6, 4));
    // A packaged picture is never freed by a later streaming one.
    auto packaged = image->sprite();
    Runner().StartRoutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "Deco/bg.png", image, count));
    E().StepFrames(3);
    EXPECT_TRUE(Alive(packaged->texture()));
    // Three streaming loads and one packaged load, with one call each.
    EXPECT_EQ(calls, 4);
}

TEST_F(SpriteLoaderTest, AStreamingPictureFreesOnlyWhatTheLoaderMadeForThatImage) {
    E();
    // Three frames are enough for the streaming file to arrive, so each call returns with the
    // picture in place.
    auto Load = [&](const Ref<Image>& image) {
        Runner().StartRoutine(SpriteLoader::LoadTexture(Type::StreamingAssets, "Deco/bg.png", image, nullptr));
        E().StepFrames(3);
    };
    // A picture made at run time by someone else (a photo, a capture) is not the loader's to free.
    auto photo = GameObject::CreateUI("photo")->AddComponent<Image>();
    // Even a sprite made with the loader's own MakeSprite is kept, since no load put it on this
    // image.
    auto captured = SpriteLoader::MakeSprite(std::make_shared<Texture2D>(4, 4));
    photo->SetSprite(captured);
    Load(photo);
    EXPECT_TRUE(Alive(captured) && Alive(captured->texture()));

    // The loader's picture for one image, shown on a second one too: loading into the second frees
    // nothing; loading into the first frees it.
    auto first = GameObject::CreateUI("first")->AddComponent<Image>();
    auto second = GameObject::CreateUI("second")->AddComponent<Image>();
    Load(first);
    auto shared = first->sprite();
    second->SetSprite(shared);
    // shared was made for the first image, so the load into the second replaces it there without
    // destroying it. The first image's next load does destroy it, and by then the second shows its
    // own picture.
    Load(second);
    EXPECT_TRUE(Alive(shared) && Alive(shared->texture()));
    Load(first);
    EXPECT_FALSE(Alive(shared));
    EXPECT_FALSE(Alive(shared->texture()));
}
}  // namespace
