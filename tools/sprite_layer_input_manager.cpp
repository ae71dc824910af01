/*
 * Turns the polled pointer into one touch at a time and reports it by message name. Update decides
 * whether the frame counts, then calls Press, Release and Move, which share the record in m_event.
 * That record exists from Press to the end of Release, and m_isTouchDown keeps Move and Release
 * from running without it. Hit tests go through QueryAt and delivery through Send.
 */
#include "tools/sprite_layer_input_manager.h"

#include "core/input_util.h"
#include "engine/data/bind.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"

using namespace engine;

void SpriteLayerInputManager::Bind(ClassBinder<SpriteLayerInputManager>& c) {
    c.field("isCheckOnUGUI", &SpriteLayerInputManager::isCheckOnUGUI)
        .field("isCheckMoveOnUGUI", &SpriteLayerInputManager::isCheckMoveOnUGUI)
        .field("layerMask", &SpriteLayerInputManager::layerMask)
        .field("raycastCamera", &SpriteLayerInputManager::raycastCamera)
        .field("messageReceiver", &SpriteLayerInputManager::messageReceiver)
        .field("clickDelta", &SpriteLayerInputManager::clickDelta)
        .field("clickMoveValid", &SpriteLayerInputManager::clickMoveValid)
        .field("clickNoneMoveValid", &SpriteLayerInputManager::clickNoneMoveValid);
}

void SpriteLayerInputManager::Start() {
    if (!raycastCamera) raycastCamera = Camera::main();
}

void SpriteLayerInputManager::Update() {
    const bool allowed = !isCheckOnUGUI || !InputUtil::CheckMouseOnUI();
    // A touch cannot begin over the UI. One already under way carries on over it only while
    // isCheckMoveOnUGUI is set.
    if (!m_isTouchDown && !allowed) return;
    if (m_isTouchDown && !allowed && !isCheckMoveOnUGUI) return;
    if (Input::touchCount() > 1) return;
    Camera* camera = raycastCamera.get();
    if (!camera) return;  // the camera went with its scene
    const Vec3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) {
        m_isTouchDown = true;
        Press(world);
    } else if (m_isTouchDown && Input::GetMouseButtonUp(0)) {
        m_isTouchDown = false;
        Release(world);
    }
    // Also runs in the frame of the press, so OnDown is followed at once by an OnMove with zero
    // movement.
    if (m_isTouchDown && Input::GetMouseButton(0)) Move(world);
}

// pointerOnObject is still empty here, so without a fixed receiver OnDown reaches just the pressed
// object. A press on nothing sends no message at all.
void SpriteLayerInputManager::Press(Vec3 world) {
    m_touchTimeDelta = Time::realtimeSinceStartup();
    m_event = std::make_shared<TouchEvent>();
    m_event->pressPosition = world;
    m_event->position = world;
    if (Ref<GameObject> pressed = QueryAt(world)) {
        m_event->pressObject = pressed;
        Send("OnDown");
    }
}

void SpriteLayerInputManager::Move(Vec3 world) {
    // Must come before position is overwritten, as it needs the previous frame's value.
    m_event->detal = world - m_event->position;
    m_event->position = world;
    m_event->pointerOnObject = QueryAt(world);
    Send("OnMove");
}

void SpriteLayerInputManager::Release(Vec3 world) {
    m_event->position = world;
    const float moved = Vec3::Distance(m_event->pressPosition, m_event->position);
    if (Ref<GameObject> under = QueryAt(world)) {
        m_event->pointerOnObject = under;
        // A click needs the same object at press and release, and a hold shorter than clickDelta:
        // at 0.5, a hold of 0.4 seconds counts and one of exactly 0.5 does not.
        if (WithinClickTime() && m_event->pressObject == under && moved < clickMoveValid) Send("OnClick");
    } else {
        // Nothing is under the pointer now, whatever it passed over on the way.
        m_event->pointerOnObject = {};
        // Both objects are empty in this case, so only a messageReceiver can get OnClickNone.
        if (!m_event->pressObject && WithinClickTime() && moved < clickNoneMoveValid) Send("OnClickNone");
    }
    // Follows the click message, and the record is dropped only afterwards because Send reads it.
    Send("OnUp");
    m_event.reset();
    m_touchTimeDelta = 0;
    m_touchTarget = {};
}

bool SpriteLayerInputManager::WithinClickTime() const {
    return Time::realtimeSinceStartup() - m_touchTimeDelta < clickDelta;
}

Ref<GameObject> SpriteLayerInputManager::QueryAt(Vec3 world) {
    // Only x and y matter for the hit. The default mask of -1 has all bits set and so covers every
    // layer.
    m_touchTarget = Physics2D::OverlapPoint(world.xy(), layerMask);
    return m_touchTarget ? Ref<GameObject>(&m_touchTarget->gameObject()) : Ref<GameObject>{};
}

void SpriteLayerInputManager::Send(const char* message) const {
    const Arg arg = Arg::Any(m_event);
    if (GameObject* receiver = messageReceiver.get()) {
        receiver->SendMessage(message, arg, false);
        return;
    }
    // Both are copied first, so a handler that changes the record does not alter who is told next.
    // An object that is both under the pointer and pressed gets the message once.
    Ref<GameObject> under = m_event->pointerOnObject;
    Ref<GameObject> pressed = m_event->pressObject;
    if (under) under->SendMessage(message, arg, false);
    if (pressed && pressed != under) pressed->SendMessage(message, arg, false);
}
