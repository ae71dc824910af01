// Buttons, toggles in groups, scroll views, the canvas's place in the world, screen/world/local
// conversions, UI built from data files, and the UI tween shortcuts.
#include "tests/engine/ui_fixture.h"

#include "engine/app/application.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tween.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Drives UI controls on a live canvas and checks what they do to state, layout and callbacks. The
// tests build a small tree under the canvas, step frames so layout and input handling run, feed in
// pointer input and then compare positions, flags and recorded callbacks. Nearly every expected
// number comes from the fixture's scale, where one canvas unit is one pixel and a hundredth of a
// world unit. Checks that depend on layout or input need frames stepped first, while direct
// setters are sometimes checked with no frame in between. This helper compares vectors per axis,
// so a failure shows which coordinate is off.
void ExpectNear3(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(UiTest, CanvasSitsAtThePlaneDistanceWithOneCanvasUnitAHundredthOfAWorldUnit) {
    auto& root = Root();
    Frames();
    ExpectNear3(root.position(), {0, 0, 0});
    // The tolerance is tightened because the default of 1e-3 is a tenth of the expected 0.01.
    ExpectNear3(root.lossyScale(), {0.01f, 0.01f, 0.01f}, 1e-6f);
    EXPECT_EQ(root.rect().size(), (Vec2{1024, 768}));
    auto& r = Rect("r", {100, -50}, {10, 10});
    ExpectNear3(r.position(), {1, -0.5f, 0});

    // The camera moves: the canvas follows at its distance.
    camera->transform().SetPosition({3, 1, -20});
    // Camera z -20 plus distance 5 puts the plane at z -15. The child keeps its offset of (1,
    // -0.5) from the camera's new x and y, 3 and 1, which gives (4, 0.5).
    canvas->planeDistance = 5;
    Frames();
    ExpectNear3(r.position(), {4, 0.5f, -15});

    // A larger screen matched by width keeps 1024 canvas units across.
    engine::Screen::SetSize(2048, 1536);
    // 2048 / 1024 gives a scale factor of 2. Because the canvas still measures 1024 units across,
    // the child's world position must not change with the resolution.
    Frames();
    EXPECT_NEAR(canvas->scaleFactor(), 2, 1e-5f);
    EXPECT_NEAR(root.rect().width, 1024, 1e-3f);
    ExpectNear3(r.position(), {4, 0.5f, -15});
}

TEST_F(UiTest, ScreenWorldAndLocalPointsAgreeAtTheDesignSize) {
    using U = engine::RectTransformUtility;
    auto& r = Rect("r", {200, 100}, {100, 50});
    // The pivot change leaves the anchored position alone, so the lower-left corner moves onto
    // (200, 100), where the centre was before.
    r.SetPivot({0, 0});  // the rectangle spans canvas (200, 100) to (300, 150)
    Frames();
    struct Case {
        Vec2 screen;
        Vec3 world;
        Vec2 local;
        bool inside;
    };
    // Local points are measured from the pivot at canvas (200, 100), so (250, 120) becomes (50,
    // 20). The last two cases lie outside the rectangle and must still convert, since the
    // conversion works on the rectangle's whole plane and only the containment test looks at the
    // edges.
    for (Case c : std::vector<Case>{{At(201, 101), {2.01f, 1.01f, 0}, {1, 1}, true},
                                    {At(250, 120), {2.5f, 1.2f, 0}, {50, 20}, true},
                                    {At(199, 100), {1.99f, 1, 0}, {-1, 0}, false},
                                    {At(0, 0), {0, 0, 0}, {-200, -100}, false}}) {
        auto world = U::ScreenPointToWorldPointInRectangle(r, c.screen, camera.get());
        // Stops the test here, because the result is dereferenced on the next line.
        ASSERT_TRUE(world);
        ExpectNear3(*world, c.world);
        auto local = U::ScreenPointToLocalPointInRectangle(r, c.screen, camera.get());
        ASSERT_TRUE(local);
        EXPECT_NEAR(local->x, c.local.x, 1e-2f);
        EXPECT_NEAR(local->y, c.local.y, 1e-2f);
        EXPECT_EQ(U::RectangleContainsScreenPoint(r, c.screen, camera.get()), c.inside);
        // The way back starts from the expected world point, not the computed one, so an error in
        // the forward conversion cannot cancel out here.
        Vec2 back = U::WorldToScreenPoint(camera.get(), c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    // This is the rectangle's centre, not its pivot: 200 + 50 and 100 + 25 give (250, 125),
    // whereas the pivot lies at (200, 100).
    Vec2 centre = U::ScreenPointOf(r);
    EXPECT_NEAR(centre.x, At(250, 125).x, 1e-2f);
    EXPECT_NEAR(centre.y, At(250, 125).y, 1e-2f);
}

TEST_F(UiTest, ButtonsClickWhenInteractable) {
    auto& rt = Img("button", {0, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    auto button = rt.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The frames are part of the tap: the count may only be read after the press and the release
    // have both been handled.
    auto tap = [&] {
        in().Tap(engine::RectTransformUtility::ScreenPointOf(rt));
        Frames(3);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(button->targetGraphic->tint().a, 1) << "disabled tint";
    button->SetInteractable(true);
    // The button itself is interactable again by now, so only the group on the canvas above it can
    // stop the next tap.
    auto group = Root().gameObject().AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1) << "a canvas group above forbids it";
    group->interactable = true;
    tap();
    // Exactly 2 also shows that the taps made while the button was blocked were not kept and
    // delivered later.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TogglesInAGroupKeepOneOn) {
    auto& bar = Rect("bar", {0, 0}, {600, 100});
    auto group = bar.gameObject().AddComponent<engine::ToggleGroup>();
    std::vector<Ref<engine::Toggle>> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The centres fall at x -200, 0 and 200, so the 100-wide toggles do not overlap and a tap
        // reaches just one.
        auto& rt = Img("t" + std::to_string(i), {-200.0f + 200 * i, 0}, {100, 100}, Color{1, 1, 1, 1}, &bar).rectTransform();
        // The mark covers the centre of the toggle, where taps land. Without raycasts it lets the
        // hit go to the toggle's own image.
        Img("mark", {0, 0}, {50, 50}, Color{0, 1, 0, 1}, &rt).SetRaycastTarget(false);
        auto t = rt.gameObject().AddComponent<engine::Toggle>();
        t->graphic = rt.Find("mark")->gameObject().GetComponent<engine::Graphic>();
        // Each toggle is off before it joins the group, so none claims to be the one that is on.
        // The listener is added after both calls and does not hear this setup.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone when the callback runs;
        // the list is captured by reference so that all toggles write to one sequence.
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Frames();
    EXPECT_TRUE(toggles[0]->isOn()) << "a group that forbids none on switches the first on";
    auto tap = [&](int i) {
        // Drops what was recorded earlier, such as the first toggle coming on, so the list holds
        // just this tap's changes.
        changes.clear();
        in().Tap(engine::RectTransformUtility::ScreenPointOf(*toggles[i]->transform().AsRect()));
        Frames(3);
    };
    tap(2);
    // The order matters: the toggle that was on reports off before the tapped one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->ActiveToggles()[0], toggles[2]);
    EXPECT_EQ(toggles[2]->graphic->tint().a, 1);
    EXPECT_EQ(toggles[0]->graphic->tint().a, 0) << "the mark of an off toggle is hidden";
    tap(2);
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
    group->allowSwitchOff = true;
    tap(2);
    EXPECT_FALSE(group->AnyTogglesOn());
    // Puts one toggle on again so that switching all off has something to do. The call must work
    // although the group forbids none on, and it must leave that flag as it was.
    toggles[1]->SetIsOn(true);
    group->allowSwitchOff = false;
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_FALSE(group->allowSwitchOff);
}

TEST_F(UiTest, ScrollViewFollowsADragThenKeepsWithinItsEdges) {
    auto& view = Img("view", {0, 0}, {200, 200}, Color{1, 1, 1, 1}).rectTransform();
    auto& content = Rect("content", {0, 0}, {200, 600}, &view);
    // With pivot and anchors at the top centre, the anchored y is the distance scrolled: 0 at the
    // top and 600 - 200 = 400 at the bottom.
    content.SetPivot({0.5f, 1});
    content.SetAnchorMin({0.5f, 1});
    content.SetAnchorMax({0.5f, 1});
    content.SetAnchoredPosition({0, 0});
    Img("item", {0, -50}, {180, 80}, Color{1, 0, 0, 1}, &content);
    auto scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = Ref<engine::RectTransform>(&content);
    scroll->horizontal = false;
    std::vector<Vec2> values;
    scroll->onValueChanged.AddListener([&](Vec2 v) { values.push_back(v); });
    Frames();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "at the top";

    // Drag up by 150 pixels in steps of 15: once the drag has begun (at the first step, past the
    // threshold) the content follows the pointer exactly.
    in().Drag({At(0, -50), At(0, 100)}, 10);
    Frames(11);
    // The first of the ten steps goes into starting the drag, so the content moves by the other
    // nine: 9 x 15 = 135.
    EXPECT_NEAR(content.anchoredPosition().y, 135, 0.5f);
    EXPECT_NEAR(content.anchoredPosition().x, 0, 1e-4f);
    // The normalized position runs from 1 at the top to 0 at the bottom over the 400 units of
    // travel, so this is about 0.66.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 135.0f / 400, 0.01f);
    EXPECT_FALSE(values.empty());
    Frames(121);
    float rest = content.anchoredPosition().y;
    // The content was at 135 while held and the pointer travelled 150 in all, so a value above 150
    // can only come from movement after the release.
    EXPECT_GT(rest, 150) << "inertia carries it on";
    EXPECT_LE(rest, 400.5f) << "never beyond the bottom edge for long";

    // Pulled past the top, it springs back once let go.
    scroll->SetVerticalNormalizedPosition(1);
    Frames();
    in().Drag({At(0, 0), At(0, -100)}, 5);
    Frames(7);
    // A negative y means that the content's top edge hangs below the top of the view.
    EXPECT_LT(content.anchoredPosition().y, 0) << "stretched beyond the edge while held";
    Frames(120);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 0.5f);

    // Clamped: never past the edge.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    // The same pull as the one that stretched the content above must now leave it at 0.
    in().Drag({At(0, 0), At(0, -100)}, 5);
    Frames(7);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    // No frame is stepped first, so the setter has to move the content at once.
    EXPECT_NEAR(content.anchoredPosition().y, 400, 1e-3f);
}

TEST_F(UiTest, APressKeptAcrossFramesReadsItsCameraAsNoneOnceTheCameraIsGone) {
    auto& view = Img("view", {0, 0}, {200, 200}, Color{1, 1, 1, 1}).rectTransform();
    auto& content = Rect("content", {0, 0}, {200, 600}, &view);
    auto scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = Ref<engine::RectTransform>(&content);
    Frames();
    in().Press(At(0, 0));
    // Forty pixels is well past the drag threshold, so a drag is under way when the camera goes
    // away.
    in().Move(At(0, 40));
    Frames(2);
    // Id -1 is the mouse. The same event data is read before and after the camera is destroyed.
    const engine::PointerEventData* data = engine::EventSystem::Current()->PointerData(-1);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->pressEventCamera(), camera.get());
    engine::Destroy(&camera->gameObject());
    EXPECT_EQ(data->pressEventCamera(), nullptr) << "destroyed: none at once";
    // The scroll view still reads the press's camera while the drag goes on, frames later.
    in().Move(At(0, 80));
    // Nothing is compared here: the drag, and then the release, must simply get through with no
    // camera to convert points with.
    Frames(3);
    in().Release();
    Frames();
}

TEST_F(UiTest, DataFilesBuildUiWithFieldsEventsAndReferences) {
    // The ids let one component name another with a leading "#". The toggle refers to a group on
    // its parent, and the button to an image on its sibling.
    WriteFile("Resources/UI/Bar.template.json", R"({"root": {
      "name": "Bar", "rect": {"sizeDelta": [300, 100]},
      "components": [
        {"type": "Image", "color": [0, 0, 1, 1]},
        {"type": "HorizontalLayoutGroup", "spacing": 5, "padding": {"left": 3}, "childAlignment": "MiddleLeft",
         "childForceExpandWidth": false},
        {"type": "ToggleGroup", "id": "group", "allowSwitchOff": true}
      ],
      "children": [
        {"name": "Fill", "rect": {"sizeDelta": [50, 50]}, "components": [
          {"type": "Image", "id": "fill", "fillAmount": 0.25},
          {"type": "Toggle", "group": "#group", "isOn": false, "graphic": "#fill"}]},
        {"name": "Go", "rect": {"sizeDelta": [50, 50]}, "components": [
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "#fill", "call": "SetNativeSize"}]}]},
        {"name": "Label", "rect": {"sizeDelta": [100, 40]}, "components": [
          {"type": "Text", "text": "Hi", "fontSize": 20, "alignment": "MiddleCenter", "horizontalOverflow": "Overflow"}]}
      ]}})");
    // The engine was already running when the file was written, so the resources have to be
    // scanned again before the template can be found by its path.
    engine::Resources::Of(E()).Rescan();
    auto bar = engine::InstantiateTemplate("UI/Bar", &Root());
    ASSERT_TRUE(bar);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
    auto fill = bar->transform().Find("Fill")->gameObject().GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    auto toggle = bar->transform().Find("Fill")->gameObject().GetComponent<engine::Toggle>();
    EXPECT_FALSE(toggle->isOn());
    // The reference must resolve to the very component on this instance's root.
    EXPECT_EQ(toggle->group(), bar->GetComponent<engine::ToggleGroup>());
    auto text = bar->transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "Hi");
    EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
    auto button = bar->transform().Find("Go")->gameObject().GetComponent<engine::Button>();
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 1u);
    // Layout runs during a frame, so the positions below are valid only after this step.
    Frames();
    // The row: 3 + 50 + 5 + 50 + 5 + 100 along x.
    auto* go = bar->transform().Find("Go")->AsRect();
    // The bar is 300 wide about its centre, so its left edge is at -150. Padding, the first child,
    // the spacing and half of this child lead to its centre at -67.
    EXPECT_NEAR(go->localPosition().x, -150 + 3 + 50 + 5 + 25, 0.01f);
}

