// The sprite tool test scene from the real designer data, played by injected drags as a child would:
// the bee brings every bud to bloom, the sponge soaps the puppy and the shower that then comes
// rinses it, the crayon colours the sun; each area's bar fills and its done label shows. On a 4:3
// tablet and on 16:9 and 19.5:9 phones every title, bar, label, area and tool is on the screen and
// nothing a player reads lies over another.
#include "tests/flow/game_fixture.h"

#include <algorithm>

#include "app/samples.h"
#include "core/audio_manager.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_util.h"
#include "tools/sprite_drag.h"

namespace flowtest {
namespace {
using namespace engine;

// Plays the scene's tools by queued pointer input and checks what comes of it, then measures the
// same scene at several screen sizes. Each test calls Load first, which sizes the screen, loads
// the scene and fills the board reference that later checks read. The drag helpers turn world
// points into screen points and only queue them; the scene does not move until Play steps the
// engine through the queue. A position read while queueing is therefore still the old one. The
// layout fixture builds on this one and reduces sprites and UI rects to pixel boxes that can be
// compared.
class SpriteToolTestScene : public GameTest {
protected:
    // The size is set before the scene loads, so the scene starts at that size, and one frame runs
    // before the board is looked up.
    void Load(Vec2 screen = {1024, 768}) {
        E();
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("SpriteToolTest"));
        E().Step();
        board = GameObject::Find("Board")->GetComponent<app::SampleSpriteToolBoard>();
        ASSERT_TRUE(board);
    }
    InputInjector& in() { return InputInjector::Of(E()); }
    // Steps until the queued input is used up, then `extra` frames more for whatever follows the
    // last event.
    void Play(int extra = 0) {
        while (in().Pending()) E().Step();
        E().StepFrames(extra);
    }
    static Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    static Vec3 At(const std::string& name) { return GameObject::Find(name)->transform().position(); }
    void Walk(Vec3 from, Vec3 to, int frames) {
        // Counting from 1 to `frames` leaves out the start, where the pointer already is, and
        // makes the last move land exactly on `to`: with 8 frames the fractions run 1/8, 2/8 up to
        // 8/8.
        for (int i = 1; i <= frames; ++i) {
            in().Move(ScreenOf(Vec3::LerpUnclamped(from, to, static_cast<float>(i) / frames)));
            in().NextFrame();
        }
    }
    // Small moves about the point, so that the dragged tool catches up.
    void Hold(Vec3 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The offset is added after the conversion, so it is one screen pixel: even steps are
            // on the point, odd steps one pixel to its right.
            in().Move(ScreenOf(at) + Vec2{i % 2 ? 1.0f : 0.0f, 0});
            in().NextFrame();
        }
    }
    // Picks the tool up at its centre and takes it through the points (`frames` steps to each,
    // then a short hold), then lets go and waits for it to go home.
    void DragThrough(const std::string& tool, const std::vector<Vec3>& points, int frames = 8, int hold = 4) {
        // Read before anything is queued, so it is the tool's resting place. From here on `at`
        // follows the pointer, not the tool, which may lag behind or be held back.
        Vec3 at = At(tool);
        in().Press(ScreenOf(at));
        in().NextFrame();
        in().Move(ScreenOf(at));
        in().NextFrame();
        for (const Vec3& p : points) {
            Walk(at, p, frames);
            Hold(p, hold);
            at = p;
        }
        in().Release(ScreenOf(at));
        // The whole drag runs here; the 40 extra frames are the tool's time to get home before the
        // caller checks it.
        Play(40);
    }
    // Rows of world points over the check points of a local area, every second row backwards.
    static std::vector<Vec3> Rows(const Transform& space, const std::vector<Vec2>& points, Vec3 shift = {}) {
        // The distinct heights among the points; two that differ by less than 0.001 count as one
        // row.
        std::vector<float> ys;
        for (Vec2 p : points)
            if (std::none_of(ys.begin(), ys.end(), [&](float y) { return std::abs(y - p.y) < 1e-3f; })) ys.push_back(p.y);
        std::sort(ys.begin(), ys.end());
        std::vector<Vec3> path;
        for (size_t row = 0; row < ys.size(); ++row) {
            std::vector<Vec2> line;
            for (Vec2 p : points)
                if (std::abs(p.y - ys[row]) < 1e-3f) line.push_back(p);
            // Turning every second row round keeps the path short between rows. The points (0,0),
            // (1,0), (0,1), (1,1) come out as (0,0), (1,0), (1,1), (0,1).
            std::sort(line.begin(), line.end(), [&](Vec2 a, Vec2 b) { return row % 2 ? a.x > b.x : a.x < b.x; });
            // The shift is added after the transform, so it is in world units and is not scaled or
            // turned with the area.
            for (Vec2 p : line) path.push_back(space.TransformPoint({p.x, p.y, 0}) + shift);
        }
        return path;
    }
    // False covers both a hidden object, by itself or through a parent, and a name that is not
    // found.
    static bool Active(const std::string& name) {
        auto go = GameObject::FindIncludingInactive(name);
        return go && go->activeInHierarchy();
    }
    static bool ArrowShown(const std::string& bud) {
        Transform* arrow = GameObject::Find(bud)->transform().Find("Arrow");
        return arrow && arrow->gameObject().activeInHierarchy();
    }
    // A track the audio manager does not have counts as silent.
    static bool Playing(const std::string& path) {
        auto track = AudioManager::Instance().GetMusicByPath(path);
        return track && track->isPlaying();
    }

