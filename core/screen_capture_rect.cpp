/*
 * Photographs chosen objects and gives the picture to sprites, images and painters. Capture puts
 * the targets on one layer, works out a screen rectangle, renders the camera off screen, reads the
 * rectangle back and passes the result to HandOut. While scaleOnce is false, HandOut also fills
 * the array outputs and applies the screen scaling; it then sets the flag, and
 * ClearAllCaptureTarget clears it. The latest picture and the one in the arrays are remembered,
 * and an older one is destroyed when it is neither.
 */
#include "core/screen_capture_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/capture_receiver.h"
#include "core/native2d_screen_util.h"
#include "engine/app/application.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// Puts the targets and everything below them on one layer for its lifetime, and then every one of
// those objects back on the layer it had.
class LayerSwap {
public:
    LayerSwap(const std::vector<Ref<Transform>>& targets, int layer) {
        for (const auto& t : targets)
            if (t) Move(*t, layer);
    }
    ~LayerSwap() {
        // Backwards, so that an object met twice (a target below another) gets its first layer.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            if (it->first) it->first->SetLayer(it->second);
    }
    // A copy would put the layers back a second time at its own end.
    LayerSwap(const LayerSwap&) = delete;
    LayerSwap& operator=(const LayerSwap&) = delete;

private:
    void Move(Transform& t, int layer) {
        GameObject& go = t.gameObject();
        // The layer is noted before it changes. With a capture layer of 8, a child on layer 0 that
        // is also listed as a target is saved as 0 and then as 8; undoing in reverse ends on 0.
        m_saved.emplace_back(Ref<GameObject>(go), go.layer());
        go.SetLayer(layer);
        for (Transform* child : t.children()) Move(*child, layer);
    }
    std::vector<std::pair<Ref<GameObject>, int>> m_saved;
};

}  // namespace

void ScreenCaptureRect::Start() {
    // A list set by the designer replaces targets added before Start; an empty one leaves them in
    // place.
    if (!captureList.empty()) _captureList = captureList;
}

void ScreenCaptureRect::AddCaptureTarget(Transform* target) { _captureList.emplace_back(target); }

void ScreenCaptureRect::ClearAllCaptureTarget() {
    // Lets the next capture fill the array outputs and scale again.
    scaleOnce = false;
    _captureList.clear();
}

std::optional<Rect> ScreenCaptureRect::ClampToScreen(Rect rect) {
    // Written as a negation so that NaN sizes are refused too.
    if (!(rect.width > 0 && rect.height > 0)) return std::nullopt;
    float x0 = std::max(std::round(rect.xMin()), 0.0f);
    float y0 = std::max(std::round(rect.yMin()), 0.0f);
    float x1 = std::min(std::round(rect.xMax()), static_cast<float>(Screen::width()));
    float y1 = std::min(std::round(rect.yMax()), static_cast<float>(Screen::height()));
    // A rectangle beyond the edge turns inside out: from 900 to 1000 on a screen 800 wide gives x0
    // = 900 and x1 = 800, and nothing is returned.
    if (!(x1 > x0 && y1 > y0)) return std::nullopt;
    return Rect::MinMax(x0, y0, x1, y1);
}

std::optional<Rect> ScreenCaptureRect::CaptureScreenRect() const {
    if (!renderCamera) return std::nullopt;
    const Camera& camera = *renderCamera;
    GameObject* zone = m_camereZone.get();
    if (zone && zone->activeSelf()) {
        if (zone->transform().childCount() >= 2) {
            Vec3 p = camera.WorldToScreenPoint(zone->transform().GetChild(0)->position());
            Vec3 q = camera.WorldToScreenPoint(zone->transform().GetChild(1)->position());
            // Child 0 must be the top left corner and child 1 the bottom right. Corners at (100,
            // 500) and (400, 200) give x 100, y 200 and a size of 300 by 300; swapped corners give
            // negative sizes, which ClampToScreen refuses.
            return ClampToScreen({p.x, q.y, q.x - p.x, p.y - q.y});
        }
        Log::Warning("ScreenCaptureRect on " + gameObject().name() + ": the zone " + zone->name() +
                     " needs two corner children; the capture size is used");
    }
    Vec3 s = camera.WorldToScreenPoint(transform().position());
    // A captureSize of 3 by 2 means 300 by 200 pixels around this object's screen position, and
    // captureOffset shifts that in pixels.
    float w = captureSize.x * 100, h = captureSize.y * 100;
    return ClampToScreen({s.x - w / 2 + captureOffset.x, s.y - h / 2 + captureOffset.y, w, h});
}

