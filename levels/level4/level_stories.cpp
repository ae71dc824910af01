#include "levels/level4/level_stories.h"

#include "levels/story_steps.h"

using namespace engine;

namespace Level4 {

void LevelFinishStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void LevelStartStory::OnStoryFinish() {
    StorySteps::Interstitial(true);
    LevelStoryBase::OnStoryFinish();
    // Last, since the base call still uses the story and runs its OnStoryEnd listeners.
    Destroy(&gameObject());
}

}  // namespace Level4
