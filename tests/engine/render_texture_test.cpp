// Textures and their files: encoding and decoding, readable copies, the null back end, packaged
// pictures, sprite sheets and material files.
#include "tests/engine/render_fixture.h"

#include "engine/data/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"

namespace enginetest {
namespace {

using engine::Color32;
using engine::Texture2D;

// Red grows with x, green with y and alpha falls with x, so swapped axes or flipped rows show up
// as wrong colours. Pixels are pushed row by row with x running fastest, the order SetPixels32 is
// given them in. For 8 by 8, pixel (7, 7) gets red and green 7 * 255 / 8 = 223 and alpha 248.
// Alpha would wrap round for widths above 256.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    std::vector<Color32> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back({static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h), 90, static_cast<uint8_t>(255 - x)});
    t->SetPixels32(px);
    return t;
}

// PNG is lossless, so every channel including the varying alpha must match. JPEG loses detail and
// has no alpha, so it gets a tolerance instead.
TEST_F(EngineTest, PngRoundTripIsExactAndJpegIsClose) {
    auto original = Gradient(40, 30);
    auto back = Texture2D::Decode(original->EncodeToPNG());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 40);
    EXPECT_EQ(back->height(), 30);
    EXPECT_EQ(back->GetPixels32(), original->GetPixels32());
    EXPECT_EQ(back->GetPixel32(0, 29), original->GetPixel32(0, 29));  // rows stay bottom first

    auto jpeg = Texture2D::Decode(original->EncodeToJPG(90));
    ASSERT_TRUE(jpeg);
    // Largest difference in any colour channel over the whole picture. Alpha stays out of it: the
    // source holds 255 - x, while a decoded JPEG is opaque.
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            Color32 a = original->GetPixel32(x, y), b = jpeg->GetPixel32(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            EXPECT_EQ(b.a, 255);
        }
    EXPECT_LE(worst, 12);
}

TEST_F(EngineTest, BadBytesAndUnreadableTexturesAreRefusedWithAnError) {
    EXPECT_FALSE(Texture2D::Decode("not a picture"));
    auto t = Gradient(4, 4);
    // Only the signature of a GIF with no picture behind it. The failed load must leave the 4 by 4
    // texture as it was.
    EXPECT_FALSE(t->LoadImage("GIF89a"));
    EXPECT_EQ(t->width(), 4);  // unchanged
    // The second argument gives up the readable pixels after loading. The size is still taken from
    // the new picture, but from here a pixel read gives the default colour, encoding gives an
    // empty string, and an error is logged.
    EXPECT_TRUE(t->LoadImage(Gradient(6, 2)->EncodeToPNG(), true));
    EXPECT_EQ(t->width(), 6);
    EXPECT_FALSE(t->isReadable());
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{}));
    EXPECT_TRUE(t->EncodeToPNG().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not readable"));
    t->Destroy();
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_EQ(t->NativeTexture(), 0u);
}