std::shared_ptr<Texture2D> ScreenCaptureRect::Capture(Rect rect) {
    int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    if (w <= 0 || h <= 0) return nullptr;
    auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
    texture->SetName("ScreenCapture");
    // Reads from the active render target, so the caller has to activate the right one first.
    texture->ReadPixels(rect, 0, 0, false);
    texture->Compress(false);
    texture->Apply(false);
    return texture;
}

std::shared_ptr<Texture2D> ScreenCaptureRect::Render(Camera& camera, Rect rect) const {
    auto target = std::make_shared<RenderTexture>(Screen::width(), Screen::height(), 0);
    target->Create();
    RenderTexture::SetActive(target);
    // The background has zero alpha, so CaculateTransparentPercent can tell drawn pixels from
    // empty ones.
    GL::Clear(true, true, Color(1, 1, 1, 0));
    camera.targetTexture = target;
    camera.Render();
    // Activated again so that the read below uses this target whatever the camera's rendering left
    // active.
    RenderTexture::SetActive(target);
    std::shared_ptr<Texture2D> picture = Capture(rect);
    // The target is taken off the camera and deactivated before it is destroyed, so neither goes
    // on using it.
    camera.targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    target->Destroy();
    return picture;
}

std::shared_ptr<Texture2D> ScreenCaptureRect::Capture() {
    if (std::none_of(_captureList.begin(), _captureList.end(), [](const auto& t) { return t.IsAlive(); }))
        return nullptr;
    const std::string who = "ScreenCaptureRect on " + gameObject().name();
    if (!renderCamera) {
        Log::Error(who + ": no capture camera is set");
        return nullptr;
    }
    int layer = LayerMask::NameToLayer(kLayerName);
    if (layer < 0) {
        Log::Error(who + ": there is no layer \"" + kLayerName + "\"");
        return nullptr;
    }
    std::shared_ptr<Texture2D> texture;
    {
        // The block ends the swap before HandOut runs, and the early return inside it restores the
        // layers as well.
        LayerSwap swap(_captureList, layer);
        std::optional<Rect> rect = CaptureScreenRect();
        if (!rect) {
            Log::Warning(who + ": the capture rectangle has no part on the screen; nothing is captured");
            return nullptr;
        }
        texture = Render(*renderCamera, *rect);
    }
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    HandOut({texture, Sprite::Create(texture, whole, {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect)});
    return texture;
}

void ScreenCaptureRect::HandOut(const Picture& picture) {
    // Read before the flag is set further down. ScaleToScreen multiplies the present scale, so
    // repeating it on each capture would make the outputs grow or shrink step by step.
    const bool fillArrays = !scaleOnce;
    if (fillArrays)
        for (const auto& r : outPutSprites)
            if (r) {
                r->SetSprite(picture.sprite);
                ScaleToScreen(r->transform());
            }
    if (outPutSprite) outPutSprite->SetSprite(picture.sprite);
    if (outPutImage) {
        outPutImage->SetSprite(picture.sprite);
        outPutImage->SetNativeSize();
    }
    if (fillArrays)
        for (const auto& c : outPutPainters)
            if (CaptureReceiver* r = ReceiverOf(c)) {
                r->SetSourceTexture(picture.texture);
                ScaleToScreen(c->transform());
            }
    if (CaptureReceiver* r = ReceiverOf(outPutPainter)) {
        r->SetSourceTexture(picture.texture);
        if (fillArrays) ScaleToScreen(outPutPainter->transform());
    }

    // Both remembered pictures are updated before FreeUnshown is called, because it compares the
    // old ones with them.
    Picture previousLatest = std::exchange(m_latest, picture);
    Picture previousArrays = m_arrays;
    if (fillArrays) m_arrays = outPutSprites.empty() && outPutPainters.empty() ? Picture{} : picture;
    scaleOnce = true;
    FreeUnshown(previousLatest);
    // Both old pictures may be the same one; the Alive check then ends this second call.
    FreeUnshown(previousArrays);
}

void ScreenCaptureRect::FreeUnshown(const Picture& previous) {
    if (!Alive(previous.texture)) return;
    // The arrays go on showing their picture while later captures replace the latest, so it must
    // survive until they are filled again.
    if (previous.texture == m_latest.texture || previous.texture == m_arrays.texture) return;
    if (previous.sprite) previous.sprite->Destroy();
    previous.texture->Destroy();
}

CaptureReceiver* ScreenCaptureRect::ReceiverOf(const Ref<Component>& output) {
    Component* c = output.get();
    if (!c) return nullptr;
    // The output itself is tried first, then the other components on its object, so a designer may
    // link either.
    if (auto* r = dynamic_cast<CaptureReceiver*>(c)) return r;
    for (Component* other : c->gameObject().components())
        if (auto* r = dynamic_cast<CaptureReceiver*>(other)) return r;
    Log::Warning("ScreenCaptureRect: " + c->gameObject().name() + " has no component that takes a picture");
    return nullptr;
}

void ScreenCaptureRect::ScaleToScreen(Transform& output) {
    Vec3 s = output.localScale();
    // With a GetScreenWidth of 10.8 and a screen 720 pixels wide, the factor is 10.8 * 100 / 720 =
    // 1.5.
    s.x *= Native2dScreenUtil::GetScreenWidth() * 100 / static_cast<float>(Screen::width());
    s.y *= Native2dScreenUtil::GetScreenHeight() * 100 / static_cast<float>(Screen::height());
    output.SetLocalScale(s);
}

float ScreenCaptureRect::CaculateTransparentPercent(const std::string& key) {
    // Measuring is a full capture: it also hands the picture to the outputs and sets scaleOnce.
    std::shared_ptr<Texture2D> texture = Capture();
    if (!texture) {
        Log::Error("ScreenCaptureRect on " + gameObject().name() + ": nothing was captured to measure");
        return 0;
    }
    const auto& pixels = texture->pixelData();
    // Alpha above 0.001: any 8-bit alpha but 0.
    int count = static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](Color32 c) { return c.a > 0; }));
    Log::Info("alphaCount: " + std::to_string(count));
    auto it = _alphaDic.find(key);
    if (it == _alphaDic.end()) {
        // The first count under a key becomes its reference and returns 1. If that was 8000
        // pixels, a later count of 2000 returns 0.25, the share still drawn. A reference of 0
        // returns 0 instead of dividing by it.
        _alphaDic[key] = count;
        return 1;
    }
    return it->second > 0 ? static_cast<float>(count) / static_cast<float>(it->second) : 0;
}

