// Scene set-up aids for designers, driven by ticking a switch field while the game runs: each does
// one job over the whole scene on the next frame and writes what it did to the log. With the
// switches off they do nothing but name their object.
//
// ToolSoundChecker gives every collision-trigger tool of the scene the same pick-up sound, no drag
// loop and no first-drag voice.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

class CollisionTriggerTool;

class ToolSoundChecker : public engine::Component {
public:
    bool startCheck = false;  // lists the scene's active collision-trigger tools
    bool applyData = false;   // rewrites the listed tools' sounds
    std::string toolPickSound = "UI/tools_picked";
    std::vector<engine::Ref<CollisionTriggerTool>> tools;  // the working list

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<ToolSoundChecker>& c);

private:
    void Check();
    void Apply();
};

// A plain class of the tool kit with no members and no behaviour.
class ToolCommonScripts {};