TEST_F(EngineTest, NullBackEndKeepsTexturesAndRenderTexturesOnTheCpu) {
    E();  // GraphicsMode::Null
    ASSERT_TRUE(E().GetSystem<engine::RenderSystem>());
    // The render system is installed even in null mode; what is absent is the device, and the
    // native texture stays 0 after Apply for the same reason.
    EXPECT_FALSE(engine::RenderSystem::CurrentDevice());
    auto t = Gradient(8, 8);
    t->Apply();
    EXPECT_EQ(t->NativeTexture(), 0u);
    EXPECT_EQ(t->GetPixel32(7, 7), Gradient(8, 8)->GetPixel32(7, 7));
    auto sprite = engine::Sprite::Create(t, {0, 0, 8, 8});
    ASSERT_TRUE(sprite);
    // 8 pixels come out as 0.08 units, so a sprite made without a stated scale has 100 pixels per
    // unit.
    EXPECT_EQ(sprite->bounds().size(), (engine::Vec3{0.08f, 0.08f, 0}));
    auto go = engine::GameObject::Create("s");
    go->transform().SetPosition({1, 0, 0});
    go->transform().SetLocalScale({2, 4, 1});
    auto sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(sprite);
    // The renderer's bounds are the sprite's in world space: 0.08 * 2 = 0.16 wide and 0.08 * 4 =
    // 0.32 high, centred on the object's position.
    EXPECT_NEAR(sr->bounds().size().x, 0.16f, 1e-5f);
    EXPECT_NEAR(sr->bounds().size().y, 0.32f, 1e-5f);
    EXPECT_EQ(sr->bounds().center, (engine::Vec3{1, 0, 0}));

    auto rt = std::make_shared<engine::RenderTexture>(16, 8);
    EXPECT_TRUE(rt->Create());
    // Both the clear and ReadPixels work on the active render texture, so it must be set before
    // them. It is reset afterwards so that the later drawing does not go into it.
    engine::RenderTexture::SetActive(rt);
    engine::GL::Clear(true, true, {1, 0, 0, 1});
    auto read = std::make_shared<Texture2D>(16, 8);
    read->ReadPixels({0, 0, 16, 8}, 0, 0);
    engine::RenderTexture::SetActive(nullptr);
    // The last pixel of the 16 by 8 area, which shows that the clear and the read reached the far
    // corner.
    EXPECT_EQ(read->GetPixel32(15, 7), (Color32{255, 0, 0, 255}));
    rt->SetSize(32, 4);
    // A new size drops the created state, so Create is needed again before the texture counts as
    // created.
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(rt->width(), 32);
    // Drawing and frames go on without a device.
    engine::GL::Begin(engine::GL::QUADS);
    engine::GL::End();
    E().StepFrames(2);
    EXPECT_EQ(engine::Graphics::drawCallCount(), 0u);
}