    Ref<app::SampleSpriteToolBoard> board;
};

TEST_F(SpriteToolTestScene, TheBeeBringsEveryBudToBloomWhileTheGardenBarFills) {
    Load();
    auto bar = board->gardenBar;
    const auto bloom = board->bloomSprite;
    // Dropped on nothing first, then carried far off: it stays in its garden.
    DragThrough("Bee", {{-3.4f, 0.9f, 0}, {3, 0.9f, 0}}, 20, 40);
    EXPECT_FALSE(Playing("Sounds/bee_buzz"));
    EXPECT_NEAR(At("Bee").x, -3.4f, 1e-3f) << "home again";
    int visited = 0;
    for (const char* bud : {"Bud1", "Bud2", "Bud3"}) {
        SCOPED_TRACE(bud);
        Vec3 p = At(bud);
        in().Press(ScreenOf(At("Bee")));
        in().NextFrame();
        in().Move(ScreenOf(At("Bee")));
        in().NextFrame();
        // No frame has run since the press was queued, so this still reads the bee's home, the
        // point where the pointer went down.
        Walk(At("Bee"), p, 20);
        Hold(p, 40);
        // The release is not queued yet, so the checks below see the bee in mid-drag, with the
        // pointer still down.
        Play();
        EXPECT_TRUE(ArrowShown(bud)) << "the buds' arrows show while the bee flies";
        // While carried, the bee may not pass x = -1.9; the 0.001 is for float rounding.
        EXPECT_LE(GameObject::Find("Bee")->transform().position().x, -1.9f + 1e-3f);
        EXPECT_TRUE(Playing("Sounds/bee_buzz"));
        in().Release(ScreenOf(p));
        Play(40);
        ++visited;
        EXPECT_EQ(GameObject::Find(bud)->GetComponent<SpriteRenderer>()->sprite(), bloom);
        EXPECT_FALSE(ArrowShown(bud));
        // Progress is read by key only after the first two visits, as 1/3 and 2/3. The third fills
        // the bar, which then retires the key, so that end is checked after the loop.
        if (visited < 3) {
            EXPECT_NEAR(bar->GetProgress("Garden"), visited / 3.0f, 1e-4f);
            EXPECT_FALSE(Active("GardenDone"));
        }
    }
    E().StepSeconds(1);
    EXPECT_TRUE(Active("GardenDone"));
    EXPECT_TRUE(bar->completedProgressDic.contains("Garden")) << "the full bar retires its key";
    EXPECT_FALSE(bar->background->gameObject().activeSelf());
    EXPECT_EQ(board->bee->targetCount(), 0);
}

