// The dialogue player behind every story: it reads its dialogue script and plays it one line at a
// time: the line's characters animate and the others hide, its timed sounds start, its voice plays
// with its subtitle, and then it waits for the subtitle box's next button or a tap on the line's
// interaction object. After the last line it raises OnStoryEnd.
//
// A line that could never go on by itself (no voiced subtitle and no interaction, or an interaction
// object that cannot be tapped) gets the next button once its wait has passed.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/data/asset.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "levels/bottom_text.h"
#include "levels/sound_time_line_player.h"
#include "ui/bone2d_armature.h"

class LevelStoryBase : public engine::Component {
public:
    // The side a line's speaker is on.
    enum class DD { NONE = -1, LEFT = 0, RIGHT = 1 };
    using TimeLineData = SoundTimeLinePlayer::TimeLineData;

    // ---- designer fields ----
    engine::Ref<BottomText> bottomText;
    std::shared_ptr<engine::TextAsset> dialogueCsv;

    std::map<std::string, std::shared_ptr<engine::Sprite>> headIconSprites;  // none: no picture
    engine::Callbacks<> OnStoryEnd;
    engine::Callbacks<engine::GameObject&, const std::string&> OnPlayAnimationCallBack;

    // Activates the story's object; the story classes then start the first line.
    virtual void StartStory();
    // The next line, or the end when none is left (the next button's handler).
    virtual void Skip();
    // Ends the story at once.
    virtual void SkipAll();
    // The player tapped a line's interaction object: the story goes on with the next line.
    virtual void OnInteraction(engine::GameObject* touched);

    // The lines not yet played.
    const std::deque<TimeLineData>& SoundDatas() const { return _datas; }
    // A routine of the story: waits `delay` seconds, then calls back.
    engine::Routine DelayCall(float delay, std::function<void()> callback);

    void Awake() override;
    void Start() override;
    static void Bind(engine::ClassBinder<LevelStoryBase>& c);

protected:
    virtual void ReadData();
    virtual void SetupData();
    // Plays the next line (a routine on the story).
    virtual engine::Routine StartDialogue();
    virtual void CheckRoleAnimation(const TimeLineData& data);
    virtual void OnStoryFinish();
    virtual void CallStoryEnd();

    // Starts the line step on the story.
    void StartLine();

    std::deque<DD> _direction;
    std::map<std::string, engine::Ref<engine::GameObject>> _interactionGo;
    std::vector<engine::Ref<Bone2D::Armature>> _armatures;
    std::vector<engine::Ref<engine::SkeletonAnimation>> _skAnimations;
    std::deque<TimeLineData> _datas;
    std::map<std::string, engine::Vec3> _armaturesScale;

private:
    // Whether the line waits for a tap the story can hear.
    bool HasTappableInteraction(const TimeLineData& line) const;
    void WireInteraction(const std::string& name, engine::GameObject& go);
    void MakeInteractionPlaceholder(const std::string& name);
    void OnVoiceEnd(const TimeLineData& line);
    // Shows the character at its recorded scale when one of its animations is the line's, and
    // hides it when none is; whether it plays the line.
    bool TakesPart(engine::GameObject& character, const std::vector<std::string>& animations,
                   const std::string& animation);
    void OnCharacterLineEnd(const TimeLineData& line, engine::SkeletonAnimation& character);
    void OnCharacterLineEnd(const TimeLineData& line, Bone2D::Armature& character);
    void ShowInteraction(const TimeLineData& line);
    void HideHandClickTip() const;
    engine::Vec3 RecordedScale(const engine::GameObject& character);

    std::set<std::string> _tappableInteractions;
};
