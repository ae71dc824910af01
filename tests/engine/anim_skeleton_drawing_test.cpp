// Skeletons drawn through a camera: attachments at their bones' pose, following an animation, cut
// from their pictures by pixel regions, tinted by slot colours, and sorted against sprites.
#include "tests/engine/render_fixture.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/time.h"
#include "engine/data/serialize.h"

namespace enginetest {
namespace {

using engine::Color32;

// Black is what the tests expect at pixels where nothing was drawn.
const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

// "body" shows the picture's top-left quarter, one unit square at the object; "hand" its
// bottom-right quarter, 0.4 units wide, 1.5 units out along the arm, tinted yellow by its slot.
// "swing" turns the arm by 90 degrees over 1 s.
const char* kPuppet = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "q0" },
             { "name": "hand", "bone": "arm", "attachment": "hand", "color": "#FFFF00FF" } ],
  "skins": [ { "name": "default", "attachments": [
    { "slot": "body", "name": "q0", "texture": "Puppet/parts", "region": [0, 0, 50, 50], "width": 100, "height": 100 },
    { "slot": "body", "name": "q1", "texture": "Puppet/parts", "region": [50, 0, 50, 50], "width": 100, "height": 100 },
    { "slot": "body", "name": "q2", "texture": "Puppet/parts", "region": [0, 50, 50, 50], "width": 100, "height": 100 },
    { "slot": "body", "name": "whole", "texture": "Puppet/parts", "width": 100, "height": 100 },
    { "slot": "body", "name": "ghost", "texture": "Puppet/none", "width": 100, "height": 100 },
    { "slot": "hand", "name": "hand", "texture": "Puppet/parts", "region": [50, 50, 50, 50],
      "width": 40, "height": 40, "x": 150 } ] } ],
  "animations": [ { "name": "swing",
    "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } } ] })";

class SkeletonDrawTest : public RenderTest {
protected:
    SkeletonDrawTest() {
        // Quarters, as seen: top-left red, top-right green, bottom-left blue, bottom-right white.
        auto parts = std::make_shared<engine::Texture2D>(100, 100);
        std::vector<Color32> px(100 * 100);
        // Pixel rows count from the bottom, so y >= 50 is the upper half. The regions in the
        // skeleton file count from the top, so [0, 0, 50, 50] is the red quarter and not the blue
        // one.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) px[y * 100 + x] = y >= 50 ? (x < 50 ? kRed : kGreen) : (x < 50 ? kBlue : kWhite);
        parts->SetPixels32(px);
        // The files are written in the constructor, so they exist before SetUp instantiates the
        // template.
        WriteFile("Resources/Puppet/parts.png", parts->EncodeToPNG());
        WriteFile("Resources/Puppet/puppet.skeleton.json", kPuppet);
        WriteFile("Resources/Puppet/Puppet.template.json", R"({ "root": { "name": "Puppet", "components": [
            { "type": "SkeletonAnimation", "skeletonData": "Puppet/puppet", "sortingOrder": 2 } ] } })");
    }
    void SetUp() override {
        RenderTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked here before the camera and the puppet are made.
        if (IsSkipped()) return;
        MakeCamera();
        auto go = engine::InstantiateTemplate("Puppet/Puppet");
        ASSERT_TRUE(go);
        puppet = go->GetComponent<engine::SkeletonAnimation>();
        ASSERT_TRUE(puppet && puppet->valid());
    }
    // Screen pixel of a world point for the camera of MakeCamera().
    static Color32 At(const std::shared_ptr<engine::Texture2D>& shot, float x, float y) {
        // World (0, 0) is pixel (512, 384), and one unit is 100 pixels with y pointing up: the
        // point (-1, 0) is read at (412, 384).
        return shot->GetPixel32(static_cast<int>(512 + x * 100), static_cast<int>(384 + y * 100));
    }
    engine::Ref<engine::SkeletonAnimation> puppet;
};

