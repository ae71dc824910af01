// Every scene drawn offscreen at the window shapes of phones and tablets (4:3, 16:9, 19.5:9, 3:4):
// what a player must touch or read lies inside the screen. And one object template shown alone.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/flow/game_fixture.h"

#include "app/game_app.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/module.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

struct Shape {
    int width, height;
    const char* name;
};
const Shape kShapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {1560, 720, "19.5:9"}, {768, 1024, "3:4"}};

// A scene part that is off the screen, named for the failure message.
struct Outside {
    std::string what;
    Rect onScreen;
};

// The game's engine drawing offscreen at one window size, on the real scenes and templates.
class ShapeRun {
public:
    ShapeRun(const Shape& shape, const fs::path& dataDir) {
        app::AppOptions a;
        a.headless = true;
        a.dataDir = dataDir.string();
        a.width = shape.width;
        a.height = shape.height;
        m_engine = std::make_unique<Engine>(app::MakeEngineOptions(a));
        InstallEngineSystems(*m_engine);
    }
    Engine& E() { return *m_engine; }
    bool drawing() { return E().GetSystem<RenderSystem>()->device() != nullptr; }

private:
    std::unique_ptr<Engine> m_engine;
};

Rect ScreenBox(const Camera& camera, const std::vector<Vec3>& worldCorners) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& w : worldCorners) {
        Vec3 s = camera.WorldToScreenPoint(w);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

std::vector<Vec3> Corners(const Rect& r) {
    return {{r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}};
}

// A pixel of rounding; a decoration that only shows (a hint's ring, a bobbing picture) may reach
// a little past the edge, as long as what is touched or read stays inside.
constexpr float kRounding = 1;
constexpr float kDecorationSlack = 16;

bool Inside(const Rect& r, float slack = kRounding) {
    return r.xMin() >= -slack && r.yMin() >= -slack && r.xMax() <= static_cast<float>(Screen::width()) + slack &&
           r.yMax() <= static_cast<float>(Screen::height()) + slack;
}

// A part covering the whole designed width or height is a backdrop: it may reach past the screen.
bool Backdrop(const Rect& onScreen, const Camera& camera) {
    const float pixelsPerCanvasUnit = static_cast<float>(Screen::height()) / (camera.orthographicSize * 200);
    return onScreen.width >= 1024 * pixelsPerCanvasUnit - 1 || onScreen.height >= 768 * pixelsPerCanvasUnit - 1;
}

bool TakesTouches(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (Component* c : t->gameObject().components())
            if (dynamic_cast<IPointerDownHandler*>(c) || dynamic_cast<IPointerClickHandler*>(c) ||
                dynamic_cast<IBeginDragHandler*>(c) || dynamic_cast<IDragHandler*>(c))
                return true;
    return false;
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->name() + "/" + path;
    return path;
}

// The UI a player sees (drawn, not clipped away, not a stretched or design-sized backdrop), every
// touch target among it, every 2D collider and every sprite and mesh, where it lies off the screen.
std::vector<Outside> PartsOffScreen() {
    std::vector<Outside> out;
    for (Canvas* canvas : CanvasSystem::Current()->canvases()) {
        if (!canvas->drawsItself()) continue;
        Camera* camera = canvas->eventCamera();
        if (!camera) continue;
        for (const Canvas::Entry& e : canvas->drawOrder()) {
            Graphic* g = e.graphic.get();
            if (!g || e.groupAlpha * g->color().a <= 0.01f) continue;
            const auto* text = dynamic_cast<const Text*>(g);
            if (text && text->text().empty()) continue;
            RectTransform& rt = g->rectTransform();
            if (rt.anchorMin() != rt.anchorMax() && !text) continue;  // stretched over its parent
            auto c = rt.GetWorldCorners();
            Rect world = Rect::MinMax(std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                                      std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y}));
            if (e.clip) {
                float x0 = std::max(world.xMin(), e.clip->xMin()), y0 = std::max(world.yMin(), e.clip->yMin());
                float x1 = std::min(world.xMax(), e.clip->xMax()), y1 = std::min(world.yMax(), e.clip->yMax());
                if (x1 <= x0 || y1 <= y0) continue;  // masked away: on another page of a paged bar
                world = Rect::MinMax(x0, y0, x1, y1);
            }
            Rect box = ScreenBox(*camera, Corners(world));
            const bool touched = g->raycastTarget() && TakesTouches(g->gameObject());
            if (!touched && Backdrop(box, *camera)) continue;
            if (!Inside(box, touched || text ? kRounding : kDecorationSlack)) out.push_back({std::string(touched ? "touch target " : "") + PathOf(g->gameObject()), box});
        }
    }
    Camera* main = Camera::main().get();
    if (!main) return out;
    auto world = [&](const Bounds& b) {
        return Rect::MinMax(b.center.x - b.extents.x, b.center.y - b.extents.y, b.center.x + b.extents.x,
                            b.center.y + b.extents.y);
    };
    for (const Ref<Collider2D>& c : FindObjectsOfType<Collider2D>()) {
        Rect box = ScreenBox(*main, Corners(world(c->bounds())));
        if (!Inside(box)) out.push_back({"collider " + PathOf(c->gameObject()), box});
    }
    std::vector<Renderer*> pictures;
    for (const Ref<SpriteRenderer>& r : FindObjectsOfType<SpriteRenderer>()) pictures.push_back(r.get());
    for (const Ref<MeshRenderer>& r : FindObjectsOfType<MeshRenderer>()) pictures.push_back(r.get());
    for (Renderer* r : pictures) {
        Rect box = ScreenBox(*main, Corners(world(r->bounds())));
        if (!Backdrop(box, *main) && !Inside(box, kDecorationSlack)) out.push_back({"picture " + PathOf(r->gameObject()), box});
    }
    return out;
}

