// Keeps a (dragged) element inside a range of world positions every frame, after the frame's
// moves: x within -2048..2048, y within minHeight..2048, on the plane z = 0.
#pragma once

#include "engine/core/component.h"

class DrayRange : public engine::Component {
public:
    float minHeight = 0;  // the lowest world y

    float maxHeight() const { return m_maxHeight; }

    void Start() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<DrayRange>& c);

private:
    float m_maxHeight = 2048;
    float m_minX = -2048, m_maxX = 2048;
};
