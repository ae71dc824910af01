// The trigger listener's enter, stay and exit events with and without the once-only rule, the
// tweezers' picture, and the tray that slides in and collects picked items.
#include "tests/tools/drag_fixture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "tools/trigger_listener.h"
#include "tools/tweezer_logic.h"
#include "tools/tweezer_plate.h"

namespace dragtest {
namespace {

using engine::BoxCollider2D;
using engine::Collider2D;
using engine::Color;
using engine::GameObject;

// World objects with box colliders; one fixed step per 0.02 s frame.
class TriggerListenerTest : public DragTest {
protected:
    // Sits on the same object as the trigger collider, which is how it hears of contacts.
    Ref<TriggerListener> listener;
    std::vector<std::string> events;  // "enter", "stay", "exit" of the plain events
    // Only enter events are recorded here, so its size counts how often the two-object enter was
    // raised.
    std::vector<std::string> pairs;   // "other>listener" of the two-object events

    void SetUp() override {
        auto go = GameObject::Create("Jar");
        auto trigger = go->AddComponent<BoxCollider2D>();
        trigger->SetSize({1, 1});
        trigger->SetIsTrigger(true);
        listener = go->AddComponent<TriggerListener>();
        // Builds one recorder per event kind. Keeping the bare pointer is fine because the names
        // passed in are string literals, which live as long as the program.
        auto note = [this](const char* what) { return [this, what] { events.push_back(what); }; };
        listener->callBack.onContactEnter.AddListener(note("enter"));
        listener->callBack.onContactStay.AddListener(note("stay"));
        listener->callBack.onContactExit.AddListener(note("exit"));
        listener->callBack2O.onContactEnter.AddListener([this](Ref<GameObject> other, Ref<GameObject> self) {
            pairs.push_back(other->name() + ">" + self->name());
        });
    }
    Ref<BoxCollider2D> Body(const std::string& name, Vec3 at) {
        // The body is a plain collider; only the jar is a trigger.
        auto go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto box = go->AddComponent<BoxCollider2D>();
        box->SetSize({0.5f, 0.5f});
        return box;
    }
    // Puts the body at a place and runs one fixed step; returns the plain events of that step.
    std::vector<std::string> At(const Ref<BoxCollider2D>& body, Vec3 place) {
        body->transform().SetPosition(place);
        // Cleared just before the step, so the returned list holds this step's events and nothing
        // older.
        events.clear();
        E().Step(0.02);
        return events;
    }
    static constexpr Vec3 kIn{0, 0, 0};
    // The two boxes reach 0.5 and 0.25 from their centres, so a distance of 5 leaves them well
    // apart.
    static constexpr Vec3 kOut{5, 0, 0};
    using Events = std::vector<std::string>;
};

TEST_F(TriggerListenerTest, OnceOnlyEnterRaisesTheEnterEventsOnceButStayAndExitEveryTime) {
    auto bee = Body("Bee", kOut);
    // Listed before the first step, which is when the listener makes its status entry for each
    // collider; the check below finds one entry, not yet entered.
    listener->targetListenColliders = {bee};
    listener->triggerOnce = true;
    E().Step(0.02);
    ASSERT_TRUE(listener->triggerStatus.size() == 1 && !listener->HasEntered(bee.get()));

    EXPECT_EQ(At(bee, kIn), Events{"enter"});
    EXPECT_EQ(pairs, std::vector<std::string>{"Bee>Jar"});
    EXPECT_EQ(At(bee, kIn), Events{"stay"});
    EXPECT_EQ(At(bee, kOut), Events{"exit"});
    // The once-only rule silences just the enter event. The contact itself is still followed, so
    // the stay and exit after it are reported as usual.
    EXPECT_EQ(At(bee, kIn), Events{}) << "entered before";
    EXPECT_EQ(At(bee, kIn), Events{"stay"});
    EXPECT_EQ(At(bee, kOut), Events{"exit"});
    EXPECT_EQ(pairs.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Bee"));
}

TEST_F(TriggerListenerTest, OnlyListedCollidersCountAndEachListedColliderOfAnObjectRaisesItsOwnEvents) {
    auto bee = Body("Bee", kOut);
    auto wing = bee->gameObject().AddComponent<BoxCollider2D>();  // listed, but never inside: one report
    wing->SetSize({0.2f, 0.2f});
    // With the bee at the origin, the wing's box is centred at x = 20, far outside the jar. It
    // still gets events of its own, because a listed collider is matched through its object and
    // not through its own contact.
    wing->SetOffset({20, 0});
    auto fly = Body("Fly", kOut);
    listener->targetListenColliders = {bee, wing};
    E().Step(0.02);

    EXPECT_EQ(At(fly, kIn), Events{}) << "not listed";
    EXPECT_EQ(At(bee, kIn), (Events{"enter", "enter"}));
    EXPECT_EQ(At(bee, kOut), (Events{"exit", "exit"}));
    EXPECT_EQ(At(bee, kIn), (Events{"enter", "enter"})) << "without the once-only rule";

    // Added after the start: listened to like a listed one; removed: no longer.
    At(bee, kOut);
    // The fly is taken out before it is added, so its next move is a fresh entry and not a contact
    // already under way.
    At(fly, kOut);
    listener->addCollider(fly);
    EXPECT_EQ(At(fly, kIn), Events{"enter"});
    // Removed while still inside, so its leaving must go unreported.
    listener->removeListenCollider(fly);
    EXPECT_EQ(At(fly, kOut), Events{});
}

TEST_F(TriggerListenerTest, AColliderAddedWithTheOnceOnlyRuleKeepsWhetherItHadEntered) {
    auto bee = Body("Bee", kOut);
    listener->triggerOnce = true;
    // The listener starts with an empty list, so the bee is added while it is already running.
    E().Step(0.02);
    listener->addCollider(bee);
    EXPECT_EQ(At(bee, kIn), Events{"enter"});
    At(bee, kOut);
    // Removing a collider stops the listening but leaves its status entry. Adding it again finds
    // that entry, and the once-only rule still holds back the enter event.
    listener->removeListenCollider(bee);
    listener->addCollider(bee);  // its entry stays: entered
    EXPECT_EQ(At(bee, kIn), Events{});
}

// ---- tweezers and tray ----

std::shared_ptr<engine::Sprite> Picture(int w, int h) {
    // The pixels do not matter here; the sprite covers the whole texture, so its native size is
    // exactly w by h.
    auto t = std::make_shared<engine::Texture2D>(w, h);
    return engine::Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

class TweezersTest : public DragTest {
protected:
    Ref<TweezerLogic> tweezers;
    Ref<engine::Image> tip;

    void SetUp() override {
        auto& body = Img("Tweezers", {0, 0}, {60, 200}, Color::White());
        // The tip is a child of the tweezers, so its local rotation and scale are measured against
        // them.
        tip = &Img("Item", {0, -100}, {10, 10}, Color::White(), &body.transform());
        tweezers = body.gameObject().AddComponent<TweezerLogic>();
        // Assigned before the first frame, in which the tweezers blank the tip.
        tweezers->tweezerItemImage = tip;
        Frames(1);
    }
};

TEST_F(TweezersTest, TheTipShowsNothingUntilAnItemIsTakenAndRepeatedScalesMultiply) {
    EXPECT_FALSE(tip->sprite());
    EXPECT_EQ(tip->color().a, 0);

    auto leaf = Picture(40, 30);
    tweezers->AddItem(leaf, 0.5f);
    // Longer than the tilting of the item, so the angle and scale below are final values.
    E().StepSeconds(0.6);
    EXPECT_EQ(tip->sprite(), leaf);
    EXPECT_EQ(tip->color(), Color::White());
    EXPECT_EQ(tip->rectTransform().sizeDelta(), (Vec2{40, 30})) << "native size";
    EXPECT_NEAR(tip->transform().localEulerAngles().z, 30, 0.01f);
    EXPECT_NEAR(tip->transform().localScale().x, 0.5f, 1e-4f);
    // The tip's scale is not reset between items: 1 × 0.5 gives 0.5, and the second call makes it
    // 0.5 × 0.5 = 0.25.
    tweezers->AddItem(leaf, 0.5f);
    E().StepSeconds(0.6);
    EXPECT_NEAR(tip->transform().localScale().x, 0.25f, 1e-4f);

    tweezers->ClearItem();
    EXPECT_FALSE(tip->sprite());
    EXPECT_EQ(tip->color().a, 0);
}

TEST_F(TweezersTest, AnItemTakenFromAnImageOrARendererBringsItsRotationAndMaterial) {
    auto& source = Img("Leaf", {100, 100}, {40, 30}, Color{0.2f, 0.8f, 0.2f, 1});
    source.SetSprite(Picture(40, 30));
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    source.SetMaterial(material);
    source.transform().SetEulerAngles({0, 0, 70});
    tweezers->AddItem(Ref<engine::Image>(&source));
    // Read before any time passes. The item first keeps the 70 degrees it had in the world, so it
    // does not jump when taken, and then turns to 30 degrees within the tip.
    EXPECT_NEAR(tip->transform().eulerAngles().z, 70, 0.01f) << "its world rotation first";
    EXPECT_EQ(tip->material(), material);
    EXPECT_EQ(tip->sprite(), source.sprite());
    E().StepSeconds(0.6);
    EXPECT_NEAR(tip->transform().localEulerAngles().z, 30, 0.01f) << "then tilted in the tip";

    auto world = GameObject::Create("Seed");
    auto renderer = world->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(Picture(20, 20));
    // The tip still carries the leaf's material at this point, so taking the seed has to clear it
    // as well as change the picture.
    tweezers->AddItem(renderer);
    EXPECT_EQ(tip->sprite(), renderer->sprite());
    EXPECT_FALSE(tip->material()) << "the renderer's default material: the tip's default";
}

class TrayTest : public TweezersTest {
protected:
    Ref<TweezerPlate> tray;
    std::vector<Ref<engine::Image>> slots;

    void SetUp() override {
        TweezersTest::SetUp();
        auto& rt = Rect("Tray", {190, 0}, {200, 120});
        // Anchored to the middle of the right edge, so positive x lies beyond the screen and
        // negative x within it: 190 is hidden, -180 is shown.
        rt.SetAnchorMin({1, 0.5f});
        rt.SetAnchorMax({1, 0.5f});
        rt.gameObject().AddComponent<engine::RawImage>();  // the tray's own picture is no slot
        for (int i = 0; i < 2; ++i) {
            // The slots start fully transparent and must exist before the tray is added and runs
            // its first frame.
            auto& slot = Img("Slot" + std::to_string(i), {0, 0}, {10, 10}, Color{1, 1, 1, 0}, &rt);
            slots.emplace_back(&slot);
        }
        tray = rt.gameObject().AddComponent<TweezerPlate>();
        // Fixes the random landing places, so each run gives the same ones.
        tray->Seed(7);
        Frames(1);
    }
    float X() const { return tray->transform().AsRect()->anchoredPosition().x; }
};

TEST_F(TrayTest, TheTrayHidesAtTheStartSlidesInAndOutAndCallsBack) {
    EXPECT_FALSE(tray->gameObject().activeSelf());
    int shown = 0, hidden = 0;
    tray->Show([&] { ++shown; });
    EXPECT_TRUE(tray->gameObject().activeSelf());
    // The slide takes half a second: the callback has not come at 0.45 s and has come at 0.55 s.
    E().StepSeconds(0.45);
    EXPECT_EQ(shown, 0);
    E().StepSeconds(0.1);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(X(), -180);

    // The check inside the callback fixes the order: the tray is still active when the caller
    // hears of the hiding, so the caller can still work with it.
    tray->Hide([&] {
        ++hidden;
        EXPECT_TRUE(tray->gameObject().activeSelf()) << "the callback first, then the tray hides";
    });
    E().StepSeconds(0.55);
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(X(), 190);
    EXPECT_FALSE(tray->gameObject().activeSelf());
}

TEST_F(TrayTest, ItemsHopIntoFreeSlotsAndAFullTrayIgnoresMore) {
    tray->Show(nullptr);
    E().StepSeconds(0.6);
    auto& leaf = Img("Leaf", {-200, 0}, {40, 30}, Color{0, 1, 0, 1});
    leaf.SetSprite(Picture(40, 30));
    // The slot takes the picture at once and is placed over the leaf, so the leaf seems to hop
    // from there; white replaces the leaf's own green.
    tray->AddImageToPlate(Ref<engine::Image>(&leaf));
    EXPECT_EQ(slots[0]->sprite(), leaf.sprite());
    EXPECT_EQ(slots[0]->color(), Color::White());
    EXPECT_NEAR(slots[0]->transform().position().x, leaf.transform().position().x, 1e-4f) << "starts where the leaf is";
    E().StepSeconds(0.6);
    const Vec2 landed = slots[0]->rectTransform().anchoredPosition();
    // Landing places are whole numbers, from -30 to 29 across and from -10 to 19 up, so 30 and 20
    // themselves are never reached.
    EXPECT_TRUE(landed.x >= -30 && landed.x <= 29 && landed.y >= -10 && landed.y <= 19) << landed.x << ", " << landed.y;
    EXPECT_EQ(landed.x, std::round(landed.x));
    // A full turn of 360 degrees reads back as 0, the same as no turn.
    EXPECT_NEAR(slots[0]->transform().localEulerAngles().z, 0, 0.01f) << "one whole turn";

    auto seed = GameObject::Create("Seed");
    auto renderer = seed->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(Picture(20, 20));
    // The first slot is taken, so the seed goes into the next free one, by the same rule as an
    // image.
    tray->AddSpriteRendererToPlate(renderer);
    EXPECT_EQ(slots[1]->sprite(), renderer->sprite());
    // With both slots filled, a third item must neither replace a picture nor fail.
    tray->AddImageToPlate(Ref<engine::Image>(&leaf));  // full
    EXPECT_EQ(slots[0]->sprite(), leaf.sprite());
    EXPECT_EQ(slots[1]->sprite(), renderer->sprite());

    tray->ClearAllSprite();
    // A cleared slot needs both: no sprite and zero alpha, since an image without a sprite would
    // otherwise draw as a plain box.
    for (const auto& s : slots) EXPECT_TRUE(!s->sprite() && s->color().a == 0);
}

TEST_F(TrayTest, AnItemAddedToThePlateMovesOntoItThenTheTrayHides) {
    tray->Show(nullptr);
    E().StepSeconds(0.6);
    auto& item = Rect("Bowl", {-300, -200}, {50, 50});
    int done = 0;
    tray->AddToPlateAndHide(Ref<engine::RectTransform>(&item), [&] { ++done; });
    // The item becomes a child of the tray at once, before it moves, so it travels along when the
    // tray slides out.
    EXPECT_EQ(item.parent(), &tray->transform());
    // Two stages of half a second follow each other: by 0.55 s the item is at the tray's centre
    // and nothing has been called, and by 1.1 s the tray is hidden and the callback has run once.
    E().StepSeconds(0.55);
    EXPECT_EQ(item.anchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(done, 0);
    E().StepSeconds(0.55);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tray->gameObject().activeSelf());
}

}  // namespace
}  // namespace dragtest
