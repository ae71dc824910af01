// Something that takes a captured picture as its source picture: the paint canvas does, so the
// screen capture can hand it its photograph without knowing the tool kit.
#pragma once

#include <memory>

namespace engine {
class Texture;
}

class CaptureReceiver {
public:
    virtual void SetSourceTexture(std::shared_ptr<engine::Texture> texture) = 0;

protected:
    ~CaptureReceiver() = default;
};
