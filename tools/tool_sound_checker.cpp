/*
 * Works in two steps that share the tools list: Check fills it from the scene, and Apply rewrites
 * the sounds of what it holds. An Apply without a filled list just logs and returns. Both are
 * started by flags polled in Update.
 */
#include "tools/tool_sound_checker.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "tools/collision_trigger_tool.h"

using namespace engine;

void ToolSoundChecker::Bind(ClassBinder<ToolSoundChecker>& c) {
    c.field("startCheck", &ToolSoundChecker::startCheck)
        .field("applyData", &ToolSoundChecker::applyData)
        .field("toolPickSound", &ToolSoundChecker::toolPickSound);
}

void ToolSoundChecker::Start() { gameObject().SetName("[ToolSoundChecker]"); }

void ToolSoundChecker::Update() {
    // Check runs before Apply, so ticking both switches in one frame lists the tools and then
    // changes them.
    if (startCheck) Check();
    if (applyData) Apply();
}

void ToolSoundChecker::Check() {
    startCheck = false;
    tools = FindObjectsOfType<CollisionTriggerTool>();
    Log::Info("有以下工具：");
    for (const Ref<CollisionTriggerTool>& tool : tools)
        if (tool) Log::Info("tool name: " + tool->gameObject().name());
}

void ToolSoundChecker::Apply() {
    applyData = false;
    if (tools.empty()) {
        Log::Info("没有工具可以修改的");
        return;
    }
    for (const Ref<CollisionTriggerTool>& tool : tools) {
        if (!tool) continue;
        tool->dragingToolSoundPath.clear();
        tool->startDragSoundPath = toolPickSound;
        tool->startDragVoice = nullptr;
    }
    // Emptying the list means another Apply needs a new Check first.
    tools.clear();
    Log::Info("修改完成");
}
