/*
 * Switches children on and off so that the one at the wanted index is active. Start adopts the
 * state found in the scene, and Update compares the wanted index with the applied one and calls
 * ChangeDisplayWithIndex when they differ.
 */
#include "tools/display_game_objects.h"

#include "engine/data/bind.h"

using namespace engine;

void DisplayGameObjects::Bind(ClassBinder<DisplayGameObjects>& c) {
    c.field("displayIndex", &DisplayGameObjects::displayIndex)
        .operation("ChangeDisplayWithIndex", &DisplayGameObjects::ChangeDisplayWithIndex);
}

void DisplayGameObjects::Start() {
    std::vector<Transform*> children = transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->gameObject().activeSelf()) {
            // The first active child overrides a preset index. Setting both fields keeps Update
            // from switching anything: if child 2 is the first active one, both become 2.
            displayIndex = _displayIndex = static_cast<int>(i);
            return;
        }
}

void DisplayGameObjects::Update() {
    if (displayIndex != _displayIndex) ChangeDisplayWithIndex(displayIndex);
}

void DisplayGameObjects::ChangeDisplayWithIndex(int index) {
    displayIndex = _displayIndex = index;
    std::vector<Transform*> children = transform().children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

int DisplayGameObjects::GetIndexInParent(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    // Without a parent the result is 0, the same as for a first child.
    if (!parent) return 0;
    std::vector<Transform*> siblings = parent->children();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i]->gameObject().name() == go.name()) return static_cast<int>(i);
    return 0;
}