// Capture is overloaded, so the cast below picks the version that takes no rectangle.
void ScreenCaptureRect::Bind(ClassBinder<ScreenCaptureRect>& c) {
    c.field("captureOffset", &ScreenCaptureRect::captureOffset)
        .field("captureSize", &ScreenCaptureRect::captureSize)
        .field("renderCamera", &ScreenCaptureRect::renderCamera)
        .field("m_camereZone", &ScreenCaptureRect::m_camereZone)
        .field("outPutPainter", &ScreenCaptureRect::outPutPainter)
        .field("outPutSprite", &ScreenCaptureRect::outPutSprite)
        .field("outPutImage", &ScreenCaptureRect::outPutImage)
        .field("outPutPainters", &ScreenCaptureRect::outPutPainters)
        .field("outPutSprites", &ScreenCaptureRect::outPutSprites)
        .field("captureList", &ScreenCaptureRect::captureList)
        .operation("Capture", static_cast<std::shared_ptr<Texture2D> (ScreenCaptureRect::*)()>(&ScreenCaptureRect::Capture))
        .operation("ClearAllCaptureTarget", &ScreenCaptureRect::ClearAllCaptureTarget)
        .operation("ClearTransparentPercent", &ScreenCaptureRect::ClearTransparentPercent)
        .operation("ClearAllTransparentPercent", &ScreenCaptureRect::ClearAllTransparentPercent);
}
