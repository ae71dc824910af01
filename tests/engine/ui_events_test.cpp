// The pointer event system: hit tests, the order of pointer events, drags, clicks, enter and exit,
// touches, and "is the pointer over UI".
#include "tests/engine/ui_fixture.h"

#include "engine/input/input.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::PointerEventData;
using engine::Vec2;

// Logs every pointer event its object receives as "object:event".
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // Null means that nothing is recorded. Otherwise it is the test's shared list, so events of
    // several objects end up in one sequence.
    std::vector<std::string>* log = nullptr;
    bool dragAtPress = false;  // sets the dragging flag at the press
    // One entry per drag event, in order of arrival; kept even when there is no log.
    std::vector<Vec2> dragDeltas;

    void OnPointerDown(PointerEventData& e) override {
        Note("down");
        // The event data comes by reference, so setting the flag here changes what the event
        // system sees on the following moves.
        if (dragAtPress) e.dragging = true;
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(name() + ":" + what);
    }
};

// Only down / up / click, for objects that take presses but no drags.
class Presser : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler {
public:
    // Must be set before the first pointer event arrives, as the handlers write to it directly.
    // Attach does so right after adding the component.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(name() + ":down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(name() + ":up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + ":click"); }
};

// Gives the tests one event list shared by all the recording components. Since order is what most
// of the tests compare, the events of different objects must not be kept apart.
class UiEventsTest : public UiTest {
protected:
    // Within this class the name hides the log that other UI tests use to count engine errors.
    std::vector<std::string> log;

    // The component belongs to its game object, and the reference returned is for changing its
    // settings. The component type needs a `log` pointer member.
    template <class C>
    C& Attach(engine::Transform& t) {
        auto c = t.gameObject().AddComponent<C>();
        c->log = &log;
        return *c;
    }
    // Only the events of the kinds listed.
    std::vector<std::string> Only(std::initializer_list<const char*> kinds) const {
        // The colon is part of the match, so a kind must be the whole last part of an entry. Order
        // and repeats are kept.
        std::vector<std::string> out;
        for (const auto& e : log)
            for (const char* k : kinds)
                if (e.ends_with(std::string(":") + k)) out.push_back(e);
        return out;
    }
};

using Log = std::vector<std::string>;

TEST_F(UiEventsTest, PressDragReleaseOverNestedUiSendsEventsInOrder) {
    // panel > card (handles everything) > icon (no handler: events bubble to card); on top an
    // image that takes no hits and a blocker whose canvas group lets hits through.
    auto& panel = Img("panel", {0, 0}, {400, 400}, Color{1, 1, 1, 1}).rectTransform();
    Attach<Recorder>(panel);
    auto& card = Img("card", {0, 0}, {200, 200}, Color{1, 0, 0, 1}, &panel).rectTransform();
    Attach<Recorder>(card);
    Img("icon", {0, 0}, {100, 100}, Color{0, 1, 0, 1}, &card);
    Img("glass", {0, 0}, {300, 300}, Color{1, 1, 1, 0.2f}).SetRaycastTarget(false);
    // Fully transparent, yet still a target for hits. With the group's flag off it lets them
    // through to the card below.
    auto& cover = Img("cover", {0, 0}, {300, 300}, Color{0, 0, 0, 0}).rectTransform();
    auto group = cover.gameObject().AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;

    // Moving in before pressing makes the enter events come ahead of the press.
    in().Move(At(10, 0));
    in().NextFrame();
    in().Press(At(10, 0));
    in().NextFrame();
    in().Move(At(14, 0));  // below the 10-pixel threshold
    in().NextFrame();
    in().Move(At(24, 0));  // the drag begins
    in().NextFrame();
    in().Move(At(40, 0));
    in().NextFrame();
    in().Release(At(40, 0));
    in().NextFrame();
    in().Move(At(300, 300));  // off everything
    // The six frame breaks above split the input into seven parts, so eight frames are enough to
    // play it all.
    Frames(8);

    // The move to 14 is only 4 pixels from the press and logs nothing. At 24 the distance is 14,
    // so the begin and the first drag come together, and 40 adds the second drag. The release is
    // still over the card, so it clicks despite the drag, and the end comes last. The panel hears
    // no press because the card handled it; enter and exit reach both, the inner one first.
    EXPECT_EQ(log, (Log{"card:enter", "panel:enter", "card:down", "card:init", "card:begin", "card:drag",
                        "card:drag", "card:up", "card:click", "card:end", "card:exit", "panel:exit"}));

    // The blocker's group now takes hits: it swallows the press, so nothing below hears it.
    log.clear();
    // The cover has no handlers of its own. Unhandled events go up to parents, not down to
    // whatever lies behind, so the press is lost.
    group->blocksRaycasts = true;
    in().Tap(At(10, 0));
    Frames(3);
    EXPECT_TRUE(Only({"down", "up", "click"}).empty());
}

