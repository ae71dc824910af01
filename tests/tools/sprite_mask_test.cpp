// Clip masks: the world rectangles they give their materials, their tweeners, and what the clip
// shader then draws.
#include "tests/engine/render_fixture.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tools/sprite_mask.h"
#include "tools/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;
using enginetest::RenderTest;

// Sets up masks in a running engine, steps frames, then compares the rectangle kept on the
// component with the vector that reached the material. A mask's local rectangle passes through its
// object's transform to become world corners, and a tweener changes that local rectangle over time
// and leaves the mask to carry it on. The pixel tests give one clip material to both a sprite and
// a mask, so the drawn screen shows what the shader makes of the values. Checks on a material
// follow a stepped frame, because the masks write to it as frames run.
std::shared_ptr<Material> ClipMaterial() { return std::make_shared<Material>(Shader::Find("Sprites/Clip")); }

void ExpectVec4(Vec4 got, Vec4 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
    EXPECT_NEAR(got.w, want.w, 1e-4);
}

class SpriteMaskTest : public EngineTest {
protected:
    SpriteMaskTest() {
        RegisterToolsGameTypes();
        E();
    }
    // A mask object at (2, 1) with a clip material, started in the next frame.
    template <class Mask>
    Ref<Mask> Make(Vec3 scale = {1, 1, 1}, float turn = 0) {
        auto go = GameObject::Create("Mask");
        go->transform().SetPosition({2, 1, 0});
        go->transform().SetLocalScale(scale);
        go->transform().SetLocalEulerAngles({0, 0, turn});
        auto m = go->AddComponent<Mask>();
        // The null slot checks that an empty entry in the list is passed over while the real
        // material is still written.
        m->maskMaterials = {material, nullptr};
        return m;
    }
    // Initialised before the constructor body runs, and new for each test because the framework
    // builds a fresh fixture. Masks from Make within one test share it, so the last one to write
    // decides its values.
    std::shared_ptr<Material> material = ClipMaterial();
};

// The local corners (-0.5, -0.5) and (0.5, 0.5) are scaled, turned and then moved by (2, 1). With
// scale (2, 3) the first becomes (-1, -1.5) and lands on (1, -0.5). A quarter turn sends it to
// (0.5, -0.5), so it lands on (2.5, 0.5) and x now runs from high to low.
TEST_F(SpriteMaskTest, TheClipGoesOutAsMappedWorldCorners) {
    struct Case {
        Vec3 scale;
        float turn;
        Vec4 corners;
    } cases[] = {
        {{1, 1, 1}, 0, {1.5f, 0.5f, 2.5f, 1.5f}},
        {{2, 3, 1}, 0, {1, -0.5f, 3, 2.5f}},
        {{1, 1, 1}, 90, {2.5f, 0.5f, 1.5f, 1.5f}},  // turned: not the min and max corners
    };
    for (const Case& k : cases) {
        auto mask = Make<SpriteMask>(k.scale, k.turn);
        mask->maskSize = {-0.5f, -0.5f, 1, 1};
        E().Step();
        ExpectVec4(mask->m_ClipRect, k.corners);
        ExpectVec4(material->GetVector("_MaskClip"), k.corners);
        // The material is shared between cases, so the old mask has to be gone, with a frame
        // stepped, before the next one is made; otherwise two masks would write to the same
        // vector.
        Destroy(&mask->gameObject());
        E().Step();
    }
}

TEST_F(SpriteMaskTest, WithoutUpdateAlwaysTheMaskKeepsItsFirstRectangle) {
    auto kept = Make<SpriteMask>();
    kept->updateAlways = false;
    E().Step();
    Vec4 first = kept->m_ClipRect;
    // Both inputs change, the position and the local rectangle, so a mask that still followed
    // either one would fail the check below.
    kept->transform().SetPosition({-3, 0, 0});
    kept->maskSize = {0, 0, 5, 5};
    E().StepFrames(3);
    ExpectVec4(material->GetVector("_MaskClip"), first);

    kept->updateAlways = true;
    E().Step();
    // The local rectangle (0, 0, 5, 5) at position (-3, 0) has its far corner at (2, 5): the
    // changes made while updates were off are picked up once they are on again.
    ExpectVec4(material->GetVector("_MaskClip"), {-3, 0, 2, 5});

    auto idle = GameObject::Create("NoMaterials")->AddComponent<SpriteMask>();
    E().Step();
    ExpectVec4(idle->m_ClipRect, {0, 0, 0, 0});  // nothing to write to
}

