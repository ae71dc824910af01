/*
 * Keeps one ModuleManager alive across scene loads: Instance creates it on demand, and Awake
 * registers the first and destroys the object of a later one.
 */
#include "sdk/module_manager.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

ModuleManager& ModuleManager::Instance() {
    if (!m_instance) GameObject::Create("[ModuleManager]")->AddComponent<ModuleManager>();
    return *m_instance;
}

void ModuleManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        // The whole object goes, along with anything else attached to it.
        Destroy(&gameObject());
        return;
    }
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
}

void ModuleManager::EnterModule(const std::string&, bool) {}

void ModuleManager::Bind(ClassBinder<ModuleManager>& c) { c.operation("EnterModule", &ModuleManager::EnterModule); }