TEST_F(UiEventsTest, DraggingSetAtThePressSkipsTheThresholdAndTheBegin) {
    auto& tool = Img("tool", {0, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    Recorder& r = Attach<Recorder>(tool);
    r.dragAtPress = true;
    in().Press(At(0, 0));
    in().NextFrame();
    // One pixel is far below the threshold, yet it must already count as a drag.
    in().Move(At(1, 0));
    in().NextFrame();
    in().Move(At(3, 2));
    in().NextFrame();
    in().Release(At(3, 2));
    Frames(5);
    // There is no begin, but the end still arrives, so a handler that starts this way can rely on
    // the end to finish up.
    EXPECT_EQ(Only({"down", "begin", "drag", "up", "click", "end"}),
              (Log{"tool:down", "tool:drag", "tool:drag", "tool:up", "tool:click", "tool:end"}));
    ASSERT_EQ(r.dragDeltas.size(), 2u);
    // Each delta is measured from the previous move, not from the press: (3, 2) minus (1, 0) gives
    // (2, 2).
    EXPECT_EQ(r.dragDeltas[0], (Vec2{1, 0}));
    EXPECT_EQ(r.dragDeltas[1], (Vec2{2, 2}));
}

TEST_F(UiEventsTest, ClickOnlyWhenReleasedOnThePressedObject) {
    auto& a = Img("a", {-100, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    auto& b = Img("b", {100, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    Attach<Presser>(a);
    Attach<Presser>(b);
    struct Case {
        Vec2 press, release;
        Log want;
    };
    // The first release is 10 units off in x and y but still on the same object, so it clicks. In
    // the next two the pressed object gets its up event wherever the pointer is, without a click.
    // In the last the press hit nothing, so the object under the release hears nothing at all.
    for (const Case& c : std::vector<Case>{{At(-100, 0), At(-90, 10), {"a:down", "a:up", "a:click"}},
                                           {At(-100, 0), At(100, 0), {"a:down", "a:up"}},
                                           {At(-100, 0), At(0, 200), {"a:down", "a:up"}},
                                           {At(0, 200), At(100, 0), {}}}) {
        // The list is shared by all the cases, so the events of the case before must go first.
        log.clear();
        in().Press(c.press);
        in().NextFrame();
        in().Move(c.release);
        in().NextFrame();
        in().Release(c.release);
        Frames(4);
        EXPECT_EQ(log, c.want);
    }
}

TEST_F(UiEventsTest, EnterAndExitFollowThePointerAcrossTheHierarchy) {
    auto& row = Img("row", {0, 0}, {400, 100}, Color{1, 1, 1, 1}).rectTransform();
    Attach<Recorder>(row);
    auto& left = Img("left", {-100, 0}, {100, 100}, Color{1, 1, 1, 1}, &row).rectTransform();
    auto& right = Img("right", {100, 0}, {100, 100}, Color{1, 1, 1, 1}, &row).rectTransform();
    Attach<Recorder>(left);
    Attach<Recorder>(right);
    // The path goes over one child, the other, the gap between them that shows only the row, and
    // then off everything.
    for (Vec2 p : {At(-100, 0), At(100, 0), At(0, 0), At(0, 300)}) {
        in().Move(p);
        in().NextFrame();
    }
    Frames(5);
    // The row is entered once and left once. Moving from child to child, or onto the row itself,
    // stays within it.
    EXPECT_EQ(log, (Log{"left:enter", "row:enter", "left:exit", "right:enter", "right:exit", "row:exit"}));
}

TEST_F(UiEventsTest, TouchesWorkAndOnlyTheFirstFingerCountsByDefault) {
    auto& a = Img("a", {-100, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    auto& b = Img("b", {100, 0}, {100, 100}, Color{1, 1, 1, 1}).rectTransform();
    Attach<Presser>(a);
    Attach<Presser>(b);
    in().TouchDown(0, At(-100, 0));
    // While multi-touch is off, the second finger is ignored from its press to its release, so
    // nothing is logged for the other object.
    in().TouchDown(1, At(100, 0));
    in().NextFrame();
    in().TouchUp(1);
    in().TouchUp(0);
    Frames(4);
    EXPECT_EQ(log, (Log{"a:down", "a:up", "a:click"}));

    log.clear();
    engine::EventSystem::Current()->SetMultiTouchEnabled(true);
    in().TouchDown(0, At(-100, 0));
    in().TouchDown(1, At(100, 0));
    in().NextFrame();
    in().TouchUp(1);
    in().TouchUp(0);
    Frames(4);
    // Finger 1 is lifted first above, yet finger 0's up and click come first: within a frame the
    // events go finger by finger.
    EXPECT_EQ(log, (Log{"a:down", "b:down", "a:up", "a:click", "b:up", "b:click"}));
}

TEST_F(UiEventsTest, PointerOverUiAnswersForTheMouseAndForFingers) {
    Img("button", {0, 0}, {100, 100}, Color{1, 1, 1, 1});
    Img("ghost", {300, 0}, {100, 100}, Color{1, 1, 1, 1}).SetRaycastTarget(false);
    struct Case {
        Vec2 at;
        bool over;
    };
    // The button reaches 50 units from its centre, so 49 is over it and 51 is not. At (300, 0)
    // there is an image, but one that takes no hits.
    for (Case c : std::vector<Case>{{At(0, 0), true}, {At(49, 49), true}, {At(51, 0), false}, {At(300, 0), false}}) {
        in().Move(c.at);
        Frames();
        // Id -1 asks about the mouse; other ids are those given when the finger went down.
        EXPECT_EQ(engine::Input::IsPointerOverUI(-1), c.over) << c.at.x << ", " << c.at.y;
        in().TouchDown(3, c.at);
        Frames();
        EXPECT_EQ(engine::Input::IsPointerOverUI(3), c.over) << "finger at " << c.at.x << ", " << c.at.y;
        // Lifting the finger lets the next case put the same id down again as a new touch.
        in().TouchUp(3);
        Frames();
    }
    EXPECT_FALSE(engine::Input::IsPointerOverUI(7)) << "no such finger";
}

TEST_F(UiEventsTest, InactiveAndDisabledThingsTakeNoHits) {
    engine::Image& top = Img("top", {0, 0}, {100, 100}, Color{1, 1, 1, 1});
    auto& under = Img("under", {0, 0}, {200, 200}, Color{1, 1, 1, 1}).rectTransform();
    // It was created last and would lie on top, so it has to be moved behind the smaller image.
    under.SetAsFirstSibling();
    Attach<Presser>(under);
    Presser& p = Attach<Presser>(top.rectTransform());
    // Returns the first event logged. A down comes before anything else in a tap, so this names
    // the object that took the press.
    auto tap = [&] {
        log.clear();
        in().Tap(At(0, 0));
        Frames(3);
        return log.empty() ? std::string("none") : log.front();
    };
    EXPECT_EQ(tap(), "top:down");
    // Only the handler is switched off; the image still takes the hit. The larger image is a
    // sibling, not a parent, so the press does not pass on to it.
    p.SetEnabled(false);
    EXPECT_EQ(tap(), "none") << "the hit object has no enabled handler: nothing below hears it";
    top.SetEnabled(false);
    EXPECT_EQ(tap(), "under:down") << "a disabled graphic takes no hit";
    // With the image enabled again, the inactive object is the reason it takes no hit. Its handler
    // is still off, so a hit on it would give "none" here.
    top.SetEnabled(true);
    top.gameObject().SetActive(false);
    EXPECT_EQ(tap(), "under:down");
}

}  // namespace
}  // namespace enginetest