// The game fixture's registered classes, data folder and captured log; each case makes its own
// engine at its window size.
class WindowShapesTest : public flowtest::GameTest {
protected:
    // With GAME_TEST_SHOTS set to a folder, each drawn case leaves a screenshot there to look at.
    static void Keep(Engine& e, const std::string& name) {
        if (const char* dir = std::getenv("GAME_TEST_SHOTS")) SaveScreenshot(e, fs::path(dir) / (name + ".png"));
    }
};

std::vector<std::string> AllScenes() {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(fs::path(GAME_ASSETS_DIR) / "Scenes")) {
        std::string file = f.path().filename().string();
        const std::string suffix = ".scene.json";
        if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Game seconds a scene's intro takes beyond the first 150 frames before its buttons are all in,
// stepped in tenths of a second (drawing each 1/60 s would only make the test slow).
double LongerIntro(const std::string& scene) { return scene == "HomePage" ? 8 : 0; }

TEST_F(WindowShapesTest, EveryScenesTouchTargetsAndTextsLieInsideTheScreenAtEveryShape) {
    const std::vector<std::string> scenes = AllScenes();
    ASSERT_GE(scenes.size(), 6u);
    for (const Shape& shape : kShapes) {
        for (const std::string& scene : scenes) {
            SCOPED_TRACE(scene + " at " + shape.name);
            ShapeRun run(shape, dataDir());
            if (!run.drawing()) GTEST_SKIP() << "no OpenGL ES context on this machine";
            ASSERT_TRUE(engine::SceneManager::Of(run.E()).LoadNow(scene));
            run.E().StepFrames(150);  // what slides in has arrived; the launch has its overlay up
            for (double t = 0; t < LongerIntro(scene); t += 0.1) run.E().Step(0.1);
            ASSERT_EQ(Screen::width(), shape.width);
            ASSERT_EQ(Screen::height(), shape.height);
            Keep(run.E(), scene + "_" + std::to_string(shape.width) + "x" + std::to_string(shape.height));
            for (const Outside& o : PartsOffScreen())
                ADD_FAILURE() << o.what << " is off the screen: x " << o.onScreen.xMin() << ".." << o.onScreen.xMax()
                              << ", y " << o.onScreen.yMin() << ".." << o.onScreen.yMax();
        }
    }
}

TEST_F(WindowShapesTest, ATemplateIsShownOnItsOwnOrRefusedClearly) {
    ShapeRun run(kShapes[1], dataDir());
    if (!run.drawing()) GTEST_SKIP() << "no OpenGL ES context on this machine";
    ASSERT_TRUE(app::ShowTemplate(run.E(), "Prefabs/SamplePopUp"));
    run.E().StepSeconds(2);  // the popup opens
    Keep(run.E(), "template");
    Ref<GameObject> panel = GameObject::Find("Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->transform().root().name(), "Canvas") << "a UI template sits on a canvas";
    auto shot = std::make_shared<Texture2D>(Screen::width(), Screen::height());
    RenderTexture::SetActive(nullptr);
    run.E().GetSystem<RenderSystem>()->RenderAll();
    shot->ReadPixels({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 0, 0);
    const Color32 centre = shot->GetPixel32(Screen::width() / 2, Screen::height() / 2);
    const Color32 backdrop = Color32::From(Camera::main()->backgroundColor);
    EXPECT_FALSE(centre.r == backdrop.r && centre.g == backdrop.g && centre.b == backdrop.b) << "the panel is drawn";
    EXPECT_TRUE(PartsOffScreen().empty());

    EXPECT_FALSE(app::ShowTemplate(run.E(), "Prefabs/NoSuchPopUp"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "--template Prefabs/NoSuchPopUp"));
}

}  // namespace

namespace {

TEST(AppOptionsTest, SizeTakesAWidthAndAHeightInPixels) {
    std::string error;
    auto o = app::ParseOptions({"--size", "1560x720", "--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 1560);
    EXPECT_EQ(o->height, 720);
    for (const char* bad : {"1280", "0x720", "1280x", "x720", "-4x3", "1280x720x2", "99999x720"}) {
        error.clear();
        EXPECT_FALSE(app::ParseOptions({"--size", bad}, error)) << bad;
        EXPECT_NE(error.find("--size"), std::string::npos) << bad;
    }
}

TEST(AppOptionsTest, HeadlessDrawsOnlyTheFramesLookedAtUnlessEveryFrameIsAskedFor) {
    struct Case {
        std::vector<std::string> args;
        engine::GraphicsMode graphics;
        bool everyFrame;
    };
    for (const Case& c : {Case{{"--headless"}, engine::GraphicsMode::Offscreen, false},
                          Case{{"--headless", "--draw-every-frame"}, engine::GraphicsMode::Offscreen, true},
                          Case{{}, engine::GraphicsMode::Window, true}}) {
        std::string error;
        auto o = app::ParseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        engine::EngineOptions e = app::MakeEngineOptions(*o);
        EXPECT_EQ(e.graphics, c.graphics);
        EXPECT_EQ(e.drawEveryFrame, c.everyFrame) << c.args.size() << " arguments";
    }
}

}  // namespace
