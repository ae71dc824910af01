/*
 * Tests the component that photographs part of the screen: which rectangle it takes, which outputs
 * receive the picture, what is drawn in it, and how much of a target is visible. MakeCapture
 * builds the cameras and the component, and the tests then add targets and outputs and call
 * Capture. At camera size 3.84 the 768 pixel screen shows 7.68 world units, so one unit is 100
 * pixels and the world origin is screen point (512, 384); the numbers below follow from that. The
 * same scene sits on two fixtures, and the tests that look at drawn pixels use the RenderTest one.
 */
#include "tests/engine/render_fixture.h"

#include <cmath>

#include "core/capture_receiver.h"
#include "core/screen_capture_rect.h"
#include "core/types.h"
#include "engine/core/layers.h"
#include "engine/data/bind.h"
#include "engine/ui/image.h"

namespace {
using namespace engine;

constexpr int kScreenShotLayer = 8;

// Takes the captured picture as its source, like a paint canvas.
class ProbeCanvas : public Component, public CaptureReceiver {
public:
    std::shared_ptr<Texture> source;
    void SetSourceTexture(std::shared_ptr<Texture> texture) override { source = std::move(texture); }
};

// A main camera and a capture camera on the 1024 x 768 design screen, and the capture component.
template <class Base>
class CaptureScene : public Base {
protected:
    CaptureScene() {
        RegisterCoreGameTypes();
        Registry::Get().Register<ProbeCanvas, Component>();
    }
    // The capture component at a world point, with its capture camera.
    Ref<ScreenCaptureRect> MakeCapture(Vec3 at, float mainCameraSize = 3.84f) {
        this->E();
        LayerMask::SetLayerName(kScreenShotLayer, "ScreenShot");
        auto main = GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->transform().SetPosition({0, 0, -10});
        auto mainCam = main->AddComponent<Camera>();
        mainCam->orthographicSize = mainCameraSize;
        mainCam->backgroundColor = Color::Black();
        auto shot = GameObject::Create("CaptureCamera");
        shot->transform().SetPosition({0, 0, -10});
        auto cam = shot->AddComponent<Camera>();
        // 1 << 8 leaves only the screenshot layer visible to this camera, so targets have to be
        // moved to that layer for the shot and back afterwards.
        cam->cullingMask = 1 << kScreenShotLayer;
        cam->clearFlags = CameraClearFlags::Depth;
        cam->SetEnabled(false);
        auto go = GameObject::Create("Capture");
        go->transform().SetPosition(at);
        auto capture = go->AddComponent<ScreenCaptureRect>();
        capture->renderCamera = cam;
        return capture;
    }
    // A zone whose two corner children stand at these world points.
    static Ref<GameObject> MakeZone(Vec2 first, Vec2 second) {
        auto zone = GameObject::Create("Zone");
        // The order of the corners counts: the first is the top left one and the second the bottom
        // right one, and swapped corners give no rectangle.
        for (Vec2 p : {first, second}) {
            auto corner = GameObject::Create("Corner");
            corner->transform().SetParent(&zone->transform());
            corner->transform().SetPosition({p.x, p.y, 0});
        }
        return zone;
    }
    // With 100 pixels to a unit, a solid covers w x h screen pixels at camera size 3.84, centred
    // on its point.
    static Ref<SpriteRenderer> MakeSolid(Vec3 at, int w, int h, Color32 c) {
        auto t = std::make_shared<Texture2D>(w, h);
        t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
        t->Apply();
        auto go = GameObject::Create("solid");
        go->transform().SetPosition(at);
        auto sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}));
        return sr;
    }
};

using ScreenCaptureRectTest = CaptureScene<enginetest::EngineTest>;
using ScreenCaptureRectDrawingTest = CaptureScene<enginetest::RenderTest>;

