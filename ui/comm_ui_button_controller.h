// The handlers of the shared home and map buttons that designers put on level pages.
#pragma once

#include "engine/core/component.h"

class CommUIButtonController : public engine::Component {
public:
    // Back to the home page through the loading overlay.
    void OnClickHomeButton();
    // Asks the template's own question first; on yes the level's sounds stop and the map loads.
    void OnClickMapButton();

    static void Bind(engine::ClassBinder<CommUIButtonController>& c);
};
