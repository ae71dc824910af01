// Shows exactly one of its child objects, chosen by index; setting `displayIndex` is enough, the
// change is applied in the next frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class DisplayGameObjects : public engine::Component {
public:
    int displayIndex = 0;   // the child to show
    int _displayIndex = 0;  // the index last applied

    // Shows child `index` and hides the others; an index outside the children hides them all.
    void ChangeDisplayWithIndex(int index);
    // The index of the first child of the object's parent that bears its name; 0 when none.
    static int GetIndexInParent(const engine::GameObject& go);

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<DisplayGameObjects>& c);
};
