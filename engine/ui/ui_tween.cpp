/*
 * Builds UI tweens from a getter, a setter, an end value and a duration. The lambdas capture a Ref
 * to the object, not the reference parameter, because they run long after the call has returned.
 */
#include "engine/ui/ui_tween.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine::tween {

Tween Fade(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> g(graphic);
    return ToAlpha(&graphic, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, alpha, duration);
}

Tween Fade(CanvasGroup& group, float alpha, float duration) {
    Ref<CanvasGroup> g(group);
    return To(&group, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

Tween ToColor(Graphic& graphic, Color end, float duration) {
    Ref<Graphic> g(graphic);
    return To(&graphic, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, end, duration);
}

Tween FillAmount(Image& image, float end, float duration) {
    Ref<Image> i(image);
    return To(&image, [i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, duration);
}

Tween TypeText(engine::Text& text, std::string value, float duration, bool richText) {
    Ref<engine::Text> t(text);
    // Inside this namespace plain Text names the tween function, so the component class has to be
    // written engine::Text.
    return tween::Text(&text, [t] { return t->text(); }, [t](std::string s) { t->SetText(std::move(s)); }, std::move(value),
                duration, richText);
}

}  // namespace engine::tween