TEST_F(SpriteToolTestScene, TheSpongeSoapsThePuppyThenTheShowerComesToRinseIt) {
    Load();
    EXPECT_FALSE(Active("Shower")) << "no shower before there is soap";
    auto sponge = board->sponge;
    auto bar = board->bathBar;
    // A fixed seed makes the sponge's random draws the same on every run; it must be set before
    // the drag uses them.
    sponge->random().Seed(5);
    // Worked out once in the foam container's space and used for both tools, so the shower passes
    // over the same rows the sponge rubbed.
    const auto rubbing = Rows(*sponge->foamAddContainer, sponge->foamZonePoints);
    DragThrough("Sponge", rubbing);
    EXPECT_TRUE(sponge->m_isOver);
    EXPECT_GE(sponge->foamCount(), 19);
    EXPECT_FALSE(Playing("Sounds/sponge_rubbing"));
    // The label, the shower and the bar's change to its next key are given a second after the
    // sponge is done.
    E().StepSeconds(1);
    EXPECT_TRUE(Active("SoapyLabel"));
    EXPECT_TRUE(Active("Shower"));
    EXPECT_TRUE(bar->completedProgressDic.contains("Foam"));
    EXPECT_EQ(bar->m_currentProgressKey, "Rinse") << "the bar comes back for the rinse";
    EXPECT_TRUE(bar->background->gameObject().activeSelf());

    // This drag needs the shower to be active already, as its start is looked up by name.
    DragThrough("Shower", rubbing);
    E().StepSeconds(1);
    EXPECT_EQ(sponge->foamCount(), 0);
    EXPECT_TRUE(Active("CleanLabel"));
    EXPECT_FALSE(Active("SoapyLabel"));
    EXPECT_TRUE(bar->completedProgressDic.contains("Rinse"));
    EXPECT_NEAR(At("Shower").x, 0.75f, 1e-3f) << "home, and done";
    EXPECT_FALSE(GameObject::Find("Shower")->GetComponent<Collider2D>());
    // The count above is the sponge's own figure; this checks that the foam objects are gone from
    // the container too.
    EXPECT_EQ(sponge->foamAddContainer->childCount(), 0);
}

TEST_F(SpriteToolTestScene, TheCrayonColoursTheSunWithItsTip) {
    Load();
    auto canvas = GameObject::Find("SunCanvas");
    auto meter = canvas->GetComponent<PaintCompleteChecker>();
    ASSERT_TRUE(meter);
    // The tip's offset from the crayon's centre, measured at rest. Rows adds its negative to each
    // check point, so the centre goes to point - tip and the tip itself to (point - tip) + tip,
    // the point.
    const Vec3 tip = At("Crayon/Tip") - At("Crayon");
    // The pointer goes below the strokes by the tip's height, so the finger hides no colour.
    DragThrough("Crayon", Rows(canvas->transform(), meter->checkData->checkPoints, Vec3{} - tip), 6, 2);
    // Painting is judged by the share reached, so a few missed check points do not fail the test.
    EXPECT_GE(meter->Progress(), 0.9f);
    E().StepSeconds(1);
    EXPECT_TRUE(Active("PaintDone"));
    EXPECT_TRUE(board->paintBar->completedProgressDic.contains("Paint"));
    EXPECT_FALSE(Playing("Sounds/crayon_scribble"));
}

// An upright box in screen pixels, with half a pixel of tolerance in both tests.
struct ScreenBox {
    std::string name;
    Vec2 min, max;
    bool Inside(Vec2 screen) const { return min.x >= -0.5f && min.y >= -0.5f && max.x <= screen.x + 0.5f && max.y <= screen.y + 0.5f; }
    bool Overlaps(const ScreenBox& o) const {
        // Boxes that touch or share up to half a pixel do not overlap: one ending at x = 100 and
        // one starting at 99.5 pass, while a start at 99.4 counts if their heights meet as well.
        return min.x < o.max.x - 0.5f && o.min.x < max.x - 0.5f && min.y < o.max.y - 0.5f && o.min.y < max.y - 0.5f;
    }
};

