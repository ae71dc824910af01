// Tween shortcuts for UI graphics: fades, colours, fill amounts and typed text. Each tween belongs
// to the graphic (or canvas group) it moves: tween::Kill(image) stops it, and it dies with it.
//
//   tween::Fade(mask, 0.5f, 0.4f);
//   tween::FillAmount(bar, 1, 2).SetEase(Ease::Linear);
//   tween::TypeText(subtitle, line, 3.5f).SetDelay(0.2f);
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Text;

namespace tween {

// The alpha of an image, raw image or text.
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween ToColor(Graphic& graphic, Color end, float duration);
Tween FillAmount(Image& image, float end, float duration);
// Types `text` after what the field holds when the tween starts (clear it first for a fresh line).
Tween TypeText(engine::Text& text, std::string value, float duration, bool richText = true);

}  // namespace tween
}  // namespace engine
