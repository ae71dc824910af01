/*
 * Plays a story from a dialogue script, one line at a time. Awake gathers the characters and reads
 * the script into a queue; Start loads icons, lists directions and hides the objects to tap.
 * StartLine runs StartDialogue, which takes the front line, shows the characters that have its
 * animation and plays its voice. The next button then calls Skip, or a tap calls OnInteraction, to
 * start the next line. With the queue empty, OnStoryFinish detaches the button and invokes
 * OnStoryEnd. Subclasses add scenes by overriding these steps.
 */
#include "levels/level_story_base.h"

#include "core/audio_manager.h"
#include "core/game_page_manager.h"
#include "core/messenger.h"
#include "core/sprite_loader.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "levels/audio_helper.h"
#include "levels/base_game_ui_controller.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

namespace {

Ref<BaseGameUIController> PageUi() {
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    return page ? page->uiController<BaseGameUIController>() : nullptr;
}

LevelStoryBase::DD DirectionOf(const std::string& text) {
    using DD = LevelStoryBase::DD;
    if (text.empty() || text == "None") return DD::NONE;
    if (text == "Left") return DD::LEFT;
    if (text == "Right") return DD::RIGHT;
    // A line without a direction entry would shift every later line's layout.
    Log::Error("无效的方向名字! " + text);
    return DD::NONE;
}

// Whether the object and every parent up to `top` is switched on: while `top` is being activated,
// its children are not marked active yet.
bool ActiveBelow(const GameObject& go, const Transform& top) {
    // The switch is read before the match, so a switched-off `top` gives false too, as does an
    // object that is not under `top`.
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return false;
        if (t == &top) return true;
    }
    return false;
}

}  // namespace

void LevelStoryBase::Bind(ClassBinder<LevelStoryBase>& c) {
    c.field("bottomText", &LevelStoryBase::bottomText)
        .field("dialogueCsv", &LevelStoryBase::dialogueCsv)
        .operation("StartStory", &LevelStoryBase::StartStory)
        .operation("Skip", &LevelStoryBase::Skip)
        .operation("SkipAll", &LevelStoryBase::SkipAll)
        .operation("OnInteraction", &LevelStoryBase::OnInteraction);
}


void LevelStoryBase::Awake() {
    for (auto& character : GetComponentsInChildren<Bone2D::Armature>(true))
        if (ActiveBelow(character->gameObject(), transform())) _armatures.push_back(character);
    for (auto& character : GetComponentsInChildren<SkeletonAnimation>(true))
        if (ActiveBelow(character->gameObject(), transform())) _skAnimations.push_back(character);
    ReadData();
}

