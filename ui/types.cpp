#include "ui/types.h"

#include "engine/core/bind.h"
#include "ui/base_view.h"
#include "ui/block_layer.h"
#include "ui/progress_indicator.h"

void RegisterUiGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<BlockLayer, engine::Component>();
    r.Register<ProgressIndicator, engine::Component>();
    r.Register<BaseView, engine::Component>();
}