TEST_F(ScreenCaptureRectTest, RectangleComesFromTheSizeOrTheZoneAndOnlyItsPartOnTheScreenCounts) {
    auto capture = MakeCapture({1, 0.5f, 0});  // screen point (612, 434)
    capture->captureOffset = {10, -20};
    // captureSize still has its default here. The rectangle's corner is 612 + 10 - 25 = 597 and
    // 434 - 20 - 25 = 389.
    EXPECT_EQ(capture->CaptureScreenRect(), Rect(597, 389, 50, 50)) << "50 x 50 pixels about the point, shifted";

    struct Case {
        const char* name;
        Vec2 first, second;  // world points of the zone's corner children
        std::optional<Rect> want;
    };
    // World (-6, 5) is screen (-88, 884) and (-3.12, 2.16) is (200, 600), so the second zone is
    // cut to x 0 to 200 and y 600 to 768, which is 200 x 168. The offset set above is still there
    // but does not shift a zone.
    const Case cases[] = {
        {"corners at (100, 700) and (900, 100)", {-4.12f, 3.16f}, {3.88f, -2.84f}, Rect(100, 100, 800, 600)},
        {"partly off the left and top edges", {-6, 5}, {-3.12f, 2.16f}, Rect(0, 600, 200, 168)},
        {"corners swapped", {3.88f, -2.84f}, {-4.12f, 3.16f}, std::nullopt},
        {"no width", {1, 2}, {1, -2}, std::nullopt},
        {"off the screen", {8, 2}, {9, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto zone = MakeZone(c.first, c.second);
        capture->m_camereZone = zone;
        EXPECT_EQ(capture->CaptureScreenRect(), c.want) << c.name;
        Destroy(zone);
    }

    // An inactive zone is not used.
    auto zone = MakeZone({-6, 5}, {-3.12f, 2.16f});
    zone->SetActive(false);
    capture->m_camereZone = zone;
    EXPECT_EQ(capture->CaptureScreenRect(), Rect(597, 389, 50, 50));

    // Nothing on the screen: no picture, no output touched, and the targets keep their layers.
    auto target = MakeSolid({0, 0, 0}, 10, 10, {255, 0, 0, 255});
    target->gameObject().SetLayer(3);
    auto shown = MakeSolid({0, 0, 0}, 10, 10, {0, 0, 255, 255});
    capture->outPutSprite = shown;
    auto before = shown->sprite();
    capture->AddCaptureTarget(&target->transform());
    // World x 20 is screen x 2512, far beyond the 1024 pixel width.
    capture->transform().SetPosition({20, 0, 0});
    capture->m_camereZone = nullptr;
    EXPECT_EQ(capture->Capture(), nullptr);
    EXPECT_EQ(shown->sprite(), before);
    EXPECT_EQ(target->gameObject().layer(), 3);
}

TEST_F(ScreenCaptureRectTest, OutputsOfOneTargetSetAreScaledOnceAndEarlierPicturesAreFreedWhenNoLongerShown) {
    // At orthographic size 7.68 the visible world is twice the design screen: outputs scale by 2.
    auto capture = MakeCapture({0, 0, 0}, 7.68f);
    auto target = MakeSolid({0, 0, 0}, 10, 10, {255, 0, 0, 255});
    capture->AddCaptureTarget(&target->transform());

    auto single = MakeSolid({0, 0, 0}, 4, 4, {0, 0, 0, 255});
    auto inArray = MakeSolid({0, 0, 0}, 4, 4, {0, 0, 0, 255});
    auto image = GameObject::CreateUI("Image")->AddComponent<Image>();
    // The designer names the canvas object's first component; the capture finds the canvas beside it.
    auto canvasGo = GameObject::Create("Canvas1");
    auto firstComponent = canvasGo->AddComponent<SpriteRenderer>();
    auto canvas = canvasGo->AddComponent<ProbeCanvas>();
    auto canvasInArray = GameObject::Create("Canvas2")->AddComponent<ProbeCanvas>();
    capture->outPutSprite = single;
    capture->outPutSprites = {inArray};
    capture->outPutImage = image;
    capture->outPutPainter = Ref<Component>(firstComponent);
    capture->outPutPainters = {Ref<Component>(canvasInArray)};
    // This gives 60 x 40 pixels: captureSize is turned into pixels at 100 to a unit, even though
    // this camera size shows only 50 pixels to a unit.
    capture->captureSize = {0.6f, 0.4f};

    auto p1 = capture->Capture();
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->width(), 60);
    EXPECT_EQ(p1->height(), 40);
    auto shows = [](const std::shared_ptr<Sprite>& s) { return s ? s->texture() : nullptr; };
    EXPECT_EQ(shows(single->sprite()), p1);
    EXPECT_EQ(shows(inArray->sprite()), p1);
    EXPECT_EQ(shows(image->sprite()), p1);
    EXPECT_EQ(canvas->source, p1);
    EXPECT_EQ(canvasInArray->source, p1);
    EXPECT_EQ(image->rectTransform().sizeDelta(), Vec2(60, 40)) << "the image takes the picture's size";
    EXPECT_EQ(inArray->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(canvas->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(canvasInArray->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(single->transform().localScale(), Vec3(1, 1, 1)) << "the single sprite output is never scaled";

    // Same target set: the single outputs follow, the arrays keep the first picture, nothing rescales.
    auto p2 = capture->Capture();
    EXPECT_EQ(shows(single->sprite()), p2);
    EXPECT_EQ(shows(image->sprite()), p2);
    EXPECT_EQ(canvas->source, p2);
    EXPECT_EQ(shows(inArray->sprite()), p1);
    EXPECT_EQ(canvasInArray->source, p1);
    EXPECT_EQ(canvas->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_TRUE(Alive(p1)) << "still shown by the arrays";

    auto p3 = capture->Capture();
    // The test still holds p2, so Alive tells that the texture was destroyed, not that its last
    // pointer went away. The single outputs now show p3 and the arrays still show p1, which leaves
    // p2 unused.
    EXPECT_FALSE(Alive(p2)) << "shown by no output any more";
    EXPECT_TRUE(Alive(p1));

    // A new target set: everything follows and the arrays scale again.
    capture->ClearAllCaptureTarget();
    // The same target added after a clear still counts as a new set.
    capture->AddCaptureTarget(&target->transform());
    auto p4 = capture->Capture();
    EXPECT_EQ(shows(inArray->sprite()), p4);
    EXPECT_EQ(canvasInArray->source, p4);
    // The factor 2 is multiplied onto the scale left by the first set, 2 x 2 = 4.
    EXPECT_EQ(inArray->transform().localScale(), Vec3(4, 4, 1));
    EXPECT_FALSE(Alive(p1));
    EXPECT_FALSE(Alive(p3));
    EXPECT_TRUE(Alive(p4));

    // No targets: no picture, outputs unchanged.
    capture->ClearAllCaptureTarget();
    EXPECT_EQ(capture->Capture(), nullptr);
    EXPECT_EQ(shows(single->sprite()), p4);
}

TEST_F(ScreenCaptureRectDrawingTest, OnlyTheTargetsAreInThePictureAndEveryObjectGetsItsOwnLayerBack) {
    auto capture = MakeCapture({1, 0.5f, 0});
    capture->captureSize = {3, 2};  // 300 x 200 pixels about screen point (612, 434)
    auto target = MakeSolid({0.5f, 0.5f, 0}, 100, 100, {255, 0, 0, 255});
    auto child = MakeSolid({1.5f, 0.5f, 0}, 60, 60, {0, 0, 255, 255});
    child->transform().SetParent(&target->transform());
    // A layer unlike the parent's 0, so that giving the whole tree the parent's layer back would
    // be noticed.
    child->gameObject().SetLayer(9);
    auto other = MakeSolid({2, 1, 0}, 40, 40, {0, 255, 0, 255});
    // The child is a target of its own too: it is met twice and still gets its layer back.
    capture->AddCaptureTarget(&target->transform());
    // By the second visit the child may already be on layer 8, so saving its layer again would
    // lose the 9.
    capture->AddCaptureTarget(&child->transform());

    auto picture = capture->Capture();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 300);
    ASSERT_EQ(picture->height(), 200);
    // Picture pixel (x, y) is screen pixel (462 + x, 334 + y).
    EXPECT_TRUE(enginetest::Near(picture->GetPixel32(100, 100), {255, 0, 0, 255})) << "the target";
    EXPECT_TRUE(enginetest::Near(picture->GetPixel32(200, 100), {0, 0, 255, 255})) << "the target's child";
    EXPECT_TRUE(enginetest::Near(picture->GetPixel32(250, 150), {255, 255, 255, 0})) << "not a target: clear";
    EXPECT_TRUE(enginetest::Near(picture->GetPixel32(10, 10), {255, 255, 255, 0}));
    EXPECT_EQ(target->gameObject().layer(), 0);
    EXPECT_EQ(child->gameObject().layer(), 9);
    EXPECT_EQ(other->gameObject().layer(), 0);
    // The camera's target and the active render texture must be put back, or later drawing would
    // go into the capture's buffer.
    EXPECT_EQ(capture->renderCamera->targetTexture, nullptr);
    EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(ScreenCaptureRectDrawingTest, TransparentPercentIsTheVisiblePartOfTheStoredCount) {
    auto capture = MakeCapture({0, 0, 0});
    capture->captureSize = {2, 2};
    auto target = MakeSolid({0, 0, 0}, 100, 100, {255, 255, 255, 255});
    capture->AddCaptureTarget(&target->transform());
    EXPECT_FLOAT_EQ(capture->CaculateTransparentPercent("cake"), 1) << "a new key stores its count";
    // The solid covers 100 x 100 pixels of the 200 x 200 picture, and that count becomes the
    // reference for the key.
    EXPECT_TRUE(log.Contains("alphaCount: 10000"));

    // Half the width leaves 50 x 100 = 5000 of the stored 10000.
    target->SetSprite(Sprite::Create(target->sprite()->texture(), {0, 0, 50, 100}));
    EXPECT_NEAR(capture->CaculateTransparentPercent("cake"), 0.5f, 1e-3f);

    // A reference with nothing visible measures nothing instead of dividing by zero.
    target->SetEnabled(false);
    EXPECT_FLOAT_EQ(capture->CaculateTransparentPercent("empty"), 1);
    target->SetEnabled(true);
    // The stored reference is still 0, so the result is 0 even though 5000 pixels are visible
    // again.
    EXPECT_FLOAT_EQ(capture->CaculateTransparentPercent("empty"), 0);

    // The target still shows the half sprite, so the next call stores 5000 as the new reference
    // and gives 1, as a key's first call does.
    capture->ClearTransparentPercent("cake");
    EXPECT_FLOAT_EQ(capture->CaculateTransparentPercent("cake"), 1) << "a cleared key starts again";
}

}  // namespace
