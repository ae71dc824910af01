// World sprites that answer to touches: the scene touch router's messages and where they go, its
// click rules, the UI and two-finger rules; the clickable sprite and the press feedback of a sprite.
#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"

#include "core/types.h"
#include "engine/app/application.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"
#include "tools/sprite_layer_input_manager.h"
#include "tools/sprite_touch.h"
#include "tools/types.h"
#include "ui/types.h"

namespace {

using namespace engine;
using Router = SpriteLayerInputManager;
using Lines = std::vector<std::string>;

// Writes every router message its object receives into `log`, as "object:Message", with the
// pressed object and the one under the pointer for the click messages.
class TouchLog : public Component {
public:
    Lines* log = nullptr;
    Router::TouchEventPtr last;

    static void Bind(ClassBinder<TouchLog>& c) {
        c.operation("OnDown", &TouchLog::OnDown)
            .operation("OnMove", &TouchLog::OnMove)
            .operation("OnUp", &TouchLog::OnUp)
            .operation("OnClick", &TouchLog::OnClick)
            .operation("OnClickNone", &TouchLog::OnClickNone);
    }
    void OnDown(Router::TouchEventPtr e) { Note("OnDown", e); }
    void OnMove(Router::TouchEventPtr e) { Note("OnMove", e); }
    void OnUp(Router::TouchEventPtr e) { Note("OnUp", e); }
    void OnClick(Router::TouchEventPtr e) { Note("OnClick", e); }
    void OnClickNone(Router::TouchEventPtr e) { Note("OnClickNone", e); }

private:
    void Note(const char* message, Router::TouchEventPtr e) {
        last = e;
        if (log) log->push_back(name() + ":" + message);
    }
};

class SpriteTouchTest : public enginetest::UiTest {
protected:
    SpriteTouchTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        RegisterToolsGameTypes();
        Registry::Get().Register<TouchLog, Component>();
        router = GameObject::Create("Router")->AddComponent<Router>();
    }

    // A world sprite of 1 x 1 unit with a box collider at canvas point (x, y), hearing the router.
    Ref<GameObject> Sprite(const std::string& name, Vec2 at, float z = 0) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition({at.x / 100, at.y / 100, z});
        go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        go->AddComponent<TouchLog>()->log = &messages;
        return go;
    }
    // The queued input, then `extra` frames.
    void Play(int extra = 1) {
        while (in().Pending()) Frames(1);
        Frames(extra);
    }
    // Messages since the last call, with runs of "OnMove" to one object written once.
    Lines Take() {
        Lines out;
        for (const std::string& m : messages)
            if (out.empty() || out.back() != m || !m.ends_with(":OnMove")) out.push_back(m);
        messages.clear();
        return out;
    }

    Ref<Router> router;
    Lines messages;
};

TEST_F(SpriteTouchTest, ATapOnASpriteIsPressedMovedClickedAndReleased) {
    Sprite("A", {0, 0});
    Frames(1);
    in().Press(At(0, 0));
    Play(0);
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove"})) << "the press frame also moves";
    Frames(5);
    EXPECT_EQ(messages.size(), 5u) << "one move a held frame";
    messages.clear();
    in().Release(At(0, 0));
    Play(0);
    EXPECT_EQ(Take(), (Lines{"A:OnClick", "A:OnUp"}));
    EXPECT_FALSE(router->m_event) << "idle between touches";

    // Held past the click time: only the release.
    in().Press(At(10, 10));
    in().Wait(40);
    in().Release(At(10, 10));
    Play();
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove", "A:OnUp"}));
}

TEST_F(SpriteTouchTest, TheRecordFollowsTheTouchAndANewOneStartsAtEachPress) {
    auto a = Sprite("A", {0, 0});
    Frames(1);
    in().Press(At(0, 0));
    in().NextFrame();
    in().Move(At(20, 10));
    in().NextFrame();
    Play(0);
    Router::TouchEventPtr first = a->GetComponent<TouchLog>()->last;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pressPosition.xy(), (Vec2{0, 0}));
    EXPECT_NEAR(first->position.x, 0.2f, 1e-4f);
    EXPECT_NEAR(first->detal.x, 0.2f, 1e-4f);
    EXPECT_NEAR(first->detal.y, 0.1f, 1e-4f);
    EXPECT_EQ(first->pressObject, a);
    EXPECT_EQ(first->pointerOnObject, a);
    in().Release(At(20, 10));
    in().NextFrame();
    in().Press(At(-10, 0));
    Play(0);
    EXPECT_NE(a->GetComponent<TouchLog>()->last, first);
    EXPECT_NEAR(first->position.x, 0.2f, 1e-4f) << "a record kept by a receiver stays as it was";
}

