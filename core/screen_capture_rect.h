// Photographs chosen objects: for the length of one call it moves them onto the layer "ScreenShot",
// lets its capture camera render them alone into an off-screen picture cleared to transparent white,
// cuts the capture rectangle out of it, puts every object back on its own layer and hands the
// picture to the sprite renderers, UI image and paint canvases it is wired to. It can also measure
// how much of a capture is not transparent, against an earlier capture under the same key.
//
// The capture rectangle is in screen pixels (origin bottom-left): the zone's two marker children
// when a zone is set and active, else `captureSize` x 100 pixels centred on the component's screen
// point and shifted by `captureOffset`. Only its part on the screen is captured; a rectangle with
// nothing on the screen captures nothing.
//
// Each capture makes one picture (a texture and a sprite over it). The pictures of earlier captures
// are freed once no output of this component shows them any more, so the texture a capture returns
// stays valid until the next capture of this component.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math.h"

namespace engine {
template <class T>
class ClassBinder;
class Camera;
class Image;
class Sprite;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

class CaptureReceiver;

class ScreenCaptureRect : public engine::Component {
public:
    static inline const std::string kLayerName = "ScreenShot";

    // ---- designer settings ----
    engine::Vec2 captureOffset{0, 0};    // screen pixels
    engine::Vec2 captureSize{0.5f, 0.5f};  // world units (x 100: pixels)
    engine::Ref<engine::Camera> renderCamera;  // renders the layer "ScreenShot"
    engine::Ref<engine::GameObject> m_camereZone;  // first child: top-left corner, second: bottom-right
    // Paint canvases (or anything else that takes a source picture) get the picture as source.
    engine::Ref<engine::Component> outPutPainter;
    engine::Ref<engine::SpriteRenderer> outPutSprite;
    engine::Ref<engine::Image> outPutImage;
    std::vector<engine::Ref<engine::Component>> outPutPainters;
    std::vector<engine::Ref<engine::SpriteRenderer>> outPutSprites;
    std::vector<engine::Ref<engine::Transform>> captureList;

    // ---- state ----
    std::vector<engine::Ref<engine::Transform>> _captureList;
    std::map<std::string, int> _alphaDic;  // visible pixels of a reference capture, by key
    bool scaleOnce = false;  // outputs scaled (and the arrays filled) since the targets were cleared

    void AddCaptureTarget(engine::Transform* target);
    void ClearAllCaptureTarget();
    // The picture of the current targets, or none without targets, camera, "ScreenShot" layer or
    // a rectangle on the screen.
    std::shared_ptr<engine::Texture2D> Capture();
    // The rectangle (pixels, y up) of the active render target in a new RGBA texture; none when
    // the rectangle is empty.
    static std::shared_ptr<engine::Texture2D> Capture(engine::Rect rect);

    // Captures and counts the pixels that are not transparent. Under a new key the count is stored
    // and 1 returned; under a known key, the count over the stored one (0 when that was 0).
    float CaculateTransparentPercent(const std::string& key);
    void ClearTransparentPercent(const std::string& key) { _alphaDic.erase(key); }
    void ClearAllTransparentPercent() { _alphaDic.clear(); }

    // The capture rectangle on the screen, in whole pixels; none when no part of it is on the screen.
    std::optional<engine::Rect> CaptureScreenRect() const;
    // The part of a pixel rectangle on the screen, in whole pixels; none when it is empty (a
    // rectangle of negative width or height is empty).
    static std::optional<engine::Rect> ClampToScreen(engine::Rect rect);

    void Start() override;
    static void Bind(engine::ClassBinder<ScreenCaptureRect>& c);

private:
    struct Picture {
        std::shared_ptr<engine::Texture2D> texture;
        std::shared_ptr<engine::Sprite> sprite;
    };
    std::shared_ptr<engine::Texture2D> Render(engine::Camera& camera, engine::Rect rect) const;
    void HandOut(const Picture& picture);
    void FreeUnshown(const Picture& previous);
    static CaptureReceiver* ReceiverOf(const engine::Ref<engine::Component>& output);
    static void ScaleToScreen(engine::Transform& output);

    Picture m_latest;  // shown by the single outputs
    Picture m_arrays;  // shown by the output arrays
};
