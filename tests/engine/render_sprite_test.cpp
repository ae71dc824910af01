// Sprites drawn through a camera: colour, placement, drawing order and batching.
#include "tests/engine/render_fixture.h"

#include "engine/render/sorting_layer.h"

namespace enginetest {
namespace {

using engine::Color32;

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(RenderTest, SpriteLandsAtItsWorldPositionInItsColour) {
    MakeCamera();
    // 100 x 100 pixels at 100 ppu: one world unit, centred at (1, 0.5) -> screen x 562..662, y 384..484.
    MakeSprite(Solid(100, 100, {255, 255, 255, 255}), {1, 0.5f, 0}, {0, 1, 0, 1});
    auto shot = DrawScreen();
    struct Case {
        int x, y;
        Color32 want;
    };
    for (Case c : std::vector<Case>{{612, 434, kGreen}, {563, 385, kGreen}, {661, 483, kGreen},
                                    {560, 434, kBlack}, {664, 434, kBlack}, {612, 382, kBlack}, {612, 486, kBlack}})
        EXPECT_TRUE(Near(shot->GetPixel32(c.x, c.y), c.want)) << "at " << c.x << ", " << c.y;
}

TEST_F(RenderTest, FlippedAndOffCentreSpritesUseTheirPivotAndTextureRect) {
    MakeCamera();
    // Left half red, right half blue; the sprite cuts the right half with its pivot at the left edge.
    auto tex = std::make_shared<engine::Texture2D>(200, 100);
    std::vector<Color32> px(200 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) px[y * 200 + x] = x < 100 ? kRed : kBlue;
    tex->SetPixels32(px);
    tex->Apply();
    auto go = engine::GameObject::Create("cut");
    auto sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Sprite::Create(tex, {100, 0, 100, 100}, {0, 0.5f}));
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 50, 384), kBlue));
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 50, 384), kBlack));
    sr->SetFlipX(true);  // mirrored about the pivot: now left of it
    shot = DrawScreen();
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 50, 384), kBlue));
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 50, 384), kBlack));
}

TEST_F(RenderTest, DrawingOrderFollowsLayerThenOrderThenDistance) {
    engine::SortingLayer::SetLayers({{"Back", 3}, {"Default", 0}, {"Front", 7}});
    MakeCamera();
    auto white = Solid(100, 100, {255, 255, 255, 255});
    struct Case {
        const char* what;
        const char* redLayer;
        int redOrder;
        float redZ;
        const char* greenLayer;
        int greenOrder;
        float greenZ;
        Color32 onTop;
    };
    const std::vector<Case> cases = {
        {"higher layer wins over order", "Front", -5, 0, "Default", 10, 0, kRed},
        {"lower layer loses", "Back", 10, 0, "Default", 0, 0, kGreen},
        {"higher order wins", "Default", 2, 0, "Default", 1, 0, kRed},
        {"nearer wins at equal order", "Default", 0, 1, "Default", 0, -1, kGreen},
        {"later submission wins at a tie", "Default", 0, 0, "Default", 0, 0, kGreen},
    };
    for (const Case& c : cases) {
        auto red = MakeSprite(white, {0, 0, c.redZ}, {1, 0, 0, 1});
        auto green = MakeSprite(white, {0, 0, c.greenZ}, {0, 1, 0, 1});
        red->SetSortingLayerName(c.redLayer);
        red->SetSortingOrder(c.redOrder);
        green->SetSortingLayerName(c.greenLayer);
        green->SetSortingOrder(c.greenOrder);
        EXPECT_TRUE(Near(DrawScreen()->GetPixel32(512, 384), c.onTop)) << c.what;
        engine::DestroyImmediate(&red->gameObject());
        engine::DestroyImmediate(&green->gameObject());
    }
    engine::SortingLayer::SetLayers({});
}

