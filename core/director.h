// The pause and resume signal: popups send the two events when they open and close; a Director
// counts them and calls its hooks on the first pause and the last resume.
#pragma once

#include <string>

#include "engine/core/component.h"

class Director : public engine::Component {
public:
    static inline const std::string EVENT_PAUSE = "DIRECTOR_ON_PAUSE_EVENT";
    static inline const std::string EVENT_RESUME = "DIRECTOR_ON_RESUME_EVENT";

    // Call the hooks directly, without counting.
    void OnPause() { OnDirectorPause(); }
    void OnResume() { OnDirectorResume(); }
    int pauseCount() const { return _pauseCount; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnDirectorPause() = 0;
    virtual void OnDirectorResume() = 0;

private:
    void _OnPause();
    void _OnResume();
    int _pauseCount = 0;
};
