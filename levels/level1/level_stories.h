// The stories of level 1: the start story, the centre story by the pond and the finish story.
#pragma once

#include "engine/anim/skeleton_animation.h"
#include "engine/particles/particle_system.h"
#include "levels/level_story_base.h"

namespace Level1 {

// Opens the level; it asks for an interstitial at its end and then removes itself.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;  // the first line at once
    void SkipAll() override;     // silences the story first

protected:
    engine::Routine StartDialogue() override;
    void OnStoryFinish() override;
};

// After the fifth tool; it asks for an interstitial as it starts.
class LevelFinishStory : public LevelStoryBase {
public:
    void StartStory() override;

protected:
    engine::Routine StartDialogue() override;
};

// The little fish's story in the middle of the level: sparkles as it starts and at two of its
// lines, and a closing scene in which the fish swims off.
class CenterStoryView : public LevelStoryBase {
public:
    engine::Ref<engine::ParticleSystem> par;   // as the story starts
    engine::Ref<engine::ParticleSystem> par1;  // at the next button with 9 lines left
    engine::Ref<engine::ParticleSystem> par2;  // with 8 lines left
    engine::Ref<engine::SkeletonAnimation> anim1;  // hidden by the closing scene
    engine::Ref<engine::SkeletonAnimation> anim2;  // shown and played by the closing scene

    static constexpr float kClosingSceneSeconds = 10.667f;

    void StartStory() override;
    void Skip() override;
    static void Bind(engine::ClassBinder<CenterStoryView>& c);

protected:
    engine::Routine StartDialogue() override;

private:
    void ClosingScene();
};

}  // namespace Level1
