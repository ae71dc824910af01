// The hints shared by the level tool bars and the mini-games: the looping drag hint (the hand
// stands opaque at the start for 0.2 s, glides to the end, fades out in 0.2 s, stays hidden 0.2 s
// and starts again) and the tap hint shown at a point.
#pragma once

#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

// The hand's picture: the hint's own image, else the first image below it; none when it has none.
engine::Ref<engine::Image> HandTipImage(const engine::Transform& hint);

// Stops `loop` and every tween of the hint, shows the hint at world point `start` in front of its
// siblings, and loops it towards `end` (`during` seconds of travel); returns the new loop.
engine::Sequence LoopHandTip(engine::Sequence& loop, engine::Transform& hint, engine::Vec3 start, engine::Vec3 end,
                             float during);

// Stops the loop and the hint's tweens, without completing them, and hides the hint.
void StopHandTip(engine::Sequence& loop, engine::Transform& hint);

// The tap hint, in front of its siblings at world point `pos`; nothing without a hint.
void ShowTapHint(const engine::Ref<engine::RectTransform>& hint, engine::Vec3 pos);
void HideTapHint(const engine::Ref<engine::RectTransform>& hint);
