/*
 * Adds level 1's own effects around the line-by-line playback of LevelStoryBase. Each StartStory
 * runs the base first and then starts the first line, at once or after 0.2 s, and each
 * StartDialogue sets the skeletons to normal speed before the base takes over. The centre story
 * also overrides Skip to tie effects to the number of lines left.
 */
#include "levels/level1/level_stories.h"

#include "engine/data/bind.h"
#include "levels/story_steps.h"

using namespace engine;

namespace Level1 {

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartLine();
}

void LevelStartStory::SkipAll() {
    StorySteps::StopAllAudio();
    LevelStoryBase::SkipAll();
}

Routine LevelStartStory::StartDialogue() {
    StorySteps::SpeedOne(_skAnimations);
    return LevelStoryBase::StartDialogue();
}

void LevelStartStory::OnStoryFinish() {
    StorySteps::Interstitial(true);
    LevelStoryBase::OnStoryFinish();
    // Comes last, since the base's finish still works on this object.
    Destroy(&gameObject());
}

void LevelFinishStory::StartStory() {
    StorySteps::Interstitial(false);
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

Routine LevelFinishStory::StartDialogue() {
    StorySteps::SpeedOne(_skAnimations);
    return LevelStoryBase::StartDialogue();
}

void CenterStoryView::Bind(ClassBinder<CenterStoryView>& c) {
    c.field("par", &CenterStoryView::par)
        .field("par1", &CenterStoryView::par1)
        .field("par2", &CenterStoryView::par2)
        .field("anim1", &CenterStoryView::anim1)
        .field("anim2", &CenterStoryView::anim2);
}

void CenterStoryView::StartStory() {
    LevelStoryBase::StartStory();
    if (par) par->Play();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

Routine CenterStoryView::StartDialogue() {
    StorySteps::SpeedOne(_skAnimations);
    return LevelStoryBase::StartDialogue();
}

void CenterStoryView::Skip() {
    // Cancels what is still waiting, such as the delayed first line, so that it can't start on top
    // of the line begun below.
    StopAllRoutines();
    const size_t left = SoundDatas().size();
    if (left == 0) {
        ClosingScene();
        return;
    }
    // The count is taken before StartLine, so it includes the line about to start.
    if (left == 9 && par1) par1->Play();
    if (left == 8 && par2) par2->Play();
    StartLine();
}

void CenterStoryView::ClosingScene() {
    StorySteps::Show(anim1.get(), false);
    StorySteps::Show(anim2.get(), true);
    if (anim2) anim2->timeScale = 1;
    // The four sounds are spread over the scene; the last starts at 7.5 s, about 3.2 s before the
    // story finishes.
    for (float at : {0.0f, 2.5f, 5.0f, 7.5f}) StorySteps::Sound("Sounds/swim", at);
    StartRoutine(DelayCall(kClosingSceneSeconds, [this] { OnStoryFinish(); }));
}

}  // namespace Level1
