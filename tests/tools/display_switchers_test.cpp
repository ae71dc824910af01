// Display switchers, chat bubbles and the root scale.
#include "tests/tools/drag_fixture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tools/display_game_objects.h"
#include "tools/display_sprite_frames.h"
#include "tools/new_message_box.h"
#include "tools/root_scale.h"

namespace dragtest {
namespace {

using engine::GameObject;

// These tests check three kinds of display tool on a live scene: switchers that show one child or
// one sprite by index, a chat bubble that pops in, and a component that corrects an object's world
// scale. Each test builds its small hierarchy, steps the engine by frames or seconds, and then
// reads transforms, active flags and sprites. The two helpers differ in timing: Objects() has
// already run a frame when it returns, while Frames5() leaves the first frame to the caller.
// Writing an index field takes effect only when a frame runs, so the checks after such a write
// step the engine first.
class DisplaySwitchersTest : public DragTest {
protected:
    // A switcher over children "A", "B", "C", "B" of which only the third is active.
    Ref<DisplayGameObjects> Objects() {
        auto go = GameObject::Create("Picker");
        const char* names[] = {"A", "B", "C", "B"};
        for (int i = 0; i < 4; ++i) {
            auto child = GameObject::Create(names[i]);
            child->transform().SetParent(&go->transform());
            child->SetActive(i == 2);
        }
        auto display = go->AddComponent<DisplayGameObjects>();
        // This frame lets the switcher start and take its index from the active child, so callers
        // find displayIndex at 2.
        Frames(1);
        return display;
    }
    static std::string Shown(const DisplayGameObjects& d) {
        std::string s;
        // One digit per child in sibling order, read from its own active flag: "0010" means that
        // only the third is on.
        for (auto* child : d.transform().children()) s += child->gameObject().activeSelf() ? "1" : "0";
        return s;
    }
    // A switcher over five sprites on a sprite renderer and an image.
    Ref<DisplaySpriteFrames> Frames5(int designerIndex) {
        auto go = GameObject::CreateUI("Frames");
        renderer = go->AddComponent<engine::SpriteRenderer>();
        image = go->AddComponent<engine::Image>();
        auto frames = go->AddComponent<DisplaySpriteFrames>();
        auto texture = std::make_shared<engine::Texture2D>(10, 10);
        // The five sprites share one texture and rectangle, so only their identity tells them
        // apart in the checks. The list is appended to, so a second call in the same test would
        // leave ten.
        for (int i = 0; i < 5; ++i) sprites.push_back(engine::Sprite::Create(texture, {0, 0, 10, 10}));
        frames->displaySpriteList = sprites;
        frames->displayIndex = designerIndex;
        return frames;
    }
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    Ref<engine::SpriteRenderer> renderer;
    Ref<engine::Image> image;
};

TEST_F(DisplaySwitchersTest, ShowsOneChildByIndexAndNoneOutsideTheChildren) {
    auto display = Objects();
    EXPECT_EQ(display->displayIndex, 2) << "the first active child at the start";
    EXPECT_EQ(Shown(*display), "0010");
    display->displayIndex = 1;
    EXPECT_EQ(Shown(*display), "0010") << "applied in the next frame";
    Frames(1);
    EXPECT_EQ(Shown(*display), "0100");
    // The children have indices 0 to 3, so -1 and 4 are the nearest values outside on either side.
    for (int outside : {-1, 4}) {
        display->displayIndex = outside;
        Frames(1);
        EXPECT_EQ(Shown(*display), "0000") << outside;
    }
    display->ChangeDisplayWithIndex(3);
    Frames(1);
    EXPECT_EQ(Shown(*display), "0001");
}

TEST_F(DisplaySwitchersTest, IndexInParentIsTheFirstSiblingOfThatName) {
    auto display = Objects();
    auto& last = display->transform().GetChild(3)->gameObject();
    // Child 3 and child 1 are both named "B". The search matches by name, so asking for child 3
    // gives 1.
    EXPECT_EQ(DisplayGameObjects::GetIndexInParent(last), 1) << "its earlier twin";
    EXPECT_EQ(DisplayGameObjects::GetIndexInParent(display->transform().GetChild(2)->gameObject()), 2);
    EXPECT_EQ(DisplayGameObjects::GetIndexInParent(display->gameObject()), 0) << "no parent";
}

TEST_F(DisplaySwitchersTest, SpriteFramesFollowTheIndexAndShowNothingOutsideTheList) {
    auto frames = Frames5(2);
    Frames(1);
    EXPECT_EQ(renderer->sprite(), sprites[2]) << "the designer's index after the start's first sprite";
    EXPECT_EQ(image->sprite(), sprites[2]);

    // Unlike a write to the field, the call acts at once: both sprites are gone before a frame
    // runs, and the index 7 is stored as -1.
    frames->changeDisplayWithIndex(7);
    EXPECT_FALSE(renderer->sprite());
    EXPECT_FALSE(image->sprite());
    EXPECT_EQ(frames->displayIndex, -1);
    Frames(2);
    EXPECT_FALSE(renderer->sprite());

    frames->changeDisplayWithIndex(4);
    // Two frames give the per-frame update a chance to undo the call.
    Frames(2);
    EXPECT_EQ(image->sprite(), sprites[4]) << "a direct call lasts";
    frames->displayIndex = 1;
    Frames(1);
    EXPECT_EQ(renderer->sprite(), sprites[1]);
}

TEST_F(DisplaySwitchersTest, ChatBubbleAndHeadIconPopIn) {
    auto box = GameObject::CreateUI("Message");
    box->transform().SetParent(&canvas->transform(), false);
    box->SetActive(false);
    auto head = GameObject::CreateUI("HeadIcon");
    head->transform().SetParent(&box->transform(), false);
    head->AddComponent<engine::Image>();
    auto bg = GameObject::CreateUI("TextBG");
    bg->transform().SetParent(&box->transform(), false);
    auto bubble = GameObject::CreateUI("Bubble");
    bubble->transform().SetParent(&bg->transform(), false);
    auto label = GameObject::CreateUI("Label");
    label->transform().SetParent(&bubble->transform(), false);
    label->AddComponent<engine::Text>();
    auto message = box->AddComponent<NewMessageBox>();
    // The box is activated only after its children and the component are in place. Neither
    // headIcon nor messageText is assigned here, so the component has to find both itself.
    box->SetActive(true);

    EXPECT_TRUE(message->headIcon);
    EXPECT_TRUE(message->messageText);
    EXPECT_EQ(bubble->transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(head->transform().localScale(), (Vec3{0, 0, 0}));
    // The pop-in grows from zero to full size and has to be finished within this half second.
    E().StepSeconds(0.51);
    EXPECT_NEAR(bubble->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(head->transform().localScale().y, 1, 1e-4);
}

TEST_F(DisplaySwitchersTest, RootScaleGivesTheDesignedScaleInTheWorld) {
    auto parent = GameObject::Create("Parent");
    parent->transform().SetLocalScale({2, 3, 1});
    parent->transform().SetPosition({1, 1, 0});
    auto child = GameObject::Create("Child");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0.5f, 0, 0});
    child->transform().SetLocalScale({0.5f, 0.5f, 1});
    child->AddComponent<RootScale>();
    Frames(1);
    // Without the component the world scale would be the product with the parent's, (1, 1.5). To
    // come out at 0.5 on both axes, the local scale has to end near (0.25, 0.167).
    Vec3 world = child->transform().lossyScale();
    EXPECT_NEAR(world.x, 0.5f, 1e-5);
    EXPECT_NEAR(world.y, 0.5f, 1e-5);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    // The parent stands at x = 1 with scale 2, so the local 0.5 lies at 1 + 2 * 0.5 = 2, and
    // correcting the scale must not shift it.
    EXPECT_NEAR(child->transform().position().x, 2, 1e-5) << "its world place stays";
}

}  // namespace
}  // namespace dragtest
