/*
 * Adds level 2's sounds and timing to the base stories. The start story goes straight to its first
 * line, while the finish story plays a prologue first and a closing animation once no lines are
 * left.
 */
#include "levels/level2/level_stories.h"

#include "levels/story_steps.h"

using namespace engine;

namespace Level2 {

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartLine();
}

void LevelStartStory::SkipAll() {
    StorySteps::StopAllAudio();
    LevelStoryBase::SkipAll();
}

void LevelStartStory::OnStoryFinish() {
    StorySteps::StopAllAudio();
    StorySteps::Interstitial(true);
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
}

void LevelFinishStory::StartStory() {
    LevelStoryBase::StartStory();
    // All delays count from the story's start, and the calls aren't in playing order: the first
    // sound heard is "magic/cover" at 4 s, the last "Sounds/hit" at 7.5 s.
    StorySteps::Sound("Sounds/fight", 5);
    StorySteps::Sound("Sounds/marina_magic", 5.5f);
    StorySteps::Sound("Sounds/hit", 7.5f);
    for (float at : {4.0f, 5.0f, 6.0f}) StorySteps::Sound("magic/cover", at);
    StorySteps::Sound("Sounds/glass", 6.7f);
    StorySteps::Sound("Sounds/struggle", 6);
    StorySteps::SpeedOne(_skAnimations);
    StartRoutine(DelayCall(kPrologueSeconds, [this] { StartLine(); }));
}

void LevelFinishStory::Skip() {
    // During the prologue this drops the pending first line, so the StartLine below doesn't run
    // twice.
    StopAllRoutines();
    if (!SoundDatas().empty()) {
        StartLine();
        return;
    }
    StorySteps::Sound("Sounds/marina_magic", 1.2f);
    StorySteps::Sound("Sounds/astonish", 1.5f);
    StorySteps::PlayOnce(StorySteps::First(_skAnimations), "68_1");
    // The story finishes only after the closing animation has had its time.
    StartRoutine(DelayCall(kClosingSeconds, [this] { OnStoryFinish(); }));
}

void LevelFinishStory::SkipAll() {
    StorySteps::StopAllAudio();
    LevelStoryBase::SkipAll();
}

}  // namespace Level2