TEST_F(UiTest, TweenShortcutsFadeFillAndTypeOnUiGraphics) {
    engine::Image& img = Img("img", {0, 0}, {10, 10}, Color{1, 1, 1, 1});
    img.SetType(engine::Image::Type::Filled);
    img.SetFillAmount(0);
    auto& rt = Rect("label", {0, 100}, {300, 40});
    auto text = rt.gameObject().AddComponent<engine::Text>();
    auto group = Root().gameObject().AddComponent<engine::CanvasGroup>();
    // Linear easing on all four tweens makes the values half way through equal to half of the
    // change.
    engine::tween::Fade(img, 0, 0.5f).SetEase(engine::Ease::Linear);
    engine::tween::FillAmount(img, 1, 0.5f).SetEase(engine::Ease::Linear);
    engine::tween::Fade(*group, 0.5f, 0.5f).SetEase(engine::Ease::Linear);
    engine::tween::TypeText(*text, "<b>Hello</b>", 0.5f).SetEase(engine::Ease::Linear);
    // Frames advance by a sixtieth of a second, so 15 of them are 0.25 s, half of each tween.
    Frames(15);
    EXPECT_NEAR(img.color().a, 0.5f, 0.02f);
    EXPECT_NEAR(img.fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(group->alpha(), 0.75f, 0.02f);
    // Half of five letters is 2.5, which shows two. Tags do not count as letters, and the closing
    // tag stays in place so that the partial text is still well formed.
    EXPECT_EQ(text->text(), "<b>He</b>");
    Frames(15);
    // After 30 frames the tweens are over, and the end values must be hit exactly, hence no
    // tolerance.
    EXPECT_EQ(img.color().a, 0);
    EXPECT_EQ(img.fillAmount(), 1);
    EXPECT_EQ(text->text(), "<b>Hello</b>");
    engine::tween::ToColor(img, {1, 0, 0, 1}, 0.1f);
    Frames(6);
    // The fade left alpha at 0, so the tween must bring alpha back as well as change the colour;
    // 0.1 s is six frames.
    EXPECT_EQ(img.color(), (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace enginetest
