/*
 * Refuses drag moves while this object is at or below minPosY, through a check registered on the
 * drag component from Awake to OnDestroy, and then either releases the element or tweens it back.
 */
#include "tools/ui_drag_restrict.h"

#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "tools/collision_trigger_tool.h"

using namespace engine;

// ---- UGUIDragRestrict ----

void UGUIDragRestrict::Bind(ClassBinder<UGUIDragRestrict>& c) {
    c.field("isLimit", &UGUIDragRestrict::isLimit)
        .field("autoBack", &UGUIDragRestrict::autoBack)
        .field("minPosY", &UGUIDragRestrict::minPosY);
}

void UGUIDragRestrict::Awake() {
    drager = GetComponent<UGUIDrag>();
    if (UGUIDrag* drag = drager.get()) drag->MoveValidCheckEvent.Add(this, &UGUIDragRestrict::MoveCheck);
}

void UGUIDragRestrict::OnDestroy() {
    if (UGUIDrag* drag = drager.get()) drag->MoveValidCheckEvent.Remove(this, &UGUIDragRestrict::MoveCheck);
}

bool UGUIDragRestrict::MoveCheck(PointerEventData*) {
    // Exactly on the line counts as below: with minPosY -2, a y of -1.9 passes and a y of -2 is
    // refused.
    if (!isLimit || transform().position().y > minPosY) return true;
    UGUIDrag* drag = drager.get();
    if (!drag) return false;
    if (!autoBack) {
        // The element stops at the line and is let go there, as at a release: the tool ends its
        // use and can be picked up again.
        drag->ForceRelease();
        return false;
    }
    Ref<CollisionTriggerTool> tool = drag->GetComponent<CollisionTriggerTool>();
    if (tool) tool->SetDragEnable(false);
    // A tween still running on the element would pull against the return.
    if (RectTransform* element = drag->dragTarget.get()) tween::Kill(*element);
    // Added before BackPosition starts the return, so its end cannot be missed. The lambda tests
    // its own Ref again when it runs.
    drag->OnTweenOverActionOnce.Add(this, [tool](UGUIDrag&) {
        if (tool) tool->SetDragEnable(true);
    });
    drag->BackPosition(drag->backEffect, drag->backDuring);
    return false;
}