TEST_F(SpriteTouchTest, ADragFromOneSpriteOntoAnotherReachesBothAndIsNoClick) {
    Sprite("A", {-200, 0});
    Sprite("B", {200, 0});
    Frames(1);
    in().Drag({At(-200, 0), At(200, 0)}, 10);
    Play();
    // Two moves end over B (x 1.6 and 2.0), then the release there.
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove", "B:OnMove", "A:OnMove", "B:OnMove", "A:OnMove", "B:OnUp",
                             "A:OnUp"}));
}

TEST_F(SpriteTouchTest, TapsOnNothingGoOnlyToAReceiver) {
    Sprite("B", {200, 0});
    Frames(1);
    in().Tap(At(-300, 0));
    Play();
    EXPECT_TRUE(Take().empty()) << "without a receiver nobody hears a tap on nothing";

    // From nothing onto B, released off it: B hears the move, not the click on nothing.
    in().Press(At(-300, 0));
    in().NextFrame();
    in().Move(At(200, 0));
    in().NextFrame();
    in().Release(At(300, 200));
    Play();
    EXPECT_EQ(Take(), (Lines{"B:OnMove"}));

    auto receiver = GameObject::Create("Receiver");
    receiver->AddComponent<TouchLog>()->log = &messages;
    router->messageReceiver = receiver;
    in().Tap(At(-300, 0));
    in().NextFrame();
    in().Tap(At(200, 0));
    Play();
    EXPECT_EQ(Take(), (Lines{"Receiver:OnMove", "Receiver:OnClickNone", "Receiver:OnUp", "Receiver:OnDown",
                             "Receiver:OnMove", "Receiver:OnClick", "Receiver:OnUp"}))
        << "the receiver alone hears every message";

    router->clickNoneMoveValid = 0.5f;  // world units
    in().Drag({At(-300, 0), At(-300, 100)}, 3);
    Play();
    EXPECT_EQ(Take(), (Lines{"Receiver:OnMove", "Receiver:OnUp"})) << "moved too far for a click on nothing";
}

TEST_F(SpriteTouchTest, TouchesOverTheUiFollowTheRouterSettings) {
    Sprite("A", {0, 0});
    Img("Panel", {300, 0}, {200, 200}, Color::White());
    Frames(1);
    in().Press(At(300, 0));
    in().NextFrame();
    in().Move(At(0, 0));
    in().NextFrame();
    in().Release(At(0, 0));
    Play();
    EXPECT_TRUE(Take().empty()) << "a press over the UI starts no touch";

    // Held frames over the UI still count by default.
    in().Drag({At(0, 0), At(300, 0)}, 4);
    Play();
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove", "A:OnUp"}));

    // Without them the release over the UI is not seen: the touch lasts until a release elsewhere.
    router->isCheckMoveOnUGUI = false;
    in().Drag({At(0, 0), At(300, 0)}, 4);
    Play();
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove"}));
    EXPECT_TRUE(router->m_isTouchDown);
    in().Press(At(0, 0));  // a new press over the sprite starts the next touch afresh
    in().NextFrame();
    in().Release(At(0, 0));
    Play();
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove", "A:OnClick", "A:OnUp"}));

    router->isCheckOnUGUI = false;
    in().Tap(At(300, 0));
    Play();
    EXPECT_FALSE(router->m_isTouchDown) << "the UI is not checked: the tap on nothing starts and ends";
}

TEST_F(SpriteTouchTest, FramesWithTwoFingersDownAreSkipped) {
    Application::Current().SetPlatform(Platform::Android);
    Sprite("A", {0, 0});
    Frames(1);
    in().TouchDown(1, At(-300, 200));
    in().TouchDown(0, At(0, 0));
    in().NextFrame();
    in().TouchUp(0);
    in().NextFrame();
    in().TouchUp(1);
    Play();
    EXPECT_TRUE(Take().empty());

    in().TouchDown(0, At(0, 0));
    in().NextFrame();
    in().TouchUp(0);
    Play();
    EXPECT_EQ(Take(), (Lines{"A:OnDown", "A:OnMove", "A:OnClick", "A:OnUp"})) << "one finger is a touch";
}

