/*
 * Passes news calls to the shared VantoInternalAdapter on a phone; PluginManager::newsBlast sets
 * the reply object's name at creation, ahead of a StartNews made through it.
 */
#include "sdk/news_blast_script.h"

#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

void NewsBlastScript::SetGameObjectNameForNB(const std::string& gameObjectName) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().setGameObjName(gameObjectName);
}

void NewsBlastScript::StartNews(bool) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().doNewsBlast();
}

void NewsBlastScript::CancelShowNewsBlast() {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().cancelShowNewsBlast();
}
