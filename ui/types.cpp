#include "ui/types.h"

#include "engine/core/bind.h"
#include "engine/ui/scroll_rect.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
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
#include "ui/image_load_setting.h"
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
    Bone2D::RegisterTextureFramesLoader();
    Bone2D::RegisterPoseDataLoader();
}
