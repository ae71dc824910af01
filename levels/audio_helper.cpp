/*
 * Plays sounds by resource path and keeps each voice line's callback under a token until the line
 * is over. PlaySoundEffectWithText files the callback, starts the voice and sends the subtitle to
 * the box or out as an event. The end of the voice, a missing clip and Skip all finish a line
 * through ExcuteCallBack, so the first to arrive runs the callback and a later one finds no entry.
 */
#include "levels/audio_helper.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

using namespace engine;

namespace {

// The clip at the path, named after it so that the audio manager can stop it by path; none (and
// the warning) when it is missing.
std::shared_ptr<AudioClip> LoadVoice(const std::string& resourcePath) {
    auto clip = Resources::Load<AudioClip>(resourcePath);
    if (!clip) {
        Log::Warning("Sound not found: " + resourcePath);
        return nullptr;
    }
    clip->SetName(resourcePath);
    return clip;
}

}  // namespace

AudioHelper& AudioHelper::Instance() {
    // The return below counts on Awake having set m_instance by the time AddComponent is done.
    if (!m_instance) GameObject::Create("AudioHelper")->AddComponent<AudioHelper>();
    return *m_instance;
}

void AudioHelper::Bind(ClassBinder<AudioHelper>& c) {
    c.field("bottomText", &AudioHelper::bottomText).operation("Skip", &AudioHelper::Skip);
}

void AudioHelper::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[AudioHelper]");
    m_instance = this;
}

void AudioHelper::OnEnable() { Messenger::AddListener(BottomText::EVENT_SKIP_TEXT, this, &AudioHelper::Skip); }

void AudioHelper::OnDisable() { Messenger::RemoveListener(BottomText::EVENT_SKIP_TEXT, this, &AudioHelper::Skip); }

float AudioHelper::PlaySoundEffect(const std::string& resourcePath, float volume, float delay) {
    auto clip = LoadVoice(resourcePath);
    if (!clip) return 0;
    AudioManager::Instance().PlaySoundEffect(clip, volume, delay);
    return clip->length();
}

float AudioHelper::PlaySoundEffectWithText(const std::string& resourcePath, const std::string& text, bool dirRight,
                                           std::function<void()> callBack) {
    const uint64_t token = m_nextToken++;
    _soundEffectCallBack[token] = Pending{resourcePath, std::move(callBack)};
    auto clip = LoadVoice(resourcePath);
    if (!clip) {
        ExcuteCallBack(token);
        return 0;
    }
    Ref<AudioHelper> self(this);
    AudioManager::Instance().PlaySoundEffectWithCallBack(clip, 1, 0.3f, [self, token] {
        if (self) self->ExcuteCallBack(token);
    });
    const float length = clip->length();
    // The subtitle finishes typing 0.2 s before the voice does: a 3.5 s clip types for 3.3 s, and
    // a clip shorter than 0.2 s gives 0 rather than a negative time.
    const float typing = std::max(length - 0.2f, 0.0f);
    if (!bottomText) {
        Messenger::DispatchEvent(BottomText::EVENT_SHOW_TIMELINE_TEXT, text, typing);
    } else if (!text.empty()) {
        bottomText->ShowText(text, typing, dirRight);
    }
    return length;
}

void AudioHelper::ExcuteCallBack(uint64_t token) {
    auto it = _soundEffectCallBack.find(token);
    if (it == _soundEffectCallBack.end()) return;
    // The entry is taken out before the call, so a callback that starts another line or skips
    // cannot run this one again.
    std::function<void()> callBack = std::move(it->second.callBack);
    _soundEffectCallBack.erase(it);
    if (callBack) callBack();
}

void AudioHelper::Skip() {
    if (_soundEffectCallBack.empty()) return;
    auto oldest = _soundEffectCallBack.begin();
    const uint64_t token = oldest->first;
    // Copied because ExcuteCallBack erases the entry that holds it.
    const std::string path = oldest->second.path;
    ExcuteCallBack(token);
    if (AudioManager::Exists()) AudioManager::Instance().StopSoundEffect(path);
}