class SpriteTouchEvents : public SpriteTouchTest {
protected:
    // A clickable sprite on layer 0 at canvas point (x, y), recording its events.
    Ref<SpriteTouch> Clickable(const std::string& name, Vec2 at) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition({at.x / 100, at.y / 100, 0});
        go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        auto touch = go->AddComponent<SpriteTouch>();
        touch->layerMask = 1;
        touch->onDown().AddListener([this, name] { events.push_back(name + " down"); });
        touch->onClick().AddListener([this, name] { events.push_back(name + " click"); });
        touch->onUp().AddListener([this, name] { events.push_back(name + " up"); });
        return touch;
    }
    Lines events;
};

TEST_F(SpriteTouchEvents, PressClickAndReleaseOfItsOwnCollider) {
    auto a = Clickable("A", {0, 0});
    Clickable("B", {300, 0});
    Frames(1);
    in().Tap(At(0, 0));
    Play();
    EXPECT_EQ(events, (Lines{"A down", "A click", "A up"}));

    events.clear();
    in().Press(At(0, 0));
    in().Wait(36);  // 0.6 s
    in().Release(At(0, 0));
    Play();
    EXPECT_EQ(events, (Lines{"A down", "A up"})) << "too long for a click";

    events.clear();
    in().Drag({At(0, 0), At(300, 0)}, 5);
    Play();
    EXPECT_EQ(events, (Lines{"A down", "A up"})) << "released on another sprite";

    // Disabled while pressed, it takes the first release after it is enabled again.
    events.clear();
    in().Press(At(0, 0));
    Play();
    a->SetEnabled(false);
    in().Release(At(0, 0));
    in().NextFrame();
    in().Tap(At(-300, 0));
    Play();
    EXPECT_EQ(events, (Lines{"A down"}));
    a->SetEnabled(true);
    in().Tap(At(-300, 0));
    Play();
    EXPECT_EQ(events, (Lines{"A down", "A up"}));

    a->SetTouchEnable(false);
    EXPECT_FALSE(a->m_col->enabled());
    events.clear();
    in().Tap(At(0, 0));
    Play();
    EXPECT_TRUE(events.empty()) << "its collider is off";
}

TEST_F(SpriteTouchEvents, AnotherColliderReportedFirstOrALayerOutsideTheMaskTakesThePress) {
    auto cover = GameObject::Create("Cover");  // earlier in hierarchy order: reported first
    cover->AddComponent<BoxCollider2D>()->SetSize({3, 3});
    auto a = Clickable("A", {0, 0});
    Frames(1);
    in().Tap(At(0, 0));
    Play();
    EXPECT_TRUE(events.empty());

    cover->SetLayer(9);  // outside the mask: no longer seen
    in().Tap(At(0, 0));
    Play();
    EXPECT_EQ(events, (Lines{"A down", "A click", "A up"}));

    events.clear();
    a->layerMask = 0;  // the default: the designer has not picked a layer
    in().Tap(At(0, 0));
    Play();
    EXPECT_TRUE(events.empty());
}

TEST_F(SpriteTouchTest, APressedSpriteGrowsAndShrinksBack) {
    auto a = Sprite("A", {0, 0});
    auto feedback = a->AddComponent<SpriteTouchScale>();
    Frames(1);
    in().Press(At(0, 0));
    Play(0);
    E().StepSeconds(0.15);
    EXPECT_NEAR(a->transform().localScale().x, 1.1f, 1e-3f);
    EXPECT_NEAR(a->transform().localScale().y, 1.1f, 1e-3f);
    in().Release(At(400, 300));  // released anywhere
    Play(0);
    E().StepSeconds(0.15);
    EXPECT_NEAR(a->transform().localScale().x, 1.0f, 1e-3f);

    feedback->SetEnabled(false);
    in().Tap(At(0, 0));
    Play(20);
    EXPECT_NEAR(a->transform().localScale().x, 1.0f, 1e-3f) << "disabled: no feedback";
}

}  // namespace