TEST_F(RenderTest, CullingMaskAndTargetTextureChooseWhatACameraDraws) {
    auto cam = MakeCamera();
    auto sprite = MakeSprite(Solid(100, 100, {255, 255, 255, 255}), {0, 0, 0});
    sprite->gameObject().SetLayer(5);
    cam->cullingMask = ~(1 << 5);
    EXPECT_TRUE(Near(DrawScreen()->GetPixel32(512, 384), kBlack));
    cam->cullingMask = 1 << 5;
    auto rt = std::make_shared<engine::RenderTexture>(256, 192);
    cam->targetTexture = rt;
    cam->Render();
    // The target is a quarter of the screen: the sprite covers 25 x 25 of its pixels around the centre.
    auto picture = ReadTarget(rt, 256, 192);
    EXPECT_TRUE(Near(picture->GetPixel32(128, 96), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(picture->GetPixel32(128 + 14, 96), kBlack));
}

TEST_F(RenderTest, SpritesOfOneTextureShareADrawCall) {
    MakeCamera();
    auto a = Solid(8, 8, {255, 255, 255, 255});
    auto b = Solid(8, 8, {255, 255, 255, 255});
    for (int i = 0; i < 200; ++i) MakeSprite(a, {i * 0.01f, 0, 0});
    uint64_t before = rs().stats().drawCalls;
    rs().RenderAll();
    EXPECT_EQ(rs().stats().drawCalls - before, 1u);
    // Alternating textures at one order break the batch at every change.
    for (int i = 0; i < 10; ++i) MakeSprite(i % 2 ? a : b, {0, 0, 0})->SetSortingOrder(1);
    before = rs().stats().drawCalls;
    rs().RenderAll();
    EXPECT_EQ(rs().stats().drawCalls - before, 11u);
}

// In depth the opaque pictures are drawn on their own, so two of one texture that a see-through
// picture of another separates are neighbours there and share a call.
TEST_F(RenderTest, OpaquePicturesDrawnInDepthShareACallAcrossASeeThroughOne) {
    MakeCamera();
    auto opaque = Solid(8, 8, {255, 255, 255, 255});
    auto seeThrough = Solid(8, 8, {255, 255, 255, 128});
    MakeSprite(opaque, {0, 0, 0});
    MakeSprite(seeThrough, {0, 0, 0});
    MakeSprite(opaque, {0, 0, 0});
    const uint64_t inDepth = rs().stats().passesInDepth;
    const uint64_t before = rs().stats().drawCalls;
    rs().RenderAll();
    ASSERT_EQ(rs().stats().passesInDepth, inDepth + 1);
    EXPECT_EQ(rs().stats().drawCalls - before, 2u);
}

// Opaque pictures are drawn front to back in depth on a screen with a depth buffer; a render texture
// has none and is drawn back to front. Both must give the same picture.
TEST_F(RenderTest, DrawingInDepthGivesTheBackToFrontPicture) {
    auto cam = MakeCamera();
    auto gradient = std::make_shared<engine::Texture2D>(64, 64);
    std::vector<Color32> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[y * 64 + x] = {uint8_t(x * 4), uint8_t(y * 4), 128, 255};
    gradient->SetPixels32(px);
    gradient->Apply();
    auto seeThrough = Solid(48, 48, {255, 255, 0, 128});
    auto blue = Solid(40, 40, kBlue);
    auto fadedMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    fadedMaterial->SetColor("_Color", {1, 1, 1, 0.6f});
    // Opaque, half-transparent pictures, tints with and without alpha, a faded material, overlapping
    // at orders and depths that differ from the order they were made in.
    for (int i = 0; i < 60; ++i) {
        auto tex = i % 5 == 1 ? seeThrough : i % 5 == 2 ? blue : gradient;
        engine::Color tint = i % 7 == 3 ? engine::Color{1, 0.5f, 0.5f, 0.5f} : engine::Color{1, 1, 1, 1};
        auto sr = MakeSprite(tex, {-4.5f + (i * 37 % 90) * 0.1f, -3.5f + (i * 53 % 70) * 0.1f, (i % 4) * 0.5f}, tint);
        sr->transform().SetLocalEulerAngles({0, 0, i * 17.0f});
        sr->transform().SetLocalScale({1.0f + (i % 3), 1.0f + (i % 2), 1});
        sr->SetSortingOrder(i % 6 - 3);
        if (i % 11 == 5) sr->SetSharedMaterial(fadedMaterial);
    }
    auto target = std::make_shared<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height());
    auto compare = [&](const char* when) {
        const uint64_t inDepth = rs().stats().passesInDepth;
        cam->targetTexture = nullptr;
        auto screen = DrawScreen();
        EXPECT_EQ(rs().stats().passesInDepth, inDepth + 1) << when;
        cam->targetTexture = target;
        cam->Render();
        EXPECT_EQ(rs().stats().passesInDepth, inDepth + 1) << when << ": a render texture has no depth";
        auto backToFront = ReadTarget(target, engine::Screen::width(), engine::Screen::height());
        int differing = 0;
        for (int y = 0; y < screen->height(); ++y)
            for (int x = 0; x < screen->width(); ++x)
                if (!Near(screen->GetPixel32(x, y), backToFront->GetPixel32(x, y), 1)) ++differing;
        EXPECT_EQ(differing, 0) << when;
    };
    compare("opaque gradients");
    // A see-through pixel makes the gradient no longer opaque: what lies behind it shows.
    gradient->SetPixel(10, 10, {0, 0, 0, 0});
    gradient->Apply();
    compare("one see-through pixel");
}

}  // namespace
}  // namespace enginetest
