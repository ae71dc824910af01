/*
 * Collects the scene's draggable objects and colliders into lists, then uses those lists to wire
 * targets into the collision-trigger tools. StartCheck has to run before SetupToolsTarget unless
 * the lists were filled by hand. Between the two, tools and toolTargetNames are paired by index,
 * so their order must stay in step.
 */
#include "tools/tool_target_setting.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"
#include "tools/collision_trigger_tool.h"
#include "tools/ui_drag.h"

using namespace engine;

void ToolTargetSetting::Bind(ClassBinder<ToolTargetSetting>& c) {
    c.field("startCheck", &ToolTargetSetting::startCheck)
        .field("startSetupToolsTarget", &ToolTargetSetting::startSetupToolsTarget)
        .field("tools", &ToolTargetSetting::tools)
        .field("toolTargetNames", &ToolTargetSetting::toolTargetNames)
        .field("targets", &ToolTargetSetting::targets)
        .field("toolTarget", &ToolTargetSetting::toolTarget)
        .field("checkedToolTargetNames", &ToolTargetSetting::checkedToolTargetNames)
        .operation("StartCheck", &ToolTargetSetting::StartCheck);
}

void ToolTargetSetting::Start() {
    gameObject().SetName("[ToolTargetSetting]");
    m_hasTargetNames = !toolTargetNames.empty();
}

void ToolTargetSetting::Update() {
    if (startCheck) StartCheck();
    if (startSetupToolsTarget) SetupToolsTarget();
}

void ToolTargetSetting::StartCheck() {
    startCheck = false;
    tools.clear();
    for (const Ref<UGUIDrag>& drag : FindObjectsOfType<UGUIDrag>())
        if (drag) tools.emplace_back(&drag->gameObject());
    // Blank names are made once, one per tool found; later checks leave the list alone, so names
    // already typed survive.
    if (!m_hasTargetNames) {
        toolTargetNames.assign(tools.size(), "");
        m_hasTargetNames = true;
    }
    targets.clear();
    for (const Ref<Collider2D>& c : FindObjectsOfType<Collider2D>()) {
        if (!c) continue;
        targets.emplace_back(&c->gameObject());
        // The first sighting stores 0 and later ones add 1, so three colliders named "Cup" met in
        // a first check end at 2.
        auto [it, fresh] = toolTarget.try_emplace(c->gameObject().name(), 0);
        if (!fresh) ++it->second;
    }
    checkedToolTargetNames.clear();
    for (const auto& [name, count] : toolTarget) checkedToolTargetNames.push_back(name);
}

void ToolTargetSetting::SetupToolsTarget() {
    startSetupToolsTarget = false;
    // The shorter list sets the limit: with 4 tools and 3 names, the fourth tool is left
    // untouched.
    for (size_t i = 0; i < tools.size() && i < toolTargetNames.size(); ++i) {
        const std::string& wanted = toolTargetNames[i];
        Ref<CollisionTriggerTool> tool = tools[i] ? tools[i]->GetComponent<CollisionTriggerTool>() : nullptr;
        if (!tool || wanted.empty()) continue;
        ColliderList colliders;
        std::vector<Ref<Transform>> tips;
        for (const Ref<GameObject>& target : targets) {
            // The match is a case-sensitive substring: "Cup" accepts "Cup_1" and "BlueCup" but not
            // "cup".
            if (!target || target->name().find(wanted) == std::string::npos) continue;
            colliders.push_back(target->GetComponent<Collider2D>());
            // Direct children alone are searched, and the first "Arrow" ends the search, so a
            // target adds at most one tip.
            for (Transform* child : target->transform().children())
                if (child->name() == "Arrow") {
                    tips.emplace_back(child);
                    break;
                }
        }
        // Both lists are replaced, not extended; a name that matches no target leaves the tool
        // with empty lists.
        tool->colliders = std::move(colliders);
        tool->draggingTips = std::move(tips);
    }
    Log::Info("Target设置完成!");
}
