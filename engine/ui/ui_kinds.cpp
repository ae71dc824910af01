/*
 * Works out a component's UI roles as a bit set and remembers them per class. The first object of
 * a class pays for one dynamic_cast per role in Compute; later objects with the same ClassInfo get
 * the stored bits, since roles depend on the class alone.
 */
#include "engine/ui/ui_kinds.h"

#include <unordered_map>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

namespace {

uint32_t Compute(const Component& c) {
    const Component* p = &c;
    uint32_t k = 0;
    if (dynamic_cast<const Graphic*>(p)) k |= kUiGraphic;
    if (dynamic_cast<const Canvas*>(p)) k |= kUiCanvas;
    if (dynamic_cast<const CanvasGroup*>(p)) k |= kUiCanvasGroup;
    if (dynamic_cast<const RectMask2D*>(p)) k |= kUiRectMask;
    if (dynamic_cast<const LayoutGroup*>(p)) k |= kUiLayoutGroup;
    if (dynamic_cast<const AspectRatioFitter*>(p)) k |= kUiAspectFitter;
    if (dynamic_cast<const ScrollRect*>(p)) k |= kUiScrollRect;
    if (dynamic_cast<const ICanvasRaycastFilter*>(p)) k |= kUiRaycastFilter;
    if (dynamic_cast<const ILayoutElement*>(p)) k |= kUiLayoutElement;
    return k;
}

}  // namespace

uint32_t UiKindsOf(const Component& c) {
    // A small direct-mapped cache in front of the table: the walks ask for a handful of classes.
    struct Slot {
        const ClassInfo* key = nullptr;
        uint32_t kinds = 0;
    };
    static Slot cache[64];
    static std::unordered_map<const ClassInfo*, uint32_t> table;
    const ClassInfo* key = &c.classInfo();
    // The low four address bits are dropped and the next six pick a slot: an address ending in
    // 0x250 gives 37. Classes sharing a slot overwrite each other there and fall back to the
    // table.
    Slot& slot = cache[(reinterpret_cast<uintptr_t>(key) >> 4) & 63];
    if (slot.key == key) return slot.kinds;
    auto it = table.find(key);
    uint32_t kinds = it != table.end() ? it->second : table.emplace(key, Compute(c)).first->second;
    slot = {key, kinds};
    return kinds;
}

}  // namespace engine
