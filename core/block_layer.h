// Touch blockers: a full-screen element above everything that swallows every touch while something
// animates, loads or closes. Shown by template name; removing takes the newest blocker.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

class BlockLayer : public engine::Component {
public:
    // Instantiates the template at the top of the hierarchy; it is on the stack when this returns.
    static void Show(const std::string& name);
    // Takes the newest blocker off the stack at once and destroys it after `delay` (at once when
    // delay <= 0). Nothing when the stack is empty.
    static void Remove(float delay);
    // Every blocker shown and not yet removed, oldest first. Blockers that went with their scene
    // are not on it.
    static const std::vector<engine::Ref<BlockLayer>>& blocks();

    void Awake() override;
    void OnDestroy() override;

private:
    static std::vector<engine::Ref<BlockLayer>>& Stack();
    static void DropGone();
};
