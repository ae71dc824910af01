// What a simulated advert looks like on screen: a full-screen panel over everything naming the
// advert's kind, with a close button and a timeout, and a banner strip at an edge of the screen.
// Both are drawn by the engine's UI canvas and survive scene loads.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "platform/advert_networks.h"

namespace engine {
class Button;
}

namespace platform {

class AdvertPlaceholder : public engine::Component {
public:
    // Covers the screen with a panel titled `title`. It closes by its button (completed: false) or
    // after `seconds` of real time (completed: true; 0: by the button only) and then calls
    // `onClosed` once.
    static engine::Ref<AdvertPlaceholder> Open(const std::string& title, double seconds,
                                               std::function<void(bool completed)> onClosed);

    void Close(bool completed);
    const std::string& title() const { return m_title; }
    engine::Ref<engine::Button> closeButton() const { return m_closeButton; }

    void Update() override;

private:
    std::string m_title;
    double m_closeAt = 0;  // real time; 0: no timeout
    std::function<void(bool)> m_onClosed;
    engine::Ref<engine::Button> m_closeButton;
    bool m_closed = false;
};

class BannerPlaceholder : public engine::Component {
public:
    // A full-width strip titled `title`, as tall as a banner is on this screen.
    static engine::Ref<BannerPlaceholder> Create(const std::string& title, AdPosition position);
    // The banner height for a screen of that many pixels: 32, 50 or 90 pixels.
    static int BannerHeight(int screenHeight);

    void SetVisible(bool visible);
    bool visible() const;
};

}  // namespace platform
