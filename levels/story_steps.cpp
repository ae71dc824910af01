/*
 * Gives the level stories short helpers that pass a request to a character, the audio manager or
 * the advert plugin and do not wait for it to finish.
 */
#include "levels/story_steps.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "sdk/plugin_manager.h"

using namespace engine;

namespace StorySteps {

// Empty references in the list are passed over. The caller does not own the pointer it gets.
SkeletonAnimation* First(const Characters& characters) {
    for (const Ref<SkeletonAnimation>& character : characters)
        if (character) return character.get();
    return nullptr;
}

void SpeedOne(const Characters& characters) {
    if (SkeletonAnimation* first = First(characters)) first->timeScale = 1;
}

void PlayOnce(SkeletonAnimation* character, const std::string& animation) {
    if (!character) return;
    // A character without an animation state is left as it is; the false means that the clip does
    // not loop.
    if (AnimationState* state = character->state()) state->SetAnimation(0, animation, false);
}

void StopAllAudio() { AudioManager::Instance().StopAll(false); }

void Interstitial(bool toast) {
    PluginManager& sdk = PluginManager::Instance();
    if (toast && sdk.adsPlugin().getDebugMode()) sdk.internalSDk().makeToast("播放插页广告");
    sdk.adsPlugin().ShowInterstitialWithLoading();
}

void Sound(const std::string& path, float delay) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

void Show(SkeletonAnimation* character, bool shown) {
    if (!character) return;
    const float s = shown ? 1.0f : 0.0f;
    // Only the scale changes, so the object stays active. Showing sets 1 on every axis, whatever
    // the scale was before.
    character->transform().SetLocalScale({s, s, s});
}

}  // namespace StorySteps
