/*
 * Plays the drag hint as one endless tween sequence, and places or hides the tap hint. The caller
 * keeps the `loop` handle: LoopHandTip kills what it holds and stores the new sequence in it, so
 * StopHandTip needs that same variable.
 */
#include "levels/hand_tip.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

Ref<Image> HandTipImage(const Transform& hint) { return hint.gameObject().GetComponentInChildren<Image>(true); }

namespace {

void KillHint(Sequence& loop, Transform& hint) {
    loop.Kill();
    tween::Kill(hint);
    if (Ref<Image> image = HandTipImage(hint)) tween::Kill(*image);
}

}  // namespace

Sequence LoopHandTip(Sequence& loop, Transform& hint, Vec3 start, Vec3 end, float during) {
    KillHint(loop, hint);
    hint.gameObject().SetActive(true);
    Ref<Image> image = HandTipImage(hint);
    // An earlier loop may have been killed halfway through its fade-out, so full opacity is
    // restored first. The opening fade to 1 then only holds the hand still for 0.2 s.
    if (image) image->SetColor(Color::White());
    hint.SetPosition(start);
    hint.SetAsLastSibling();

    Sequence s = tween::NewSequence();
    if (image) s.Append(tween::Fade(*image, 1, 0.2f));
    else s.AppendInterval(0.2f);
    s.Append(tween::Move(hint, end, during).SetEase(Ease::OutSine));
    if (image) s.Append(tween::Fade(*image, 0, 0.2f));
    else s.AppendInterval(0.2f);
    s.AppendInterval(0.2f);
    s.SetLoops(-1, LoopType::Restart);
    loop = s;
    return s;
}

void StopHandTip(Sequence& loop, Transform& hint) {
    KillHint(loop, hint);
    hint.gameObject().SetActive(false);
}

void ShowTapHint(const Ref<RectTransform>& hint, Vec3 pos) {
    if (!hint) return;
    hint->SetAsLastSibling();
    hint->SetPosition(pos);
    hint->gameObject().SetActive(true);
}

void HideTapHint(const Ref<RectTransform>& hint) {
    if (hint) hint->gameObject().SetActive(false);
}
