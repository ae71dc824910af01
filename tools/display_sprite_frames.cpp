/*
 * Puts the sprite at the wanted index on whichever of the two display components the object has.
 * Changes to the index field are noticed in Update, while direct calls go straight to Apply, which
 * does the range check and records what was applied.
 */
#include "tools/display_sprite_frames.h"

#include "engine/data/bind.h"

using namespace engine;

void DisplaySpriteFrames::Bind(ClassBinder<DisplaySpriteFrames>& c) {
    c.field("displaySpriteList", &DisplaySpriteFrames::displaySpriteList)
        .field("displayIndex", &DisplaySpriteFrames::displayIndex)
        .operation("changeDisplayWithIndex", &DisplaySpriteFrames::changeDisplayWithIndex)
        .operation("RefreshDisplay", &DisplaySpriteFrames::RefreshDisplay);
}

void DisplaySpriteFrames::FindTargets() {
    if (!displayRender) displayRender = GetComponent<SpriteRenderer>();
    if (!displayImage) displayImage = GetComponent<Image>();
}

void DisplaySpriteFrames::Start() {
    FindTargets();
    // Leaves displayIndex alone. A preset of 2 in a filled list therefore shows sprite 0 first,
    // then sprite 2 at the next Update.
    Apply(0);
}

void DisplaySpriteFrames::Update() {
    if (displayIndex != m_currentDisplayIndex) {
        // Recorded here as well because Apply returns early on an empty list, which would
        // otherwise repeat the attempt every frame.
        m_currentDisplayIndex = displayIndex;
        Apply(displayIndex);
    }
    FindTargets();
}

void DisplaySpriteFrames::Show(const std::shared_ptr<Sprite>& sprite) {
    if (SpriteRenderer* r = displayRender.get()) r->SetSprite(sprite);
    if (Image* i = displayImage.get()) i->SetSprite(sprite);
}

// A direct call also sets the index to show, so that the next frame does not undo it.
void DisplaySpriteFrames::changeDisplayWithIndex(int index) {
    if (displaySpriteList.empty()) return;
    displayIndex = index;
    Apply(index);
}

void DisplaySpriteFrames::Apply(int index) {
    if (displaySpriteList.empty()) return;
    if (index >= 0 && index < static_cast<int>(displaySpriteList.size())) {
        Show(displaySpriteList[static_cast<size_t>(index)]);
        m_currentDisplayIndex = index;
        return;
    }
    Show(nullptr);
    // Both fields become -1, so Update sees no difference: index 5 in a list of 3 clears the
    // display once.
    m_currentDisplayIndex = displayIndex = -1;
}
