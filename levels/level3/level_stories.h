// The stories of level 3: the start story, the centre story and the finish story, the last two
// with scenes of their own at given lines.
#pragma once

#include "engine/anim/skeleton_animation.h"
#include "levels/level_story_base.h"

namespace Level3 {

class CenterStoryView : public LevelStoryBase {
public:
    void StartStory() override;

protected:
    engine::Routine StartDialogue() override;
};

// After the fifth tool: with 6 lines left a spell is heard, with 3 left `anim2` takes the place of
// `anim1`.
class LevelFinishStory : public LevelStoryBase {
public:
    engine::Ref<engine::SkeletonAnimation> anim1;
    engine::Ref<engine::SkeletonAnimation> anim2;

    void StartStory() override;
    void Skip() override;
    static void Bind(engine::ClassBinder<LevelFinishStory>& c);

protected:
    engine::Routine StartDialogue() override;
    void OnStoryFinish() override;
};

// Opens the level: with 2 lines left `anim2` casts its spell; at its end it asks for an
// interstitial and removes itself.
class LevelStartStory : public LevelStoryBase {
public:
    engine::Ref<engine::SkeletonAnimation> anim1;
    engine::Ref<engine::SkeletonAnimation> anim2;

    void StartStory() override;
    void Skip() override;
    static void Bind(engine::ClassBinder<LevelStartStory>& c);

protected:
    void OnStoryFinish() override;
};

}  // namespace Level3