TEST_F(SpriteMaskTest, TheTextureRectangleIsOriginAndSizeOrTwoCorners) {
    auto mask = Make<SpriteTextureRectMask>({2, 2, 1});
    mask->maskSize = {0, 0, 1, 1};
    // With scale 2 at (2, 1), the origin (-1, -1) maps to (0, -1) and the far local corner (1, 0)
    // to (4, 1). Without a texture mask the rectangle goes out as those two corners.
    mask->textureSize = {-1, -1, 2, 1};
    E().Step();
    ExpectVec4(mask->m_TextureRect, {0, -1, 4, 1});
    ExpectVec4(material->GetVector("_ClipRect"), {0, -1, 4, 1});
    ExpectVec4(material->GetVector("_ClipRect2"), {2, 1, 4, 3});
    EXPECT_EQ(material->GetTexture("_MaskTex"), nullptr) << "only a set mask texture is handed on";

    mask->isTextureMask = true;
    mask->maskTexture = std::make_shared<Texture2D>(4, 4);
    E().Step();
    // The same rectangle as origin and size: from (0, -1) to (4, 1) is 4 wide and 2 high, so only
    // the last number differs from the corner form. The _RectIsOriginSize value of 1 tells the
    // shader which form it gets.
    ExpectVec4(mask->m_TextureRect, {0, -1, 4, 2});
    EXPECT_EQ(material->GetTexture("_MaskTex"), mask->maskTexture);
    EXPECT_EQ(material->GetFloat("_RectIsOriginSize"), 1);
}

TEST_F(SpriteMaskTest, ATweenerMovesTheClipAfterItsDelayAndReportsTheEnd) {
    auto mask = Make<SpriteMask>();
    mask->maskSize = {0, 0, 1, 1};
    auto tweener = mask->gameObject().AddComponent<SpriteMaskTweener>();
    tweener->targetRect = {-1, 0, 3, 2};
    tweener->tweenTime = 1;
    tweener->tweenDelay = 0.5f;
    int done = 0;
    tweener->OnComplete.AddListener([&] { ++done; });
    // One frame lets the tweener find its mask before play() is called; mask was never assigned
    // here.
    E().Step();
    EXPECT_EQ(tweener->mask.get(), mask.get()) << "the mask on the same object";
    tweener->play();
    E().StepSeconds(0.5);
    EXPECT_NEAR(mask->maskSize.x, 0, 1e-4) << "held by the delay";
    E().StepSeconds(0.5);
    // One second in, half of it delay, the one-second tween is at 0.5: x goes from 0 to -1 and
    // stands at -0.5, width from 1 to 3 stands at 2. The wide tolerance allows for a frame more or
    // less.
    EXPECT_NEAR(mask->maskSize.x, -0.5f, 0.03f) << "linear: halfway";
    EXPECT_NEAR(mask->maskSize.width, 2, 0.03f);
    ExpectVec4(material->GetVector("_MaskClip"), mask->m_ClipRect);
    EXPECT_EQ(done, 0);
    // The tween ends 1.5 s after play(); the extra 0.05 s steps past that, so the exact target and
    // a single completion call can be expected.
    E().StepSeconds(0.55);
    EXPECT_EQ(mask->maskSize, (Rect{-1, 0, 3, 2}));
    EXPECT_EQ(done, 1);

    auto texMask = Make<SpriteTextureRectMask>();
    auto texTweener = texMask->gameObject().AddComponent<SpriteTextureRectMaskTweener>();
    texTweener->targetRect = {0, 0, 4, 4};
    E().Step();
    // Duration and easing are given in the call here instead of through the fields.
    texTweener->play(0.25f, Ease::OutQuad);
    E().StepSeconds(0.3);
    EXPECT_EQ(texMask->maskSize, (Rect{0, 0, 4, 4}));
}

