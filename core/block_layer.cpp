/*
 * Keeps the blockers in one static stack: Awake pushes, Remove pops the newest, and entries whose
 * object is gone are swept out before the stack is read.
 */
#include "core/block_layer.h"

#include "engine/core/game_object.h"
#include "engine/data/serialize.h"

using namespace engine;

std::vector<Ref<BlockLayer>>& BlockLayer::Stack() {
    static std::vector<Ref<BlockLayer>> stack;
    return stack;
}

void BlockLayer::DropGone() { std::erase_if(Stack(), [](const Ref<BlockLayer>& b) { return !b; }); }

const std::vector<Ref<BlockLayer>>& BlockLayer::blocks() {
    DropGone();
    return Stack();
}

void BlockLayer::Show(const std::string& name) { InstantiateTemplate(name); }

void BlockLayer::Remove(float delay) {
    DropGone();
    auto& stack = Stack();
    if (stack.empty()) return;
    Ref<BlockLayer> newest = stack.back();
    // Popped before the delayed destruction, so a second Remove during the delay takes the next
    // blocker.
    stack.pop_back();
    Destroy(&newest->gameObject(), delay > 0 ? delay : 0);
}

void BlockLayer::Awake() { Stack().emplace_back(this); }

void BlockLayer::OnDestroy() { DropGone(); }
