// Which UI roles a component's class plays (graphic, canvas group, mask, layout, hit filter...),
// found once per class and kept in a process-wide table, so the per-frame walks of the canvas
// need no casts to ask.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

enum UiKind : uint32_t {
    kUiGraphic = 1u << 0,
    kUiCanvas = 1u << 1,
    kUiCanvasGroup = 1u << 2,
    kUiRectMask = 1u << 3,
    kUiLayoutGroup = 1u << 4,
    kUiAspectFitter = 1u << 5,
    kUiScrollRect = 1u << 6,
    kUiRaycastFilter = 1u << 7,
    kUiLayoutElement = 1u << 8,
};

uint32_t UiKindsOf(const Component& c);

// The component as a T when its class plays that role (T derives from Component), else none.
template <class T>
T* UiAs(Component* c, UiKind kind) {
    return c && (UiKindsOf(*c) & kind) ? static_cast<T*>(c) : nullptr;
}

}  // namespace engine
