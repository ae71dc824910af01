// The drag restrictor: beside a collision-trigger tool (collision_trigger_tool.h) it vetoes moves
// below a world height and sends the element back, switching the tool's drag off while it goes, or,
// without autoBack, lets the element go at the line.
#pragma once

#include "engine/core/component.h"
#include "tools/ui_drag.h"

class UGUIDragRestrict : public engine::Component {
public:
    bool isLimit = true;
    bool autoBack = true;
    float minPosY = -2;  // world units
    engine::Ref<UGUIDrag> drager;

    void Awake() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<UGUIDragRestrict>& c);

private:
    bool MoveCheck(engine::PointerEventData* eventData);
};
