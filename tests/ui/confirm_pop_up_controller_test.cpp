/*
 * Plays the question popups and the game tip from creation to destruction, and the map button that
 * asks such a question. Show raises its events at once, a button starts the closing, and the
 * answer arrives after the resume event when the closing has ended. Events and answers go into one
 * list, so a single comparison checks both their order and that nothing came twice. The static
 * instance is checked alongside, as it must follow the newest popup and empty when that one goes.
 */
#include "tests/ui/popup_fixture.h"

#include <functional>

#include "core/audio_manager.h"
#include "core/loading.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/comm_ui_button_controller.h"
#include "ui/confirm_pop_up_controller.h"

namespace {
using namespace engine;
using popuptest::PopUpTest;

class ConfirmPopUpTest : public PopUpTest {
protected:
    // Records each answer into the event log, so it is ordered against the events.
    std::function<void(bool)> Recorder() {
        return [this](bool yes) { events.push_back(yes ? "yes" : "no"); };
    }
};

TEST_F(ConfirmPopUpTest, YesAnswersOnceAfterTheResumeEvent) {
    MakeScene();
    Ref<ConfirmPopUpController> popup = ConfirmPopUpController::CreateAlert();
    ASSERT_TRUE(popup);
    EXPECT_EQ(ConfirmPopUpController::instance, popup);
    EXPECT_EQ(popup->transform().parent(), &Root());
    EXPECT_EQ(popup->mask->color().a, 0) << "hidden until shown";
    EXPECT_EQ(popup->container->localScale().x, 0);

    popup->Show("Are you sure you want to quit this game?", Recorder());
    EXPECT_EQ(popup->txtInfo->text(), "Are you sure you want to quit this game?");
    // No frame has run since Show, so both events are raised inside the call.
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "pause"}));
    E().StepSeconds(1.2);
    EXPECT_NEAR(popup->mask->color().a, 0.5f, 1e-4);
    EXPECT_NEAR(popup->container->localScale().x, 1, 1e-4) << "fully in 1.2 s after Show";

    GameObject& go = popup->gameObject();
    Tap(go, "Container/Yes");
    double clickedAt = Now();
    Tap(go, "Container/No");  // a second answer while closing is ignored
    // A Ref turns false when its object is destroyed, while the plain reference `go` must not be
    // used after that.
    Ref<GameObject> alive(&go);
    // The list already holds two events, so back() is valid from the first check; 200 frames leave
    // ample room for the expected 1.3 s.
    E().StepUntil([&] { return events.back() == "yes"; }, 200);
    // The tolerance is one and a half frames, since the end can only be seen on a frame boundary.
    EXPECT_NEAR(Now() - clickedAt, 1.3, 1.5 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "pause", "resume", "yes"}));
    // The answer comes first and the object goes with the next frame, so the callback runs while
    // the popup still exists.
    E().Step();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(ConfirmPopUpController::instance);
}

// Every question template answers through its own buttons; an empty text keeps the template's.
TEST_F(ConfirmPopUpTest, EachTemplateAnswersByItsButtons) {
    struct Case {
        const char* name;
        std::function<Ref<QuestionPopUp>()> create;
        const char* button;
        const char* answer;
    };
    // The factories return different types, so each lambda converts its result to the common
    // QuestionPopUp.
    const Case cases[] = {
        {"ConfirmPopUp", [] { return Ref<QuestionPopUp>(ConfirmPopUpController::CreateAlert()); }, "Container/No", "no"},
        {"RestartPopUp", [] { return Ref<QuestionPopUp>(ConfirmPopUpController::CreateRestart()); }, "Container/Yes", "yes"},
        {"AlertPopUp", [] { return Ref<QuestionPopUp>(AlertPopUpController::Create()); }, "Container/Ok", "yes"},
        {"CongratulationPopUp", [] { return Ref<QuestionPopUp>(CongratulationPopUpController::Create()); },
         "Container/Great", "yes"},
        // A tap beside the panel, on the dimmer.
        {"CongratulationPopUp", [] { return Ref<QuestionPopUp>(CongratulationPopUpController::Create()); }, "Mask",
         "yes"},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.button);
        // The cases share one scene and one list; clearing it lets each be compared with its whole
        // sequence.
        events.clear();
        Ref<QuestionPopUp> popup = c.create();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->gameObject().name(), c.name);
        std::string own = popup->txtInfo->text();
        EXPECT_FALSE(own.empty());
        popup->Show("", Recorder());
        EXPECT_EQ(popup->txtInfo->text(), own);
        E().StepSeconds(1.2);
        Ref<GameObject> go(&popup->gameObject());
        // The dimmer is tapped by canvas position, because a tap on the middle of Mask would meet
        // the panel.
        if (std::string(c.button) == "Mask") in().Tap(UiBuilder::At(-480, 300));
        else Tap(*go, c.button);
        while (in().Pending()) E().Step();
        // 1.4 s covers the 1.3 s closing and the frame in which the object goes.
        E().StepSeconds(1.4);
        EXPECT_EQ(events, (std::vector<std::string>{"popup", "pause", "resume", c.answer}));
        EXPECT_FALSE(go);
    }
}

