// Screen, viewport and world points through orthographic cameras (no drawing needed).
#include "tests/engine/test_fixture.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace enginetest {
namespace {

using engine::Vec3;

// Checks how orthographic cameras convert between screen, viewport and world points, and which
// camera counts as the main one. Make places a tagged camera with a given half height, and
// ExpectNear compares the converted points within a small tolerance. The tests call E() before
// they set the screen size or create objects.
class CameraTest : public EngineTest {
protected:
    engine::Ref<engine::Camera> Make(const char* tag, Vec3 pos, float size) {
        auto go = engine::GameObject::Create("cam");
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        auto cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        return cam;
    }
};

void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(CameraTest, DesignScreenShowsOneHundredPixelsPerUnit) {
    E();
    auto cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.84f);  // a new camera fits the design screen
    EXPECT_EQ(cam->pixelWidth(), 1024);
    EXPECT_EQ(cam->pixelHeight(), 768);
    struct Case {
        Vec3 screen, world;
    };
    // The z of a screen point is its distance in front of the camera: from z -10, a distance of 10
    // lands on 0 and 5 on -5. Pixel (612, 334) lies 100 right of and 50 below the centre (512,
    // 384), hence (1, -0.5).
    for (Case c : std::vector<Case>{{{512, 384, 10}, {0, 0, 0}},
                                    {{0, 0, 10}, {-5.12f, -3.84f, 0}},
                                    {{1024, 768, 5}, {5.12f, 3.84f, -5}},
                                    {{612, 334, 10}, {1, -0.5f, 0}}}) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    }
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {5.12f, 3.84f, 0});
}

TEST_F(CameraTest, EdgesFollowTheCameraPositionAndScreenShape) {
    E();
    engine::Screen::SetSize(2000, 1000);
    auto cam = Make("MainCamera", {3, 0, -10}, 5);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // Half height 5 times aspect 2 gives half width 10, so around x = 3 the edges are 13 and -7.
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {13, 5, 0});
    ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {-7, -5, 0});
    // A camera turned a quarter about z sees its right edge upward.
    cam->transform().SetEulerAngles({0, 0, 90});
    ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {3, 10, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
    E();
    // Made first and enabled, so it would win if the tag were ignored.
    Make("Untagged", {}, 5);
    auto first = Make("MainCamera", {}, 5);
    auto second = Make("MainCamera", {}, 5);
    EXPECT_EQ(engine::Camera::main(), first);
    EXPECT_EQ(engine::Camera::allCameras().size(), 3u);
    first->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), second);
    // Immediate, so the object is gone by the next line. With first still disabled, only the
    // untagged camera is left and main is empty.
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_FALSE(engine::Camera::main());
    first->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), first);
}

}  // namespace
}  // namespace enginetest