void LevelStoryBase::ReadData() {
    if (!dialogueCsv) {
        Log::Warning("LevelStoryBase: \"" + gameObject().name() + "\" has no dialogue script");
        return;
    }
    auto lines = SoundTimeLinePlayer::Instance().ReadVoiceData(dialogueCsv->text);
    _datas.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

void LevelStoryBase::Start() {
    SetupData();
    // Skip is virtual, so the button reaches a level's override. OnStoryFinish removes the same
    // pair.
    if (bottomText) bottomText->OnNextClick.Add(this, &LevelStoryBase::Skip);
}

void LevelStoryBase::SetupData() {
    // One direction is pushed per line, in script order, because StartDialogue pops both queues
    // together. A role's icon is loaded once, however many lines it speaks.
    for (const TimeLineData& line : _datas) {
        if (!line.role.empty() && !headIconSprites.contains(line.role))
            headIconSprites[line.role] = SpriteLoader::LoadSprite("HeadIcon/" + line.role);
        _direction.push_back(DirectionOf(line.direction));
    }
    for (const TimeLineData& line : _datas) {
        if (line.interaction.empty()) continue;
        if (Ref<GameObject> go = GameObject::Find(line.interaction)) {
            _interactionGo[line.interaction] = go;
            // Hidden until ShowInteraction, when a character has ended the line's animation.
            go->SetActive(false);
            WireInteraction(line.interaction, *go);
        } else {
            Log::Error("缺少交互对象: " + line.interaction);
            Log::Error("已经创建好，编辑器状态下复制保存即可！ ");
            MakeInteractionPlaceholder(line.interaction);
        }
    }
}

// The tap of a UI interaction object is its press component's click. (World objects are tapped
// through the scene's sprite touch, which joins here when the scene's touch router is built.)
void LevelStoryBase::WireInteraction(const std::string& name, GameObject& go) {
    Ref<UITouchScale> press = go.GetComponent<UITouchScale>();
    // Without a press component the name stays out of `_tappableInteractions`, and StartDialogue
    // offers the next button instead of waiting for a tap.
    if (!press) return;
    Ref<GameObject> touched(go);
    press->onTouchClick.AddListener(this, [this, touched] {
        if (touched) OnInteraction(touched.get());
    });
    _tappableInteractions.insert(name);
}

// An object for the designer to copy into the scene; the story does not wait for it.
void LevelStoryBase::MakeInteractionPlaceholder(const std::string& name) {
    Ref<GameObject> placeholder = GameObject::Create(name);
    placeholder->transform().SetParent(&transform(), false);
    placeholder->transform().SetLocalScale({1, 1, 1});
    placeholder->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
}

bool LevelStoryBase::HasTappableInteraction(const TimeLineData& line) const {
    return !line.interaction.empty() && _tappableInteractions.contains(line.interaction);
}

void LevelStoryBase::StartStory() { gameObject().SetActive(true); }

void LevelStoryBase::StartLine() { StartRoutine(StartDialogue()); }

Routine LevelStoryBase::StartDialogue() {
    if (_datas.empty()) {
        SkipAll();
        co_return;
    }
    co_await Wait(0.1);
    // Checked again, as another routine may have taken the last line during the wait.
    if (_datas.empty()) {
        SkipAll();
        co_return;
    }
    TimeLineData line = std::move(_datas.front());
    // Taken before anything plays, so the count left excludes the running line, and a Skip during
    // the 0.1 s wait loses no line.
    _datas.pop_front();
    DD direction = DD::NONE;
    if (!_direction.empty()) {
        direction = _direction.front();
        _direction.pop_front();
    }
    // NONE and unknown words count as right.
    const bool dirRight = direction != DD::LEFT;
    CheckRoleAnimation(line);
    // Started ahead of the wait for `line.delay`, so an effect's own delay does not count from the
    // voice.
    for (const auto& effect : line.soundEffects) AudioHelper::Instance().PlaySoundEffect(effect.path, 1, effect.delay);

    const bool voiced = !line.filePath.empty() && !line.text.empty();
    if (voiced) {
        if (line.delay > 0) co_await Wait(line.delay);
        // The voice can end after this routine was stopped, so the callback carries its own copy
        // of the line and checks the story before using it.
        Ref<LevelStoryBase> self(this);
        auto onVoiceEnd = [self, line] {
            if (self) self->OnVoiceEnd(line);
        };
        const float length =
            AudioHelper::Instance().PlaySoundEffectWithText(line.filePath, line.text, dirRight, onVoiceEnd);
        // A 3 s voice holds the routine for 3.5 s, which leaves OnVoiceEnd time to act before the
        // check below.
        co_await Wait(length + 0.5);
    } else {
        if (!line.filePath.empty()) AudioHelper::Instance().PlaySoundEffect(line.filePath, 1, line.delay);
        co_await Wait(0.5);
    }
    // Nothing else would move this line on: no voiced subtitle to end, no tap to wait for.
    const bool endsByVoice = voiced && line.interaction.empty();
    // A voiced line without an interaction gets the button from OnVoiceEnd, and a tappable one
    // waits for its tap. The button comes from here for an unvoiced line with nothing to tap, or
    // when the interaction object is missing or has no press component.
    if (!endsByVoice && !HasTappableInteraction(line) && bottomText) bottomText->ShowNext();
}

void LevelStoryBase::OnVoiceEnd(const TimeLineData& line) {
    if (!bottomText) return;
    if (line.interaction.empty()) bottomText->ShowNext();
    else bottomText->HideText();
}

Vec3 LevelStoryBase::RecordedScale(const GameObject& character) {
    // try_emplace keeps the first scale stored under a name, so the call must come before
    // TakesPart shrinks the character. Characters of the same name share one entry.
    return _armaturesScale.try_emplace(character.name(), character.transform().localScale()).first->second;
}

// Returns true and shows the character if `animation` is among its names, else leaves it at scale
// zero. With the names "idle" and "talk" and a line asking for "talk", "idle" shrinks it first and
// "talk" then restores the recorded scale. An empty list changes nothing and gives false.
bool LevelStoryBase::TakesPart(GameObject& character, const std::vector<std::string>& animations,
                               const std::string& animation) {
    for (const std::string& name : animations) {
        const Vec3 scale = RecordedScale(character);
        if (name != animation) {
            character.transform().SetLocalScale({0, 0, 0});
            continue;
        }
        character.SetActive(true);
        character.transform().SetLocalScale(scale);
        OnPlayAnimationCallBack.Invoke(character, name);
        return true;
    }
    return false;
}

// The end of a character's animation leads to OnCharacterLineEnd, which brings in the object to
// tap. A tappable line therefore needs a character that owns its animation.
void LevelStoryBase::CheckRoleAnimation(const TimeLineData& data) {
    Ref<LevelStoryBase> self(this);
    for (const Ref<Bone2D::Armature>& character : _armatures) {
        if (!character || !TakesPart(character->gameObject(), character->anims, data.animation)) continue;
        // The armature's own clip-end callback: it outlives the story's routines.
        Ref<Bone2D::Armature> played = character;
        character->PlayAnimation(data.animation, [self, data, played] {
            if (self && played) self->OnCharacterLineEnd(data, *played);
        }, 0);
    }
    for (const Ref<SkeletonAnimation>& character : _skAnimations) {
        if (!character || !character->skeletonData) continue;
        std::vector<std::string> names;
        float duration = 0;
        for (const auto& animation : character->skeletonData->animations) {
            names.push_back(animation.name);
            // Times the end callback below; it fits the playback because the speed is set to 1.
            if (animation.name == data.animation) duration = animation.duration;
        }
        if (!TakesPart(character->gameObject(), names, data.animation)) continue;
        character->timeScale = 1;
        if (AnimationState* state = character->state()) state->SetAnimation(0, data.animation, false);
        Ref<SkeletonAnimation> played = character;
        // A routine of the story, unlike the armature's callback, so Skip cancels it along with
        // the end animation and the tap object.
        StartRoutine(DelayCall(duration, [this, data, played] {
            if (played) OnCharacterLineEnd(data, *played);
        }));
    }
    // The role is copied because `data` refers to the caller's line, which may be gone half a
    // second later.
    StartRoutine(DelayCall(0.5f, [this, role = data.role] {
        if (role.empty() || !bottomText || !bottomText->headIcon) return;
        bottomText->headIcon->SetSprite(headIconSprites[role]);
    }));
}

void LevelStoryBase::OnCharacterLineEnd(const TimeLineData& line, SkeletonAnimation& character) {
    if (!line.endAnimation.empty())
        if (AnimationState* state = character.state()) state->SetAnimation(0, line.endAnimation, false);
    ShowInteraction(line);
}

void LevelStoryBase::OnCharacterLineEnd(const TimeLineData& line, Bone2D::Armature& character) {
    if (!line.endAnimation.empty()) character.PlayAnimation(line.endAnimation);
    ShowInteraction(line);
}

void LevelStoryBase::ShowInteraction(const TimeLineData& line) {
    if (line.interaction.empty()) return;
    auto it = _interactionGo.find(line.interaction);
    // Several characters may end the same line; while the object is visible, later ones stop here
    // and do not show the hand again.
    if (it == _interactionGo.end() || !it->second || it->second->activeSelf()) return;
    it->second->SetActive(true);
    if (Ref<BaseGameUIController> ui = PageUi()) ui->ShowHandClickTip(it->second->transform().position());
}

void LevelStoryBase::HideHandClickTip() const {
    if (Ref<BaseGameUIController> ui = PageUi()) ui->HideHandClickTip();
}

void LevelStoryBase::OnInteraction(GameObject* touched) {
    if (!touched) return;
    AudioManager::Instance().PlaySoundEffect("UI/button", 1, 0);
    // One tap per object: a quick second one finds no listener and cannot start another line.
    if (auto press = touched->GetComponent<UITouchScale>()) press->onTouchClick.RemoveAllListeners();
    touched->SetActive(false);
    HideHandClickTip();
    // Goes past Skip, so scenes that a level's Skip ties to a number of lines left do not play
    // after a tap, and running routines go on.
    StartLine();
}

void LevelStoryBase::Skip() {
    // Ends the current line's waits, so they cannot act on the next one.
    StopAllRoutines();
    if (!_datas.empty()) StartLine();
    else OnStoryFinish();
}

void LevelStoryBase::SkipAll() {
    StopAllRoutines();
    if (bottomText) bottomText->HideText();
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);
    // Lines still queued are not cleared; the story ends because nothing starts them.
    OnStoryFinish();
}

void LevelStoryBase::OnStoryFinish() {
    HideHandClickTip();
    if (bottomText) {
        bottomText->OnNextClick.Remove(this, &LevelStoryBase::Skip);
        bottomText->HideNext();
    }
    if (Ref<GameObject> skip = GameObject::Find("SkipBtn")) skip->SetActive(false);
    // Last, because listeners may begin the next part of the level, and some overrides destroy the
    // story right after this call.
    CallStoryEnd();
}

void LevelStoryBase::CallStoryEnd() { OnStoryEnd.Invoke(); }

// `callback` is taken by value, so the coroutine keeps it alive over the wait; a reference to the
// caller's temporary would dangle. If the routine is stopped first, it is not called.
Routine LevelStoryBase::DelayCall(float delay, std::function<void()> callback) {
    co_await Wait(delay);
    if (callback) callback();
}
