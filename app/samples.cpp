#include "app/samples.h"

#include "engine/core/bind.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "tools/dy_icons.h"

namespace app {

void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void SampleIconBarPage::Init() {
    for (size_t i = 0; i < dyCreateSecondIconConfig.size() && i < iconBarHolders.size(); ++i) {
        DyIcons::DyIconsConfig config = dyCreateSecondIconConfig[i];
        config.cachedSprites = cachedSprite;
        auto bar = DyIcons::DyIcons::CreateIcons(config, iconBarHolders[i].get());
        if (!bar) continue;
        engine::tween::LocalMoveX(bar->transform(), 0, 0.4f).SetDelay(0.4f + 0.2f * static_cast<float>(i));
    }
}

void SampleIconBarPage::Bind(engine::ClassBinder<SampleIconBarPage>& c) {
    c.field("iconBarHolders", &SampleIconBarPage::iconBarHolders);
}

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SampleIconBarPage, GamePageManager>();
}

}  // namespace app
