#include "tools/dray_range.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/data/bind.h"

using namespace engine;

void DrayRange::Bind(ClassBinder<DrayRange>& c) { c.field("minHeight", &DrayRange::minHeight); }

void DrayRange::Start() { m_maxHeight = 2048; }

// After the updates, so that a drag's move of this frame is already in.
void DrayRange::LateUpdate() {
    const Vec3 p = transform().position();
    transform().SetPosition({std::clamp(p.x, m_minX, m_maxX), std::clamp(p.y, minHeight, std::max(minHeight, m_maxHeight)), 0});
}
