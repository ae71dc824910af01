// The home page on the game's real data, played by injected taps and the back key.
#pragma once

#include <string>

#include "core/audio_manager.h"
#include "core/game_page_manager.h"
#include "core/loading.h"
#include "core/pages/home_page_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/ui/rect_util.h"
#include "tests/flow/game_fixture.h"
#include "ui/confirm_pop_up_controller.h"

namespace flowtest {

using namespace engine;

class HomeFlowTest : public GameTest {
protected:
    InputInjector& in() { return InputInjector::Of(E()); }
    void Play(int extra = 1) {
        while (in().Pending()) E().Step();
        E().StepFrames(extra);
    }
    void Tap(const Transform& target) {
        in().Tap(RectTransformUtility::ScreenPointOf(*target.AsRect()));
        Play();
    }
    void Tap(const std::string& name) { Tap(GameObject::Find(name)->transform()); }
    void PressBack() {
        in().KeyPress(KeyCode::Escape);
        Play();
    }
    // The question on screen once its panel is in (1.2 s after it was asked).
    Ref<ConfirmPopUpController> Question() {
        E().StepSeconds(1.25);
        return ConfirmPopUpController::instance;
    }
    // Answers and waits until the popup is gone and has reported (1.3 s).
    void Answer(const Ref<ConfirmPopUpController>& popup, bool yes) {
        Tap(*popup->transform().Find(yes ? "Container/Yes" : "Container/No"));
        E().StepSeconds(1.4);
    }
    static int Effects(const std::string& path) {
        int n = 0;
        for (Transform* child : AudioManager::Instance().transform().children()) n += child->name() == path;
        return n;
    }
    // The home page from the first scene, once the overlay is gone.
    Ref<HomePageManager> ReachHomePage() {
        EXPECT_TRUE(SceneManager::Of(E()).LoadNow(SceneManager::Of(E()).buildList().front()));
        E().StepUntil([] { return SceneManager::GetActiveScene().name == "HomePage" && !Loading::current; }, 1200);
        return GamePageManager::gamePageInstance.As<HomePageManager>();
    }
    // The home page loaded alone: without an overlay its intro starts in the first frame.
    Ref<HomePageManager> OpenHomePage() {
        EXPECT_TRUE(SceneManager::Of(E()).LoadNow("HomePage"));
        E().Step();
        return GamePageManager::gamePageInstance.As<HomePageManager>();
    }
    // Past the intro: every button is in and Play takes taps.
    void StepPastIntro() { E().StepSeconds(10); }
};


}  // namespace flowtest
