/*
 * Tests how DynamicAsset turns a url into a picture on a SpriteRenderer, an Image or a material
 * texture. A request goes through the shared ResManager and finishes over later frames, so the
 * tests set the url, call Settle and then compare the shown sprite with the one in the loaded
 * record. They also cover a url changed in mid-load, records shared between components, and the
 * placeholder an Image shows while it has no picture.
 */
#include "engine/data/scene_manager.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "tests/core/picture_fixture.h"

namespace {
using namespace engine;
using Path = ResManager::AssetPath;

class DynamicAssetTest : public PictureTest {
protected:
    void SetUp() override {
        // The atlas names its parts with a slash, but the tests look them up as map_star and
        // map_lock, so loading must turn the slash into an underscore.
        WriteFile("StreamingAssets/Map/icons.xml", R"(<TextureAtlas>
  <SubTexture name="map/star" x="0" y="0" width="8" height="8"/>
  <SubTexture name="map/lock" x="8" y="0" width="8" height="8"/>
</TextureAtlas>)");
        // The atlas picture and the logo are stored as .png.txt with their bytes reversed, and the
        // sun as a plain .png. Urls ending in .png must work for both forms.
        WriteFile("StreamingAssets/Map/icons.png.txt", Reversed(Png(16, 8)));
        WriteFile("StreamingAssets/Home/logo.png.txt", Reversed(Png(4, 4)));
        WriteFile("StreamingAssets/Home/sun.png", Png(2, 2));
    }
    // A sprite renderer with a dynamic asset that has not started yet.
    Ref<DynamicAsset> Make(const std::string& name = "pic") {
        E();
        auto go = GameObject::Create(name);
        go->AddComponent<SpriteRenderer>();
        return go->AddComponent<DynamicAsset>();
    }
    static std::shared_ptr<Sprite> Shown(const Ref<DynamicAsset>& d) {
        return d->GetComponent<SpriteRenderer>()->sprite();
    }
};

TEST_F(DynamicAssetTest, DesignerPlacedAssetLoadsAtStartAndFollowsItsUrlAndFrame) {
    WriteFile("Scenes/Pics.scene.json", R"({"objects": [{"name": "pic", "components": [
        {"type": "SpriteRenderer"},
        {"type": "DynamicAsset", "autoLoad": true, "url": "Map/icons.xml", "frameName": "map_star"}]}]})");
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Pics")) << log.Dump();
    auto d = GameObject::Find("pic")->GetComponent<DynamicAsset>();
    int inited = 0;
    d->onInited.AddListener([&] { ++inited; });
    EXPECT_FALSE(ResManager::IsInited()) << "reading the designer's url loads nothing";
    Settle();
    ASSERT_TRUE(d->asset() && d->asset()->sprites) << log.Dump();
    EXPECT_EQ(Shown(d), d->asset()->sprites->at("map_star"));
    EXPECT_EQ(inited, 1);

    // The atlas is already loaded, so a new frame name takes effect at once, with no frame
    // stepped.
    d->SetFrameName("map_lock");
    EXPECT_EQ(Shown(d), d->asset()->sprites->at("map_lock"));

    // Only the picture asked for last is shown.
    d->SetUrl("Home/sun.png");
    // The request for the sun is still running here, and its result must not replace the logo. The
    // pair raises onInited once, which takes the count from 1 to 2.
    d->SetUrl("Home/logo.png");
    Settle();
    EXPECT_EQ(d->asset()->url, "Home/logo.png");
    EXPECT_EQ(Shown(d), d->asset()->sprite);
    EXPECT_EQ(inited, 2);

    d->SetUrl("");
    EXPECT_FALSE(Shown(d));
}

TEST_F(DynamicAssetTest, ReplacesAMaterialTextureAndPutsItBack) {
    auto d = Make();
    auto material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    auto previous = std::make_shared<Texture2D>(1, 1);
    d->material = material;
    // This exact object must be back in _MaskTex after the component is disabled, which is why the
    // check compares pointers.
    d->prevTex = previous;
    d->replaceMatTexture = true;
    d->restoreOnDisable = true;
    d->nameId = "_MaskTex";
    d->SetUrl("Home/sun.png");
    Settle();
    ASSERT_TRUE(d->asset());
    EXPECT_EQ(material->GetTexture("_MaskTex"), d->asset()->texture);
    EXPECT_FALSE(Shown(d)) << "the renderer's sprite is left alone";
    d->SetEnabled(false);
    EXPECT_EQ(material->GetTexture("_MaskTex"), previous);
}