TEST_F(EngineTest, PackagedPicturesSheetsAndMaterialsLoadByPath) {
    WriteFile("Resources/UI/icons.png", Gradient(64, 32)->EncodeToPNG());
    WriteFile("Resources/UI/icons.sprites.json", R"({"pixelsPerUnit": 50, "sprites": [
        {"name": "star", "rect": [0, 16, 16, 16]},
        {"name": "moon", "rect": [16, 0, 32, 16], "pivot": [0, 0]}]})");
    WriteFile("Resources/UI/plain.jpg", Gradient(10, 20)->EncodeToJPG(90));
    WriteFile("Resources/Materials/glow.mat.json", R"({"shader": "Sprites/TintBrightness", "renderQueue": 3100,
        "floats": {"_Brightness": 0.5}, "colors": {"_Color": "#FF000080"}, "textures": {"_MaskTex": "UI/plain"}})");
    // The engine is built here, after the files are written, so it finds them however early it
    // looks at its folders.
    E();
    using engine::Resources;
    // One picture with a sheet beside it gives one sprite for each entry, in the order of the
    // sheet. Loading a single sprite from the same path gives the first, "star".
    auto all = Resources::LoadAll<engine::Sprite>("UI/icons");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "star");
    EXPECT_EQ(all[1]->rect(), (engine::Rect{16, 0, 32, 16}));
    EXPECT_EQ(all[1]->pivot(), (engine::Vec2{0, 0}));
    EXPECT_EQ(all[1]->pixelsPerUnit(), 50);
    EXPECT_EQ(Resources::Load<engine::Sprite>("UI/icons")->name(), "star");
    auto plain = Resources::Load<engine::Sprite>("UI/plain");
    ASSERT_TRUE(plain);
    // With no sheet the whole 10 by 20 picture becomes one sprite with its pivot in the middle.
    EXPECT_EQ(plain->rect(), (engine::Rect{0, 0, 10, 20}));
    EXPECT_EQ(plain->normalizedPivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(plain->texture(), Resources::Load<Texture2D>("UI/plain"));  // one texture, shared
    // A folder path gathers the sprites of everything in it: two from the icons sheet and one from
    // the plain picture.
    EXPECT_EQ(Resources::LoadAll<engine::Sprite>("UI").size(), 3u);

    auto glow = Resources::Load<engine::Material>("Materials/glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->shader()->name(), "Sprites/TintBrightness");
    EXPECT_EQ(glow->renderQueue(), 3100);
    EXPECT_FLOAT_EQ(glow->GetFloat("_Brightness"), 0.5f);
    // The alpha byte 80 is 128 of 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(glow->color().a, 0.5f, 0.01f);
    // The material names its texture by resource path and ends up with the same object that a
    // direct load returns.
    EXPECT_EQ(glow->GetTexture("_MaskTex"), Resources::Load<engine::Texture>("UI/plain"));
    EXPECT_FLOAT_EQ(glow->GetFloat("_BlendSrc"), 5);  // the shader's default
    EXPECT_TRUE(glow->HasProperty("_Brightness"));
    EXPECT_FALSE(glow->HasProperty("_Nothing"));
    EXPECT_FALSE(Resources::Load<engine::Sprite>("UI/missing"));
}

TEST_F(EngineTest, FinishedRequestsDecodeIntoTexturesReadableOrNot) {
    WriteFile("StreamingAssets/pics/a.png", Gradient(5, 3)->EncodeToPNG());
    WriteFile("StreamingAssets/pics/bad.png", "garbage");
    E();
    auto ok = engine::WebRequest::Get(engine::Resources::Current().streamingAssetsPath() + "/pics/a.png");
    auto bad = engine::WebRequest::Get(engine::Resources::Current().streamingAssetsPath() + "/pics/bad.png");
    auto missing = engine::WebRequest::Get(engine::Resources::Current().streamingAssetsPath() + "/pics/none.png");
    EXPECT_FALSE(engine::TextureFromRequest(*ok));  // not finished yet
    // Requests finish during a step. Until then the decoder returns nothing, even for a good file.
    E().Step();
    auto readable = engine::TextureFromRequest(*ok);
    ASSERT_TRUE(readable);
    EXPECT_EQ(readable->name(), "a.png");
    EXPECT_EQ(readable->GetPixel32(4, 2), Gradient(5, 3)->GetPixel32(4, 2));
    // The same request is decoded a second time, so the first decoding must not use up its bytes.
    // Passing false gives a texture whose size is known but whose pixels cannot be read.
    auto locked = engine::TextureFromRequest(*ok, false);
    ASSERT_TRUE(locked);
    EXPECT_FALSE(locked->isReadable());
    EXPECT_EQ(locked->width(), 5);
    // Two different failures with the same empty result: bad.png is found but does not decode, and
    // none.png does not exist. The log names the missing file.
    EXPECT_FALSE(engine::TextureFromRequest(*bad));
    EXPECT_FALSE(engine::TextureFromRequest(*missing));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "none.png"));
}

TEST_F(EngineTest, RendererMaterialIsACopyMadeOnFirstUse) {
    E();
    auto go = engine::GameObject::Create("s");
    auto sr = go->AddComponent<engine::SpriteRenderer>();
    auto shared = sr->sharedMaterial();
    ASSERT_EQ(shared, engine::Material::DefaultSprite());
    // The first call to material() copies the shared material and later calls return that copy.
    // Without the copy, the red set below would show on everything using the default sprite
    // material.
    auto own = sr->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), shared->name() + " (Instance)");
    EXPECT_EQ(sr->material(), own);
    own->SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color(), engine::Color::White());

    engine::MaterialPropertyBlock block;
    block.SetFloat("_BlendSrc", 1);
    // The renderer is only asked whether it holds a block. The override itself is checked by
    // handing the block to ResolveBlend, where its 1 wins over the material's value and gives
    // GL_ONE; without the block the material's own GL_SRC_ALPHA is used.
    sr->SetPropertyBlock(block);
    EXPECT_TRUE(sr->HasPropertyBlock());
    EXPECT_EQ(engine::ResolveBlend(*own, &block).src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(engine::ResolveBlend(*own, nullptr).src, static_cast<GLenum>(GL_SRC_ALPHA));
}

}  // namespace
}  // namespace enginetest
