// Cameras: orthographic views of the 2D world. The orthographic size is half the visible height in
// world units; a new camera shows 100 pixels per world unit on the design screen (3.84 for a
// screen 768 pixels high).
//
// Screen points are pixels of the camera's target (its render texture, or the screen) with the
// origin at the bottom-left and y up; their z is the distance in front of the camera in world units.
// Viewport points are the same in fractions 0..1.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/math.h"

namespace engine {

template <class T>
class ClassBinder;

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::array names{"", "Skybox", "SolidColor", "Depth", "Nothing"};
};

class Camera : public Component {
public:
    Camera();

    bool orthographic = true;  // only orthographic projection is drawn
    float orthographicSize = 3.84f;
    float depth = 0;           // cameras draw in increasing depth
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    int cullingMask = -1;      // layers drawn
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera", or none.
    static Ref<Camera> main();
    static std::vector<Ref<Camera>> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // World to camera space (x right, y up, z forward) and camera to clip space.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // Draws this camera now into its target texture (or the screen).
    void Render();

    static void Bind(ClassBinder<Camera>& c);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
