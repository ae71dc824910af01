// The stories of level 5: the start story, the centre story of the ice step (with music of its own)
// and the finish story with its closing attack.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "levels/level_story_base.h"

namespace Level5 {

// Played by the level's ice step; it removes itself at its end.
class CenterStoryView : public LevelStoryBase {
public:
    std::shared_ptr<engine::AudioClip> bgm;  // the story's music; none: the level's plays on

    void StartStory() override;
    void Start() override;
    static void Bind(engine::ClassBinder<CenterStoryView>& c);

protected:
    void OnStoryFinish() override;
};

// After the fifth tool; after its last line the first character attacks.
class LevelFinishStory : public LevelStoryBase {
public:
    static constexpr float kClosingSeconds = 4;

    void StartStory() override;
    void Skip() override;

protected:
    engine::Routine StartDialogue() override;
};

// Opens the level; it silences itself and removes itself at its end.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;
    void SkipAll() override;

protected:
    engine::Routine StartDialogue() override;
    void OnStoryFinish() override;
};

}  // namespace Level5
