#include "tools/types.h"

#include "engine/core/bind.h"
#include "engine/data/resources.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/scribble_check_data.h"

void RegisterToolsGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<RenderTexturePainter, engine::Component>();
    r.Register<PaintCompleteChecker, engine::Component>();
    engine::AssetLoaders::Register<ScribbleCheckData>(engine::AssetLoader{{".checkdata.json"}, ScribbleCheckData::Load, {}});
}
