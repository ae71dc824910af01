#include "tools/types.h"

#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "tools/base_tool.h"
#include "tools/collision_trigger_tool.h"
#include "tools/common_tool_logic_manager.h"
#include "tools/control_pad.h"
#include "tools/cs_animation_play.h"
#include "tools/display_game_objects.h"
#include "tools/display_sprite_frames.h"
#include "tools/dray_range.h"
#include "tools/dy_icons.h"
#include "tools/earser_tool.h"
#include "tools/foam_tool.h"
#include "tools/gravity_lean_tool.h"
#include "tools/handle_target.h"
#include "tools/makeup_tool.h"
#include "tools/new_message_box.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/root_scale.h"
#include "tools/scribble_check_data.h"
#include "tools/scribble_clean_tool.h"
#include "tools/scribble_tool.h"
#include "tools/scroll_button_controller.h"
#include "tools/scroll_enhance.h"
#include "tools/second_scroll_view.h"
#include "tools/tool_icon_button.h"
#include "tools/tool_sound_checker.h"
#include "tools/tool_target_setting.h"
#include "tools/trigger_listener.h"
#include "tools/tweezer_logic.h"
#include "tools/tweezer_plate.h"
#include "tools/sprite_collision_trigger_tool.h"
#include "tools/sprite_drag.h"
#include "tools/sprite_drag_collistion_tool.h"
#include "tools/sprite_drag_hover_listener.h"
#include "tools/sprite_drag_tool.h"
#include "tools/sprite_foam_tool.h"
#include "tools/sprite_layer_input_manager.h"
#include "tools/sprite_mask.h"
#include "tools/sprite_scribble_tool.h"
#include "tools/sprite_touch.h"
#include "tools/target_collider_transfer.h"
#include "tools/ui_drag.h"
#include "tools/ui_drag_restrict.h"
#include "tools/ui_tool_complete_check.h"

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
    // clip masks
    r.Register<SpriteMask, engine::Component>();
    r.Register<SpriteTextureRectMask, engine::Component>();
    r.Register<SpriteMaskTweener, engine::Component>();
    r.Register<SpriteTextureRectMaskTweener, engine::Component>();
    // foam tools
    r.Register<FoamTool, BaseTool>();
    r.Register<FoamGroupTool, BaseTool>();
    r.Register<FoamCleanTool, BaseTool>();
    r.Register<FoamCleanGroupTool, BaseTool>();
    // tool icons and the level tool gate
    r.Register<ToolIconButton, engine::Component>();
    r.Register<UIToolCompleteCheck, engine::Component>();
    // icon lists and display switchers
    r.Register<DyIcons::DyIcons, engine::Component>();
    r.Register<SecondScrollView, engine::Component>();
    r.Register<ScrollButtonController, engine::Component>();
    r.Register<DisplayGameObjects, engine::Component>();
    r.Register<DisplaySpriteFrames, engine::Component>();
    r.Register<NewMessageBox, engine::Component>();
    r.Register<RootScale, engine::Component>();
    r.Register<ScrollEnhance, engine::Component>();
    r.Register<csAnimationPlay, engine::Component>();
    // world-sprite drags and their tools
    r.Register<SpriteDrag, engine::Component>();
    r.Register<SpriteCollisionTriggerTool, engine::Component>();
    r.Register<SpriteDragCollistionTool, engine::Component>();
    r.Register<SpriteDragHoverListener, engine::Component>();
    r.Register<SpriteDragTool, engine::Component>();
    r.Register<SpriteFoamTool, engine::Component>();
    r.Register<SpriteFoamCleanTool, engine::Component>();
    r.Register<SpriteScribbleTool, engine::Component>();
    // world-sprite touches
    r.Register<SpriteLayerInputManager, engine::Component>();
    r.Register<SpriteTouch, engine::Component>();
    r.Register<SpriteTouchScale, engine::Component>();
    // trigger listener and tweezers
    r.Register<TriggerListener, engine::Component>();
    r.Register<TweezerLogic, engine::Component>();
    r.Register<TweezerPlate, engine::Component>();
    // tilt, pad and range tools
    r.Register<GravityLeanTool, engine::Component>();
    r.Register<ControlPad, engine::Component>();
    r.Register<DrayRange, engine::Component>();
    // ready-made tool behaviours
    r.Register<CommonToolLogicManager, engine::Component>();
    r.Register<HandleTarget, engine::Component>();
    // authoring aids
    r.Register<ToolSoundChecker, engine::Component>();
    r.Register<ToolTargetSetting, engine::Component>();
    r.Register<TargetColliderTransfer, engine::Component>();
    engine::AssetLoaders::Register<ScribbleCheckData>(engine::AssetLoader{{".checkdata.json"}, ScribbleCheckData::Load, {}});
}
