/*
 * Enters the UI component classes in the engine's type registry, each paired with its base class,
 * and then registers two Bone2D data loaders. All of it happens in one function that keeps no
 * state of its own. The headers above supply the class definitions that the template calls name,
 * so a new component needs both its include and a line in the list.
 */
#include "ui/types.h"

#include "engine/data/bind.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "ui/appear_in_out_screen.h"
#include "ui/base_popup.h"
#include "ui/base_view.h"
#include "ui/bone2d_anim_event.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_armature_mesh.h"
#include "ui/bone2d_bone.h"
#include "ui/bone2d_pose_data.h"
#include "ui/bone2d_slot.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_sprite_mesh.h"
#include "ui/bone2d_texture_frames.h"
#include "ui/check_list_popup.h"
#include "ui/comm_ui_button_controller.h"
#include "ui/common_popup.h"
#include "ui/confirm_pop_up_controller.h"
#include "ui/event_trigger_listener.h"
#include "ui/game_indicatior.h"
#include "ui/image_load_setting.h"
#include "ui/menu_popup.h"
#include "ui/page_view.h"
#include "ui/particle_2d_system.h"
#include "ui/photo_popup.h"
#include "ui/progress_indicator.h"
#include "ui/rate_us_pop_up.h"
#include "ui/ui_effect.h"
#include "ui/ui_touch_scale.h"

void RegisterUiGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<ProgressIndicator, engine::Component>();
    r.Register<BaseView, engine::Component>();
    r.Register<BasePopUp, engine::Component>();
    // The second template argument is the class's base. Bases from this list stand before the
    // classes built on them: BasePopUp here, QuestionPopUp and Effect further down. Keep that
    // order when adding a class.
    r.Register<MenuPopup, BasePopUp>();
    r.Register<PhotoPopUp, engine::Component>();
    // The base is the engine's ScrollRect, not plain Component; in the same way the classes that
    // derive from Graphic name it below.
    r.Register<PageView, engine::ScrollRect>();
    r.Register<PageIndicator, engine::Component>();
    r.Register<EventTriggerListener, engine::Component>();
    r.Register<QuestionPopUp, engine::Component>();
    // The three popups registered under QuestionPopUp share it as their base, so changing its
    // entry affects all of them.
    r.Register<ConfirmPopUpController, QuestionPopUp>();
    r.Register<CongratulationPopUpController, QuestionPopUp>();
    r.Register<AlertPopUpController, QuestionPopUp>();
    r.Register<GameTipPopUpController, engine::Component>();
    r.Register<RateUsPopUp, BasePopUp>();
    r.Register<CommonPopup, BasePopUp>();
    r.Register<CheckListPopup, BasePopUp>();
    r.Register<CommUIButtonController, engine::Component>();
    r.Register<UITouchScale, engine::Component>();
    r.Register<Effect, engine::Component>();
    r.Register<UIEffect, Effect>();
    r.Register<AppearInOutScreen, engine::Component>();
    r.Register<Particle2DSystem, engine::Component>();
    r.Register<Particle2DUGUI, engine::Graphic>();
    r.Register<GameIndicatior, engine::Component>();
    r.Register<TapIndicator, engine::Component>();
    r.Register<EyeFollowMouse, engine::Component>();
    r.Register<DestroyEffect, engine::Component>();
    r.Register<ImageLoadSetting, engine::Component>();
    r.Register<Bone2D::Armature, engine::Component>();
    r.Register<Bone2D::Slot, engine::Component>();
    r.Register<Bone2D::Bone, engine::Component>();
    r.Register<Bone2D::BoneIK, engine::Component>();
    r.Register<Bone2D::AnimEvent, engine::Component>();
    r.Register<Bone2D::SpriteFrame, engine::Component>();
    r.Register<Bone2D::SpriteMesh, engine::Component>();
    r.Register<Bone2D::UIFrame, engine::Graphic>();
    r.Register<Bone2D::UIMesh, engine::Graphic>();
    r.Register<Bone2D::ArmatureMesh, engine::Component>();
    // These two calls add loaders, not component classes, which is why they do not go through
    // Register.
    Bone2D::RegisterTextureFramesLoader();
    Bone2D::RegisterPoseDataLoader();
}
