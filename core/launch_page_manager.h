// The first scene's component: sets the frame rate and single touch, restores the level chosen last
// and the sound switch, and starts the first transition to "HomePage".
#pragma once

#include "engine/core/component.h"

class LaunchPageManager : public engine::Component {
public:
    float bgVolume = 1;  // background-music volume given to the audio manager

    void Start() override;
    static void Bind(engine::ClassBinder<LaunchPageManager>& c);

private:
    engine::Routine Launch();
};
