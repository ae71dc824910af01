/*
 * Enters the component classes of the core in the engine's type registry, each paired with its
 * base class. For a class to be registered through this function, it needs both its header among
 * the includes and an entry in the list.
 */
#include "core/types.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/dynamic_asset.h"
#include "core/game_page_manager.h"
#include "core/launch_page_manager.h"
#include "core/loading.h"
#include "core/base_page_manager.h"
#include "core/director.h"
#include "core/messenger.h"
#include "core/name_helper.h"
#include "core/scheduler.h"
#include "core/native2d_screen_util.h"
#include "core/res_manager.h"
#include "core/screen_capture_rect.h"
#include "core/sprite_loader.h"
#include "engine/data/bind.h"

void RegisterCoreGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<MessengerHelper, engine::Component>();
    r.Register<Director, engine::Component>();
    r.Register<AudioManager, engine::Component>();
    r.Register<Native2dAnchor, engine::Component>();
    r.Register<Native2dCamera2DSetting, engine::Component>();
    r.Register<Native2DLayerScaler, engine::Component>();
    r.Register<BlockLayer, engine::Component>();
    r.Register<ResManager, engine::Component>();
    r.Register<DynamicAsset, engine::Component>();
    r.Register<BasePageManager, engine::Component>();
    // Names BasePageManager as the base instead of Component, so the registry learns of the
    // inheritance step between the two. The base class has its own entry just before this one.
    r.Register<GamePageManager, BasePageManager>();
    r.Register<LaunchPageManager, engine::Component>();
    r.Register<Loading, engine::Component>();
    r.Register<Num, engine::Component>();
    r.Register<NameHelper, engine::Component>();
    r.Register<Scheduler, engine::Component>();
    r.Register<ScreenCaptureRect, engine::Component>();
}
