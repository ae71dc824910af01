#include "levels/level3/level_stories.h"

#include "engine/data/bind.h"
#include "levels/story_steps.h"

using namespace engine;

namespace Level3 {

void CenterStoryView::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

Routine CenterStoryView::StartDialogue() {
    // Runs at once when StartLine builds the routine, ahead of the base routine's 0.1 s wait.
    StorySteps::SpeedOne(_skAnimations);
    return LevelStoryBase::StartDialogue();
}

void LevelFinishStory::Bind(ClassBinder<LevelFinishStory>& c) {
    c.field("anim1", &LevelFinishStory::anim1).field("anim2", &LevelFinishStory::anim2);
}

void LevelFinishStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

Routine LevelFinishStory::StartDialogue() {
    StorySteps::SpeedOne(_skAnimations);
    return LevelStoryBase::StartDialogue();
}

void LevelFinishStory::Skip() {
    // Drops pending waits first, so that a delayed StartLine cannot open a second line on top of
    // this one.
    StopAllRoutines();
    switch (SoundDatas().size()) {
        case 0: OnStoryFinish(); return;
        // In a script of 10 lines this comes once the fourth has been taken; adding or removing
        // later lines moves it.
        case 6:
            if (anim1) anim1->timeScale = 1;
            StorySteps::Sound("Vo/80");
            StartRoutine(DelayCall(2.333f, [this] { StartLine(); }));
            return;
        case 3:
            StorySteps::Show(anim1.get(), false);
            StorySteps::Show(anim2.get(), true);
            if (anim2) anim2->timeScale = 1;
            StartRoutine(DelayCall(4.667f, [this] { StartLine(); }));
            return;
        default: StartLine();
    }
}

void LevelFinishStory::OnStoryFinish() {
    StorySteps::StopAllAudio();
    LevelStoryBase::OnStoryFinish();
}

void LevelStartStory::Bind(ClassBinder<LevelStartStory>& c) {
    c.field("anim1", &LevelStartStory::anim1).field("anim2", &LevelStartStory::anim2);
}

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void LevelStartStory::Skip() {
    StopAllRoutines();
    switch (SoundDatas().size()) {
        case 0: OnStoryFinish(); return;
        case 2:
            StorySteps::Sound("Vo/80");
            StorySteps::PlayOnce(anim2.get(), "80");
            StartRoutine(DelayCall(2.333f, [this] { StartLine(); }));
            return;
        default: StartLine();
    }
}

void LevelStartStory::OnStoryFinish() {
    // Silenced before the base call, whose OnStoryEnd listeners may start sounds of their own.
    StorySteps::StopAllAudio();
    StorySteps::Interstitial(true);
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
}

}  // namespace Level3
