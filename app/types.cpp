/*
 * Registers AutoPlayer with the type registry as a kind of component.
 */
#include "app/types.h"

#include "app/autoplay.h"
#include "engine/data/bind.h"

void RegisterAppTypes() { engine::Registry::Get().Register<AutoPlayer, engine::Component>(); }
