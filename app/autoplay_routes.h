// What the route files share: the stories' next buttons.
#pragma once

#include "app/autoplay.h"
#include "levels/bottom_text.h"

namespace autoplay {

// The subtitle box of a story line whose next button is shown and takes taps; none otherwise.
engine::Ref<BottomText> ShownNextButton();
// Taps `box`'s next button and waits for the tap to land.
engine::Routine TapNext(AutoPlayer& bot, engine::Ref<BottomText> box);

}  // namespace autoplay
