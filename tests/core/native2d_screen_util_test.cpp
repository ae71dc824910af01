/*
 * Tests the helpers that tie world positions and sizes to the visible screen: the edge getters,
 * the anchor, the camera fitting and the layer scaler, and also the rectangle and shuffle
 * functions of MathUtil. Most tests set a camera's orthographic size, which is half the visible
 * height in world units, and derive the expected numbers from it and the screen's aspect ratio.
 * The 1024 x 768 design maps to 10.24 x 7.68 units at 100 pixels per unit, which is where 5.12 and
 * 3.84 come from. Components act during a frame, so those tests step the engine before they check.
 */
#include "tests/engine/test_fixture.h"

#include <algorithm>

#include "core/math_util.h"
#include "core/native2d_screen_util.h"
#include "core/types.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class ScreenGeometryTest : public EngineTest {
protected:
    ScreenGeometryTest() { RegisterCoreGameTypes(); }
    // A main camera at (x, y, -10) with that orthographic size.
    Ref<Camera> MakeCamera(float x, float y, float size) {
        E();
        auto go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({x, y, -10});
        auto cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST_F(ScreenGeometryTest, EdgesAndCornersAreTheVisibleWorldWhereverTheCameraStands) {
    MakeCamera(0, 0, 5);
    // The height is 2 x 5 = 10 units, and the 2:1 aspect makes the width 20. Around the origin the
    // corners are therefore at 10 and 5 units from the centre.
    Screen::SetSize(1000, 500);  // 2:1
    EXPECT_NEAR(Native2dScreenUtil::GetScreenWidth(), 20, 1e-4f);
    EXPECT_NEAR(Native2dScreenUtil::GetScreenHeight(), 10, 1e-4f);
    ExpectNear(Native2dScreenUtil::GetScreenTopRight(), {10, 5}, "top right");
    ExpectNear(Native2dScreenUtil::GetScreenBottomLeft(), {-10, -5}, "bottom left");

    // Moved to (3, 2): the same view, shifted.
    Camera::main()->transform().SetPosition({3, 2, -10});
    EXPECT_NEAR(Native2dScreenUtil::GetScreenWidth(), 17, 1e-4f);  // the visible width minus cx
    struct Case {
        const char* name;
        Vec2 (*get)();
        Vec2 want;
    };
    // Half the view is 10 by 5 units, so with the camera at (3, 2) the left edge is 3 - 10 = -7,
    // the right 13, the top 2 + 5 = 7 and the bottom -3.
    const Case cases[] = {
        {"centre", Native2dScreenUtil::GetScreenCenter, {3, 2}},
        {"top", Native2dScreenUtil::GetScreenTopCenter, {3, 7}},
        {"bottom", Native2dScreenUtil::GetScreenBottomCenter, {3, -3}},
        {"left", Native2dScreenUtil::GetScreenMiddleLeft, {-7, 2}},
        {"right", Native2dScreenUtil::GetScreenMiddleRight, {13, 2}},
        {"top left", Native2dScreenUtil::GetScreenTopLeft, {-7, 7}},
        {"top right", Native2dScreenUtil::GetScreenTopRight, {13, 7}},
        {"bottom left", Native2dScreenUtil::GetScreenBottomLeft, {-7, -3}},
        {"bottom right", Native2dScreenUtil::GetScreenBottomRight, {13, -3}},
    };
    for (const Case& c : cases) ExpectNear(c.get(), c.want, c.name);
}

TEST_F(ScreenGeometryTest, WithoutAMainCameraTheHelpersLogAndGiveZero) {
    E();
    EXPECT_EQ(Native2dScreenUtil::GetScreenWidth(), 0);
    EXPECT_EQ(Native2dScreenUtil::GetScreenTopRight(), (Vec2{0, 0}));
    // The zeros are a fallback, and the logged error is what tells them from a real result.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no main camera"));
}

TEST_F(ScreenGeometryTest, AnchorPinsToTheScreenAndKeepsItsDepth) {
    auto cam = MakeCamera(0, 0, 3.84f);  // the 1024 x 768 design screen
    auto parent = GameObject::Create("layer");
    // The parent stands off the origin so that the test can tell world from local coordinates: the
    // anchor must set the world x and y, but keep the local z of -2.
    parent->transform().SetPosition({1, 1, 5});
    auto go = GameObject::Create("pinned");
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition({0, 0, -2});
    auto anchor = go->AddComponent<Native2dAnchor>();
    anchor->position = Native2dAnchor::Position::TOP_RIGHT;
    E().Step();
    // Half the height is 3.84, and 3.84 x 4 / 3 = 5.12 is half the width.
    EXPECT_NEAR(go->transform().position().x, 5.12f, 1e-4f);
    EXPECT_NEAR(go->transform().position().y, 3.84f, 1e-4f);
    EXPECT_EQ(go->transform().localPosition().z, -2);

    // Without updateAlways it stays where it was put once the first frame is over...
    cam->transform().SetPosition({1, 0, -10});
    E().Step();
    EXPECT_NEAR(go->transform().position().x, 5.12f, 1e-4f);
    // ... and with it, it follows the camera after every frame's updates.
    anchor->updateAlways = true;
    E().Step();
    // The camera moved by 1 in x, so the right edge is now at 5.12 + 1 = 6.12.
    EXPECT_NEAR(go->transform().position().x, 6.12f, 1e-4f);
}

TEST_F(ScreenGeometryTest, AnchorOnACanvasTakesItsSideAndACentredOneStaysPut) {
    MakeCamera(0, 0, 3.84f);
    auto canvasGo = GameObject::CreateUI("Canvas");
    auto& canvas = *canvasGo->transform().AsRect();
    canvas.SetSizeDelta({1024, 768});
    // At a scale of 0.01 the canvas covers 10.24 x 7.68 units, so its sides lie 5.12 and 3.84 from
    // its centre.
    canvas.SetLocalScale({0.01f, 0.01f, 1});
    canvas.SetPosition({0, 0, 100});

    // Makes an object pinned to the given side of the canvas and updated every frame. Its depth of
    // -1 differs from the canvas's 100, so a copied depth would show.
    auto make = [&](Native2dAnchor::Position p) {
        auto go = GameObject::Create("pinned");
        go->transform().SetLocalPosition({0, 0, -1});
        auto a = go->AddComponent<Native2dAnchor>();
        a->position = p;
        a->updateAlways = true;
        a->canvas = &canvas;
        return go;
    };
    auto corner = make(Native2dAnchor::Position::BOTTOM_LEFT);
    auto centre = make(Native2dAnchor::Position::CENTER);
    // Several frames, because an offset added again on each update would not show after only one.
    E().StepFrames(5);
    // The canvas's side, plus its world position x 0.01; the depth stays.
    EXPECT_NEAR(corner->transform().position().x, -5.12f, 1e-4f);
    EXPECT_NEAR(corner->transform().position().y, -3.84f, 1e-4f);
    EXPECT_EQ(corner->transform().localPosition().z, -1);
    // The centre does not creep by the canvas term frame after frame.
    EXPECT_NEAR(centre->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(centre->transform().position().y, 0, 1e-4f);
    canvas.SetPosition({1, 2, 100});
    E().StepFrames(3);
    // The canvas now stands at (1, 2), and 0.01 of that is (0.01, 0.02). The value is the same
    // after three frames as after one, so the term is applied afresh each time and not added up.
    EXPECT_NEAR(centre->transform().position().x, 0.01f, 1e-4f);
    EXPECT_NEAR(centre->transform().position().y, 0.02f, 1e-4f);
}

TEST_F(ScreenGeometryTest, CameraSettingFitsTheDesignedWidth) {
    struct Case {
        int w, h;
        Native2dCamera2DSetting::FixType fix;
        float want;
    };
    // FixWidth keeps 10.24 units across: half of that, 5.12, divided by the aspect gives 2.88 at
    // 1920 x 1080. FitDesign takes the larger of that result and 3.84. At 1280 x 720 the width
    // needs only 2.88, so 3.84 wins; at 768 x 1024 the width needs 5.12 / 0.75 = 6.83, which is
    // 3.84 x 16 / 9.
    const Case cases[] = {
        {2048, 1536, Native2dCamera2DSetting::FixType::FixWidth, 3.84f},
        {1920, 1080, Native2dCamera2DSetting::FixType::FixWidth, 2.88f},
        {1920, 1080, Native2dCamera2DSetting::FixType::FixHeight, 1.5f},  // left as it was
        // The whole design in view: its height on wider screens, its width on narrower ones.
        {1024, 768, Native2dCamera2DSetting::FixType::FitDesign, 3.84f},
        {1280, 720, Native2dCamera2DSetting::FixType::FitDesign, 3.84f},
        {1560, 720, Native2dCamera2DSetting::FixType::FitDesign, 3.84f},
        {768, 1024, Native2dCamera2DSetting::FixType::FitDesign, 3.84f * 16 / 9},
    };
    E();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        auto go = GameObject::Create("Main Camera");
        // The object stays inactive until its fields are filled in, so the setting first acts on
        // SetActive(true) with the right design size. The size is then checked at once, without a
        // frame.
        go->SetActive(false);
        go->AddComponent<Camera>()->orthographicSize = 1.5f;
        auto setting = go->AddComponent<Native2dCamera2DSetting>();
        setting->designWidth = 1024;
        setting->designHeight = 768;
        setting->fixType = c.fix;
        go->SetActive(true);
        EXPECT_NEAR(go->GetComponent<Camera>()->orthographicSize, c.want, 1e-4f) << c.w << "x" << c.h;
        Destroy(go);
    }
    // A window that changes shape is fitted again after the frame's updates.
    Screen::SetSize(1024, 768);
    auto go = GameObject::Create("Main Camera");
    auto camera = go->AddComponent<Camera>();
    // The design size is left at its default here, and the last check depends on a default width
    // of 1024.
    go->AddComponent<Native2dCamera2DSetting>()->fixType = Native2dCamera2DSetting::FixType::FitDesign;
    E().Step();
    Screen::SetSize(768, 1024);
    E().Step();
    EXPECT_NEAR(camera->orthographicSize, 3.84f * 16 / 9, 1e-4f);
}

TEST_F(ScreenGeometryTest, LayerScalerMatchesTheCanvasScale) {
    E();
    auto canvas = GameObject::CreateUI("Canvas");
    // The layer gets 100 times the canvas scale on each axis: 0.0125 becomes 1.25, and the z scale
    // of 1 becomes 100.
    canvas->transform().SetLocalScale({0.0125f, 0.0125f, 1});
    auto layer = GameObject::Create("World");
    layer->AddComponent<Native2DLayerScaler>()->referenceCanvas = canvas->AddComponent<CanvasScaler>();
    E().Step();
    EXPECT_NEAR(layer->transform().localScale().x, 1.25f, 1e-5f);
    EXPECT_NEAR(layer->transform().localScale().z, 100, 1e-3f);
}

TEST(MathUtilTest, IntersectIsStrictAndNormalisesItsArguments) {
    struct Case {
        Rect a, b;
        bool want;
    };
    // Rectangles that only touch do not intersect. A negative size is turned round first: x 10
    // with width -10 covers 0 to 10, which overlaps 9 to 14.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},   // shares an edge
        {{0, 0, 10, 10}, {0, -10, 10, 10}, false},  // shares an edge below
        {{10, 0, -10, 10}, {9, 9, 5, 5}, true},     // negative width: 0..10
        {{0, 0, 10, 10}, {20, 20, -5, -5}, false},  // 15..20
    };
    for (const Case& c : cases) {
        // Intersect normalises its arguments in place, so it gets copies; the table is const and
        // its original values are needed for the failure text.
        Rect a = c.a, b = c.b;
        EXPECT_EQ(MathUtil::Intersect(a, b), c.want) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
        EXPECT_GE(a.width, 0);
        EXPECT_GE(b.height, 0);
    }
    // The origin moves by the negative size: x becomes 10 - 4 = 6 and y becomes 5 - 2 = 3, while
    // the sizes turn positive. The area covered stays the same.
    Rect r{10, 5, -4, -2};
    MathUtil::FlipNegative(r);
    EXPECT_EQ(r, (Rect{6, 3, 4, 2}));
}

TEST(MathUtilTest, RandomSortReordersEveryElementOnce) {
    EXPECT_TRUE(MathUtil::RandomSort(std::vector<int>{}).empty());
    std::vector<int> in(50);
    for (int i = 0; i < 50; ++i) in[i] = i;
    std::vector<int> out = MathUtil::RandomSort(in);
    ASSERT_EQ(out.size(), in.size());
    // A shuffle may return any order, even the original one, so only the sorted contents are
    // compared. That still catches a lost or doubled element.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, in);
}

}  // namespace
