// Story tests: a subtitle box with its next button and head icon on the canvas, the scene's
// voice-over player writing to it, and a story that starts its first line at once.
#pragma once

#include <memory>
#include <string>

#include "tests/levels/level_fixture.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/asset.h"
#include "engine/data/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "levels/audio_helper.h"
#include "levels/bottom_text.h"
#include "levels/level_story_base.h"
#include "ui/ui_touch_scale.h"

namespace leveltest {

class PlayStory : public LevelStoryBase {
public:
    void StartStory() override {
        LevelStoryBase::StartStory();
        StartLine();
    }
};

class StoryTest : public LevelTest {
protected:
    StoryTest() { engine::Registry::Get().Register<PlayStory, LevelStoryBase>(); }

    // The level (without tools) with its subtitle box and voice-over player.
    void MakeStage(BottomText::AppearAniamtion mode = BottomText::AppearAniamtion::MOVE) {
        MakeLevel();
        engine::RectTransform& boxRect = Rect("Subtitles", {0, -250}, {880, 170});
        auto& bg = Img("Bg", {0, 0}, {880, 170}, engine::Color::White(), &boxRect);
        engine::RectTransform& textRect = Rect("Text", {0, 0}, {800, 120}, &boxRect);
        auto text = textRect.gameObject().AddComponent<engine::Text>();
        auto& head = Img("Head", {-470, 100}, {110, 110}, engine::Color::White(), &boxRect);
        auto& next = Img("StoryNext", {400, -300}, {200, 200}, engine::Color::White());
        box = boxRect.gameObject().AddComponent<BottomText>();
        box->bottomText = text;
        box->bgImage = &bg;
        box->headIcon = &head;
        box->content = &boxRect;
        box->btnNext = next.gameObject().AddComponent<UITouchScale>();
        box->appearAnimation = mode;
        voices = engine::GameObject::Create("Voices")->AddComponent<AudioHelper>();
        voices->bottomText = box;
        StartLevel();
    }
    // A story object (inactive until started) reading `csv` below the header.
    engine::Ref<PlayStory> MakeStory(const std::string& rows) {
        story = MakeStoryOf<PlayStory>(rows);
        return story;
    }
    // The same with a story class of the game's own.
    template <class T>
    engine::Ref<T> MakeStoryOf(const std::string& rows) {
        auto go = engine::GameObject::Create("Story");
        go->SetActive(false);
        engine::Ref<T> made = go->AddComponent<T>();
        made->bottomText = box;
        auto script = std::make_shared<engine::TextAsset>();
        script->text = "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n" + rows;
        made->dialogueCsv = script;
        made->OnStoryEnd.Add([this] { ++ends; });
        return made;
    }
    // A skeletal character below the story.
    engine::Ref<engine::SkeletonAnimation> AddCharacter(const std::string& name, const std::string& skeleton) {
        auto go = engine::GameObject::Create(name);
        go->transform().SetParent(&story->transform(), false);
        auto character = go->AddComponent<engine::SkeletonAnimation>();
        character->skeletonData = engine::Resources::Load<engine::SkeletonData>(skeleton);
        character->Initialize(true);
        return character;
    }
    // The next button has popped in and takes taps.
    bool NextShown() const { return box->nextClickable() && box->btnNext->transform().localScale().x > 0.49f; }
    // Taps the next button once it is there; false when it never comes.
    bool TapNext(int maxFrames = 60 * 10) {
        if (!E().StepUntil([&] { return NextShown(); }, maxFrames)) return false;
        in().Tap(engine::RectTransformUtility::ScreenPointOf(*box->btnNext->transform().AsRect()));
        Play();
        return true;
    }
    static float Length(const std::string& clip) { return engine::Resources::Load<engine::AudioClip>(clip)->length(); }

    engine::Ref<BottomText> box;
    engine::Ref<AudioHelper> voices;
    engine::Ref<PlayStory> story;
    int ends = 0;
};

}  // namespace leveltest