class SpriteMaskPixelTest : public RenderTest {
protected:
    SpriteMaskPixelTest() { RegisterToolsGameTypes(); }
};

TEST_F(SpriteMaskPixelTest, OnlyWhatLiesInsideTheClipIsDrawn) {
    MakeCamera();
    auto material = ClipMaterial();
    auto picture = MakeSprite(Solid(200, 200, {255, 255, 255, 255}), {0, 0, 0});  // 2 x 2 units at the centre
    picture->SetSharedMaterial(material);
    auto mask = GameObject::Create("Window")->AddComponent<SpriteMask>();
    mask->maskSize = {-0.5f, -1, 1, 2};  // the middle half of the picture, left to right
    mask->maskMaterials = {material};
    E().Step();
    auto screen = DrawScreen();
    // World units become pixels at 100 to the unit around the screen centre (512, 384), so (0.4,
    // 0.8) reads pixel (552, 464). The lambda holds screen by reference and therefore reads the
    // newer picture once screen is reassigned.
    auto at = [&](float x, float y) { return screen->GetPixel32(512 + static_cast<int>(x * 100), 384 + static_cast<int>(y * 100)); };
    EXPECT_TRUE(enginetest::Near(at(0, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(enginetest::Near(at(0.4f, 0.8f), {255, 255, 255, 255}));
    // The sprite reaches from -1 to 1, so this point is on the picture and is black only because
    // the clip ends at -0.5.
    EXPECT_TRUE(enginetest::Near(at(-0.7f, 0), {0, 0, 0, 255})) << "clipped";
    EXPECT_TRUE(enginetest::Near(at(0.7f, 0.5f), {0, 0, 0, 255})) << "clipped";

    // The window now spans x from 0.1 to 1.1, which swaps the results: 0.7 is inside and 0 is
    // outside.
    mask->transform().SetPosition({0.6f, 0, 0});  // the window moves over the picture
    E().Step();
    screen = DrawScreen();
    EXPECT_TRUE(enginetest::Near(at(0.7f, 0.5f), {255, 255, 255, 255}));
    EXPECT_TRUE(enginetest::Near(at(0, 0), {0, 0, 0, 255}));
}

TEST_F(SpriteMaskPixelTest, TheMaskTextureShapesTheTextureRectangle) {
    MakeCamera();
    auto material = ClipMaterial();
    auto picture = MakeSprite(Solid(200, 200, {255, 255, 255, 255}), {0, 0, 0});
    picture->SetSharedMaterial(material);
    // A mask picture whose left half is clear.
    auto maskPicture = std::make_shared<Texture2D>(2, 1);
    maskPicture->SetPixels32({{0, 0, 0, 0}, {255, 255, 255, 255}});
    // Point sampling keeps a hard edge between the two texels; blending would give half-clear
    // pixels around the middle.
    maskPicture->SetFilterMode(FilterMode::Point);
    maskPicture->Apply();
    auto mask = GameObject::Create("Reveal")->AddComponent<SpriteTextureRectMask>();
    mask->maskSize = {-1, -1, 2, 2};
    mask->textureSize = {-1, -1, 2, 2};
    mask->isTextureMask = true;
    mask->maskTexture = maskPicture;
    mask->maskMaterials = {material};
    E().Step();
    auto screen = DrawScreen();
    // These pixels lie at x = -0.5 and 0.5, the middles of the clear and the opaque texel, since
    // the texture rectangle stretches two texels over x from -1 to 1.
    EXPECT_TRUE(enginetest::Near(screen->GetPixel32(512 - 50, 384), {0, 0, 0, 255}));
    EXPECT_TRUE(enginetest::Near(screen->GetPixel32(512 + 50, 384), {255, 255, 255, 255}));
}

}  // namespace
