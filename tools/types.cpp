#include "tools/types.h"

#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "tools/base_tool.h"
#include "tools/collision_trigger_tool.h"
#include "tools/earser_tool.h"
#include "tools/foam_tool.h"
#include "tools/makeup_tool.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/scribble_check_data.h"
#include "tools/scribble_clean_tool.h"
#include "tools/scribble_tool.h"
#include "tools/ui_drag.h"
#include "tools/ui_drag_restrict.h"

void RegisterToolsGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<RenderTexturePainter, engine::Component>();
    r.Register<PaintCompleteChecker, engine::Component>();
    r.Register<UGUIDrag, engine::Component>();
    r.Register<BaseTool, engine::Component>();
    r.Register<CollisionTriggerTool, BaseTool>();
    r.Register<ScribbleTool, BaseTool>();
    r.Register<ScribbleCleanTool, BaseTool>();
    r.Register<MakeupTool, BaseTool>();
    r.Register<EarserTool, BaseTool>();
    r.Register<UGUIDragRestrict, engine::Component>();
    // foam tools
    r.Register<FoamTool, BaseTool>();
    r.Register<FoamGroupTool, BaseTool>();
    r.Register<FoamCleanTool, BaseTool>();
    r.Register<FoamCleanGroupTool, BaseTool>();
    engine::AssetLoaders::Register<ScribbleCheckData>(engine::AssetLoader{{".checkdata.json"}, ScribbleCheckData::Load, {}});
}
