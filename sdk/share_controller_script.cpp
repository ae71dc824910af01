#include "sdk/share_controller_script.h"

#include "engine/core/arg.h"
#include "engine/core/game_object.h"

void ShareControllerScript::SetGameObjectNameForShare(const std::string& name) { m_gameObjectName = name; }

void ShareControllerScript::ShareToFacebook(const std::string&, const std::string&) {}
void ShareControllerScript::ShareToTwitter(const std::string&, const std::string&) {}
void ShareControllerScript::ShareToEmail(const std::string&, const std::string&, const std::string&) {}

std::string ShareControllerScript::SaveImage(const std::string&, const std::vector<uint8_t>&, int) {
    // No storage folder off a phone: nothing is written.
    if (auto target = engine::GameObject::Find(m_gameObjectName))
        target->SendMessage("OnSaveImageFailed", engine::Arg(std::string("saved failed")), false);
    return {};
}
