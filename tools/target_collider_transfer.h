// A scene set-up aid (see ToolSoundChecker): puts a new picture object in an old one's place and
// moves the old one's colliders over to the same places below the new one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

class TargetColliderTransfer : public engine::Component {
public:
    engine::Ref<engine::Transform> source;
    engine::Ref<engine::Transform> target;
    bool start = false;

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<TargetColliderTransfer>& c);

private:
    void Transfer();
};
