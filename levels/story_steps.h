// Small steps the level stories share around the story player: the speed of their first skeletal
// character, a clip played once on a character, silencing the story's sounds, the interstitial
// advert some stories ask for, and a sound played after a delay.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace StorySteps {

using Characters = std::vector<engine::Ref<engine::SkeletonAnimation>>;

// The first skeletal character of a story (on its object or an active descendant); none when it has none.
engine::SkeletonAnimation* First(const Characters& characters);
// The first skeletal character plays at normal speed.
void SpeedOne(const Characters& characters);
// `animation` on track 0 of the character, once.
void PlayOnce(engine::SkeletonAnimation* character, const std::string& animation);
// Every sound effect, voice and music track stops; the background music plays on.
void StopAllAudio();
// Asks for an interstitial behind the advert loading blocker and goes on at once; with `toast`, the
// SDK's debug mode first says so in a toast.
void Interstitial(bool toast);
// A sound at volume 1 after `delay` seconds.
void Sound(const std::string& path, float delay = 0);
// Hides (scale 0) or shows (scale 1) a character.
void Show(engine::SkeletonAnimation* character, bool shown);

}  // namespace StorySteps
