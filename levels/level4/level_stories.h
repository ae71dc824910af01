// The stories of level 4: the start story and the finish story.
#pragma once

#include "levels/level_story_base.h"

namespace Level4 {

// After the fifth tool.
class LevelFinishStory : public LevelStoryBase {
public:
    void StartStory() override;
};

// Opens the level; it asks for an interstitial at its end and then removes itself.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;

protected:
    void OnStoryFinish() override;
};

}  // namespace Level4
