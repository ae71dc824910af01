// A ready-made popup for designers: a looping hand hint that slides between two points, a tap hint
// and a particle burst with its sound.
#pragma once

#include "engine/math.h"
#include "engine/tween/tween.h"
#include "ui/base_popup.h"

namespace engine {
class ParticleSystem;
}

class CommonPopup : public BasePopUp {
public:
    engine::Sequence m_HandTipQue;
    // Found at creation: "Container/Content/Help/HandUITip" and "Container/Content/HandClickTip".
    engine::Ref<engine::RectTransform> handTip;
    engine::Ref<engine::RectTransform> clickTip;
    engine::Ref<engine::ParticleSystem> particle;

    // Replaces a running hint loop: the hand fades in at `startPos`, slides to `endPos` in `during`
    // seconds, fades out and pauses, over and over (world positions).
    virtual void ShowHandTip(engine::Vec3 startPos, engine::Vec3 endPos, float during);
    virtual void HideHandTip();
    virtual void ShowClickTip(engine::Vec3 pos);
    virtual void HideClickTip();
    virtual void PlayParticle(engine::Vec3 pos);

    void Awake() override;
    static void Bind(engine::ClassBinder<CommonPopup>& c);
};