TEST_F(ConfirmPopUpTest, ANewerPopupKeepsTheInstanceWhenTheOlderGoes) {
    MakeScene();
    Ref<ConfirmPopUpController> first = ConfirmPopUpController::CreateAlert();
    first->Show("Delete it?", Recorder());
    Ref<ConfirmPopUpController> second = ConfirmPopUpController::CreateAlert();
    second->Show("Reset all progress?", Recorder());
    EXPECT_EQ(ConfirmPopUpController::instance, second);
    E().StepSeconds(1.2);
    // The handler is called directly, so the result does not depend on which of the two open
    // popups would receive a tap.
    first->OnClickNO();
    E().StepSeconds(1.4);
    EXPECT_FALSE(first);
    EXPECT_EQ(ConfirmPopUpController::instance, second) << "the older popup leaves the newer one in place";
    second->OnClickYES();
    E().StepSeconds(1.4);
    EXPECT_FALSE(ConfirmPopUpController::instance);
    // Two popups have written to the list, so only the last answer is compared.
    EXPECT_EQ(events.back(), "yes");
}

TEST_F(ConfirmPopUpTest, GameTipShowsItsTipAndCallsBackOnceWhenTheScaleEnds) {
    MakeScene();
    Ref<GameTipPopUpController> tip = GameTipPopUpController::CreateAlert();
    ASSERT_TRUE(tip);
    EXPECT_EQ(GameTipPopUpController::instance, tip);
    tip->Show("Drag the soap to the puppy!", [this] { events.push_back("closed"); });
    EXPECT_EQ(tip->word->text(), "Drag the soap to the puppy!");
    // A tip pauses first and then reports itself, the reverse of the question popups.
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "popup"}));
    E().StepSeconds(0.5);
    EXPECT_NEAR(tip->container->localScale().x, 1, 1e-4) << "in after 0.2 s + 0.3 s";

    Ref<GameObject> go(&tip->gameObject());
    Tap(*go, "Container/Ok");
    double clickedAt = Now();
    // A second close must neither add another "closed" nor put off the first, which is still due
    // 0.3 s after the tap.
    tip->OnClickClose();  // ignored: closing already
    E().StepUntil([&] { return events.back() == "closed"; }, 60);
    EXPECT_NEAR(Now() - clickedAt, 0.3, 1.5 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "popup", "resume", "closed"}));
    E().Step();
    EXPECT_FALSE(go);
    EXPECT_FALSE(GameTipPopUpController::instance);
}

TEST_F(ConfirmPopUpTest, WithoutACanvasNothingIsCreatedAndTheMapButtonDoesNothing) {
    // Only the engine is started, without MakeScene, so there is no canvas to put a popup on.
    E();
    EXPECT_FALSE(ConfirmPopUpController::CreateAlert());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Canvas"));
    auto buttons = GameObject::Create("buttons")->AddComponent<CommUIButtonController>();
    EXPECT_NO_THROW(buttons->OnClickMapButton());
    // Time for a delayed scene change to show itself, if the button had started one.
    E().StepSeconds(2);
    EXPECT_FALSE(Loading::current);
}

TEST_F(ConfirmPopUpTest, TheMapButtonLeavesOnlyOnYes) {
    MakeScene();
    auto buttons = GameObject::Create("buttons")->AddComponent<CommUIButtonController>();
    AudioManager& audio = AudioManager::Instance();
    // The music serves as a marker: it must survive a "no" and be gone after a "yes".
    audio.PlayMusic("UI/loading");

    buttons->OnClickMapButton();
    // Kept in a Ref of its own, so that the destruction of this very popup can be checked after
    // the answer.
    Ref<ConfirmPopUpController> question = ConfirmPopUpController::instance;
    ASSERT_TRUE(question);
    EXPECT_EQ(question->txtInfo->text(), "Do you want to go back to the map?") << "the template's own question";
    E().StepSeconds(1.2);
    Tap(question->gameObject(), "Container/No");
    E().StepSeconds(1.4);
    EXPECT_FALSE(question);
    EXPECT_FALSE(Loading::current);
    EXPECT_TRUE(audio.GetMusicByPath("UI/loading")) << "no leaves the level's sounds alone";

    buttons->OnClickMapButton();
    E().StepSeconds(1.2);
    // The first question is gone by now, so the new one is fetched through the instance.
    Tap(ConfirmPopUpController::instance->gameObject(), "Container/Yes");
    E().StepSeconds(1.4);
    EXPECT_FALSE(audio.GetMusicByPath("UI/loading"));
    ASSERT_TRUE(Loading::current);
    EXPECT_EQ(Loading::current->nextScene, "MapPage");
}

}  // namespace
