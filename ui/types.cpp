#include "ui/types.h"

#include "engine/data/bind.h"
#include "engine/ui/scroll_rect.h"
#include "ui/base_popup.h"
#include "ui/base_view.h"
#include "ui/event_trigger_listener.h"
#include "ui/page_view.h"
#include "ui/progress_indicator.h"

void RegisterUiGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<ProgressIndicator, engine::Component>();
    r.Register<BaseView, engine::Component>();
    r.Register<BasePopUp, engine::Component>();
    r.Register<PageView, engine::ScrollRect>();
    r.Register<PageIndicator, engine::Component>();
    r.Register<EventTriggerListener, engine::Component>();
}
