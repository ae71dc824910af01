// Presses of the primary pointer on 2D colliders: "OnMouseDown" to the collider's object nearest
// the camera, "OnMouseUp" to that same object wherever the release is.
#include <string>
#include <vector>

#include "engine/data/bind.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "physics_test_util.h"

namespace {
using namespace engine;
using enginetest::AddBox;
using enginetest::Place;

class PressLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    static void Bind(ClassBinder<PressLog>& c) {
        c.operation("OnMouseDown", &PressLog::Down).operation("OnMouseUp", &PressLog::Up);
    }
    void Down() { log->push_back(name() + " down"); }
    void Up() { log->push_back(name() + " up"); }
};

class PointerEventsTest : public enginetest::EngineTest {
protected:
    PointerEventsTest() {
        Registry::Get().Register<PressLog, Component>();
        E();
        auto cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    // A 2 x 2 box at world (x, y, z) that records its presses.
    Ref<GameObject> Box(const std::string& name, Vec3 at) {
        auto go = Place(name, {at});
        AddBox(*go, {2, 2});
        go->AddComponent<PressLog>()->log = &presses;
        return go;
    }
    // Screen pixel of a world point on the 1024 x 768 design screen.
    static Vec2 Screen(float x, float y) { return {512 + 100 * x, 384 + 100 * y}; }
    void Play() {
        auto& in = InputInjector::Of(E());
        while (in.Pending()) E().Step();
        E().Step();
    }

    Ref<Camera> camera;
    std::vector<std::string> presses;
};

TEST_F(PointerEventsTest, ThePressGoesToTheNearestColliderAndItsReleaseFollowsIt) {
    Box("Back", {0, 0, 5});
    Box("Front", {0.5f, 0, -1});
    Box("Other", {4, 0, 0});
    auto& in = InputInjector::Of(E());
    in.Press(Screen(0.2f, 0));
    in.NextFrame();
    in.Release(Screen(4, 0));  // over another collider
    Play();
    EXPECT_EQ(presses, (std::vector<std::string>{"Front down", "Front up"}));

    presses.clear();
    in.Press(Screen(-0.8f, 0));  // the back box alone
    in.NextFrame();
    in.Release(Screen(9, 3));  // over nothing
    in.NextFrame();
    in.Tap(Screen(-3, -3));  // a press on nothing tells nobody
    Play();
    EXPECT_EQ(presses, (std::vector<std::string>{"Back down", "Back up"}));
}

TEST_F(PointerEventsTest, LayersTheCameraDoesNotDrawAndIgnoreRaycastAreNotPressed) {
    auto hidden = Box("Hidden", {0, 0, -2});
    hidden->SetLayer(9);
    auto ignored = Box("Ignored", {0, 0, -1});
    ignored->SetLayer(2);
    Box("Seen", {0, 0, 0});
    camera->cullingMask = ~(1 << 9);
    InputInjector::Of(E()).Tap(Screen(0, 0));
    Play();
    EXPECT_EQ(presses, (std::vector<std::string>{"Seen down", "Seen up"}));
}

TEST_F(PointerEventsTest, AReleaseAfterThePressedObjectIsGoneTellsNobody) {
    auto box = Box("Box", {0, 0, 0});
    auto& in = InputInjector::Of(E());
    in.Press(Screen(0, 0));
    Play();
    Destroy(box.get());
    in.Release(Screen(0, 0));
    Play();
    EXPECT_EQ(presses, (std::vector<std::string>{"Box down"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
