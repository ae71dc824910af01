// A scene set-up aid (see ToolSoundChecker): lists the scene's draggable tools and 2D colliders,
// and gives each collision-trigger tool as its targets every collider object whose name contains
// the target name the designer typed for it, with those objects' arrows as its drag tips.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

class ToolTargetSetting : public engine::Component {
public:
    bool startCheck = false;
    bool startSetupToolsTarget = false;
    std::vector<engine::Ref<engine::GameObject>> tools;
    std::vector<std::string> toolTargetNames;  // one per tool, typed by the designer
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::map<std::string, int> toolTarget;  // collider name -> further sightings
    std::vector<std::string> checkedToolTargetNames;

    void StartCheck();
    void SetupToolsTarget();

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<ToolTargetSetting>& c);

private:
    bool m_hasTargetNames = false;  // `toolTargetNames` was made (by the designer or a check)
};