TEST_F(DynamicAssetTest, InitLoadsEachUrlOnceAndThenShowsEveryComponent) {
    std::vector<Ref<DynamicAsset>> list{Make("a"), Make("b"), Make("c")};
    // DesignerUrl writes the field without starting a load, so the loads counted below come from
    // Init alone.
    DesignerUrl(*list[0], "Home/sun.png");
    DesignerUrl(*list[1], "Home/sun.png");
    DesignerUrl(*list[2], "Home/logo.png");
    int done = 0;
    std::vector<float> progress;
    DynamicAsset::Init(list, [&] { ++done; }, [&](float f) { progress.push_back(f); });
    EXPECT_EQ(M().m_CurrentCount, 2) << "one load per distinct url";
    Settle();
    EXPECT_EQ(done, 1);
    // Progress counts distinct urls, not components: 1 of 2 gives 0.5 and 2 of 2 gives 1.0,
    // although three components are waiting.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    for (auto& d : list) EXPECT_TRUE(Shown(d)) << d->gameObject().name();
    EXPECT_EQ(list[0]->asset(), list[1]->asset());
}

TEST_F(DynamicAssetTest, ASharedRecordIsReleasedByTheLastHolder) {
    auto first = Make("first");
    auto second = Make("second");
    first->autoDisposeAsset = second->autoDisposeAsset = true;
    first->SetUrl("Home/sun.png");
    second->SetUrl("Home/sun.png");
    Settle();
    auto record = first->asset();
    ASSERT_TRUE(record);
    ASSERT_EQ(second->asset(), record);
    // This copy keeps the texture object in memory, so Alive turning false at the end shows that
    // the texture was explicitly destroyed, not that its last pointer went away.
    auto texture = record->texture;

    Destroy(&first->gameObject());
    E().Step();
    EXPECT_TRUE(Alive(texture)) << "the second one still shows it";
    EXPECT_EQ(M().GetAsset("Home/sun.png", Path::StreamingAssets), record);
    Destroy(&second->gameObject());
    E().Step();
    EXPECT_FALSE(Alive(texture));
    EXPECT_FALSE(M().GetAsset("Home/sun.png", Path::StreamingAssets));
}

TEST_F(DynamicAssetTest, AnImageShowsThePlaceholderUntilItsPictureArrives) {
    E();
    auto blank = GameObject::CreateUI("blank")->AddComponent<Image>();
    auto d = blank->gameObject().AddComponent<DynamicAsset>();
    // Adding the component to an Image without a sprite puts the placeholder in at once, before
    // there is a url.
    EXPECT_EQ(blank->sprite(), DynamicAsset::transparentSprite());
    d->SetUrl("Home/sun.png");
    EXPECT_EQ(blank->sprite(), DynamicAsset::transparentSprite());
    Settle();
    ASSERT_TRUE(d->asset());
    EXPECT_EQ(blank->sprite(), d->asset()->sprite);
    d->RemoveSprite(false);
    EXPECT_EQ(blank->sprite(), DynamicAsset::transparentSprite());

    // An image that already shows something keeps it.
    auto shown = GameObject::CreateUI("shown")->AddComponent<Image>();
    auto own = Sprite::Create(std::make_shared<Texture2D>(2, 2), Rect(0, 0, 2, 2));
    shown->SetSprite(own);
    shown->gameObject().AddComponent<DynamicAsset>();
    EXPECT_EQ(shown->sprite(), own);
}

TEST_F(DynamicAssetTest, ThePlaceholderIsATransparentCornerPivotedSprite) {
    const auto& sprite = DynamicAsset::transparentSprite();
    ASSERT_TRUE(sprite);
    // The placeholder is one shared sprite, which lets the Image test recognise it by pointer.
    EXPECT_EQ(sprite, DynamicAsset::transparentSprite());
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(sprite->normalizedPivot(), Vec2(0, 0));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_EQ(sprite->texture()->GetPixel32(1, 1).a, 0);
}

}  // namespace
