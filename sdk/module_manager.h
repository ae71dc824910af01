// A persistent singleton the maker's module layer expects; entering a module does nothing here.
#pragma once

#include <string>

#include "engine/core/component.h"

class ModuleManager : public engine::Component {
public:
    // The manager, made on an object "[ModuleManager]" when none exists.
    static ModuleManager& Instance();

    void EnterModule(const std::string& moduleName, bool isShowAds);

    void Awake() override;
    static void Bind(engine::ClassBinder<ModuleManager>& c);

private:
    static inline engine::Ref<ModuleManager> m_instance;
};