class SpriteToolTestLayout : public SpriteToolTestScene, public ::testing::WithParamInterface<Vec2> {
protected:
    // Takes any two opposite corners in either order, since the smaller and larger values are
    // sorted out after the conversion to pixels.
    static ScreenBox Box(const std::string& name, Vec3 a, Vec3 b) {
        Vec2 p = ScreenOf(a), q = ScreenOf(b);
        return {name, {std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
    }
    static ScreenBox Of(const SpriteRenderer& r) {
        Bounds b = r.bounds();
        return Box(r.gameObject().name(), b.min(), b.max());
    }
    static ScreenBox Of(const RectTransform& r) {
        auto corners = r.GetWorldCorners();
        // Corners 0 and 2 are diagonal opposites, which is enough for a rect that is not rotated.
        return Box(r.name(), corners[0], corners[2]);
    }
};

TEST_P(SpriteToolTestLayout, EverythingIsOnScreenAndNothingToReadLiesOverAnother) {
    Load(GetParam());
    // The shower and the done labels start hidden. They are switched on by hand so that the
    // fullest state of the screen is measured without playing the games.
    GameObject::FindIncludingInactive("Shower")->SetActive(true);
    for (const char* label : {"GardenDone", "SoapyLabel", "PaintDone"}) GameObject::FindIncludingInactive(label)->SetActive(true);
    E().StepFrames(20);  // the bars have popped in
    // Brings the UI layout up to date after the labels were switched on, before any rect is read.
    Canvas::ForceUpdateCanvases();

    std::vector<ScreenBox> areas, tools, reading;
    for (const char* name : {"Garden", "Bath", "Easel"}) areas.push_back(Of(*GameObject::Find(name)->GetComponent<SpriteRenderer>()));
    for (const char* name : {"Bee", "Sponge", "Shower", "Crayon"})
        tools.push_back(Of(*GameObject::Find(name)->GetComponent<SpriteRenderer>()));
    for (const char* name : {"GardenTitle", "BathTitle", "PaintTitle", "GardenProgress/Frame", "BathProgress/Frame",
                             "PaintProgress/Frame", "GardenDone", "SoapyLabel", "PaintDone"})
        reading.push_back(Of(*GameObject::Find(std::string("Canvas/") + name)->transform().AsRect()));
    for (const auto* list : {&areas, &tools, &reading})
        for (const ScreenBox& b : *list) EXPECT_TRUE(b.Inside(GetParam())) << b.name << " is off the screen";
    // The shorter side counts, so a long thin tool cannot pass on its length alone.
    for (const ScreenBox& t : tools) EXPECT_GE(std::min(t.max.x - t.min.x, t.max.y - t.min.y), 55) << t.name << " is too small";
    // Starting j at i + 1 compares each pair once and never a box with itself. Tools are not
    // compared with areas, so a tool may rest on its area.
    for (size_t i = 0; i < reading.size(); ++i) {
        for (size_t j = i + 1; j < reading.size(); ++j)
            EXPECT_FALSE(reading[i].Overlaps(reading[j])) << reading[i].name << " overlaps " << reading[j].name;
        for (const auto* list : {&areas, &tools})
            for (const ScreenBox& b : *list)
                EXPECT_FALSE(reading[i].Overlaps(b)) << reading[i].name << " lies over " << b.name;
    }
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].Overlaps(areas[j]));
}

// The layout test runs once for each size and gets it through GetParam; 1560 / 720 equals 19.5 /
// 9.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, SpriteToolTestLayout,
                         ::testing::Values(Vec2{1024, 768}, Vec2{1280, 720}, Vec2{1560, 720}));

}  // namespace
}  // namespace flowtest
