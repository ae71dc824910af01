/*
 * Enters the five component classes of the adverts and the SDK bridge in the engine's registry,
 * each with engine::Component as its base.
 */
#include "sdk/types.h"

#include "engine/data/bind.h"
#include "sdk/ads_loading_layer.h"
#include "sdk/ads_manager.h"
#include "sdk/global_manager.h"
#include "sdk/module_manager.h"
#include "sdk/plugin_manager.h"

void RegisterSdkGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<AdsManager, engine::Component>();
    r.Register<AdsLoadingLayer, engine::Component>();
    r.Register<PluginManager, engine::Component>();
    r.Register<GlobalManager, engine::Component>();
    r.Register<ModuleManager, engine::Component>();
}