TEST_F(SkeletonDrawTest, AttachmentsFollowTheirBonesThroughAnAnimation) {
    // Moved left by one unit, so the hand, 1.5 units out, is at x = 0.5. This also shows that the
    // drawing follows the object's transform.
    puppet->transform().SetPosition({-1, 0, 0});
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(At(shot, -1, 0), kRed)) << "body at the object";
    // The hand's quarter of the picture is white, so multiplying by the slot's yellow gives plain
    // yellow.
    EXPECT_TRUE(Near(At(shot, 0.5f, 0), kYellow)) << "hand 1.5 units out along the arm, slot colour applied";
    // The hand reaches 0.2 units above its centre, so 0.25 is just outside it.
    EXPECT_TRUE(Near(At(shot, 0.5f, 0.25f), kBlack)) << "hand is 0.4 units high";

    puppet->state()->SetAnimation(0, "swing", false);
    struct Step {
        int frames;
        float x, y;  // where the hand is then
    };
    // Frames are counted from the previous step. After 30 the arm is at 45 degrees and the hand is
    // 1.5 * cos 45 = 1.0607 to the right and as far up; after 60 it is at 90 degrees, straight
    // above the object.
    for (Step s : std::vector<Step>{{30, -1 + 1.0607f, 1.0607f}, {30, -1, 1.5f}}) {
        E().StepFrames(s.frames);
        shot = DrawScreen();
        EXPECT_TRUE(Near(At(shot, s.x, s.y), kYellow)) << "hand after " << engine::Time::frameCount() << " frames";
    }
    // Fails if the hand were still drawn at its starting pose as well.
    EXPECT_TRUE(Near(At(shot, 0.5f, 0), kBlack)) << "nothing left where the hand started";
    EXPECT_TRUE(Near(At(shot, -1, 0), kRed)) << "the body stays";
}

TEST_F(SkeletonDrawTest, RegionsCutThePictureCountingFromTheTop) {
    struct Case {
        const char* attachment;
        engine::Vec2 at;
        Color32 want;
    };
    // The quarters are sampled at their centre, as each fills the whole body. "whole" shows the
    // full picture on one unit, so a quarter's centre is 0.25 off in each direction.
    for (const Case& c : std::vector<Case>{{"q0", {0, 0}, kRed},
                                           {"q1", {0, 0}, kGreen},
                                           {"q2", {0, 0}, kBlue},
                                           {"whole", {-0.25f, 0.25f}, kRed},
                                           {"whole", {0.25f, -0.25f}, kWhite}}) {
        ASSERT_TRUE(puppet->skeleton()->SetAttachment("body", c.attachment));
        EXPECT_TRUE(Near(At(DrawScreen(), c.at.x, c.at.y), c.want)) << c.attachment;
    }
}

TEST_F(SkeletonDrawTest, MissingPictureIsLoggedOnceAndTheRestStillDraws) {
    // The attachment itself exists in the skin, so setting it succeeds; what is absent is its
    // picture file.
    ASSERT_TRUE(puppet->skeleton()->SetAttachment("body", "ghost"));
    // Drawn twice on purpose: an error repeated on each draw would make the count below 2.
    DrawScreen();
    auto shot = DrawScreen();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Puppet/none"));
    EXPECT_TRUE(Near(At(shot, 0, 0), kBlack));
    // The puppet stands at the origin in this test, so the hand is at its full 1.5 units.
    EXPECT_TRUE(Near(At(shot, 1.5f, 0), kYellow));
}

TEST_F(SkeletonDrawTest, SortsAgainstSpritesByLayerOrder) {
    auto sprite = MakeSprite(Solid(100, 100, kWhite), {0, 0, 0}, {0, 0, 1, 1});
    // Order 1 lies between the two skeleton orders tried below, 2 in front of the sprite and 0
    // behind it. The blue sprite and the red body both cover the centre pixel, so its colour tells
    // which one is on top.
    sprite->SetSortingOrder(1);
    EXPECT_EQ(puppet->sortingOrder(), 2);  // from the data file
    for (auto [order, want] : std::vector<std::pair<int, Color32>>{{2, kRed}, {0, kBlue}}) {
        puppet->SetSortingOrder(order);
        EXPECT_TRUE(Near(DrawScreen()->GetPixel32(512, 384), want)) << "skeleton order " << order;
    }
    puppet->gameObject().SetActive(false);
    EXPECT_TRUE(Near(DrawScreen()->GetPixel32(512, 384), kBlue)) << "an inactive skeleton draws nothing";
}

}  // namespace
}  // namespace enginetest
