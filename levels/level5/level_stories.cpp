/*
 * Runs the three stories of the level on the base class's line queue, each opening its first line
 * after 0.2 s. The centre story can bring its own music, and the finish story holds back its end
 * for a closing scene. The start and centre stories destroy their objects only after the base
 * class has reported the end.
 */
#include "levels/level5/level_stories.h"

#include "core/audio_manager.h"
#include "engine/data/bind.h"
#include "levels/story_steps.h"

using namespace engine;

namespace Level5 {

void CenterStoryView::Bind(ClassBinder<CenterStoryView>& c) { c.field("bgm", &CenterStoryView::bgm); }

void CenterStoryView::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void CenterStoryView::Start() {
    LevelStoryBase::Start();
    if (bgm) AudioManager::Instance().PlayBgMusic(bgm, true);
}

void CenterStoryView::OnStoryFinish() {
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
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
    StopAllRoutines();
    if (!SoundDatas().empty()) {
        StartLine();
        return;
    }
    // The queue is empty: the closing scene plays and OnStoryFinish follows 4 s later. SkipAll
    // calls OnStoryFinish directly and so passes this scene by.
    StorySteps::Sound("magic/line", 2);
    StorySteps::Sound("Sounds/mia_attack", 3);
    StorySteps::Sound("Sounds/piu", 1);
    StorySteps::PlayOnce(StorySteps::First(_skAnimations), "150_1");
    StartRoutine(DelayCall(kClosingSeconds, [this] { OnStoryFinish(); }));
}

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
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
    // Also reached from SkipAll, through the virtual call in the base class; a normal end is
    // silenced only here.
    StorySteps::StopAllAudio();
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
}

}  // namespace Level5
