// The stories of level 2: the start story and the finish story with its timed prologue.
#pragma once

#include "levels/level_story_base.h"

namespace Level2 {

// Opens the level; it asks for an interstitial at its end and then removes itself.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;  // the first line at once
    void SkipAll() override;

protected:
    void OnStoryFinish() override;
};

// After the fifth tool: a fight heard and seen before its first line, and a closing moment of
// magic after its last.
class LevelFinishStory : public LevelStoryBase {
public:
    static constexpr float kPrologueSeconds = 8.5f;
    static constexpr float kClosingSeconds = 2.5f;

    void StartStory() override;
    void Skip() override;
    void SkipAll() override;
};

}  // namespace Level2
