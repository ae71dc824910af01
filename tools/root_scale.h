// Makes an object's world scale equal to its own designed scale, whatever its parents' scale; its
// world position and rotation stay.
#pragma once

#include "engine/core/component.h"

class RootScale : public engine::Component {
public:
    void Start() override;
};
