/*
 * Converts points between screen, viewport and world space for an orthographic camera, builds its
 * matrices, and finds the cameras in use. The conversions meet in viewport fractions and share two
 * half extents, orthographicSize vertically and that times aspect() horizontally, so the target's
 * pixel size takes part in them. Enabling or disabling a camera adds it to or removes it from the
 * current render system's list, which main() and allCameras() read whenever such a system exists.
 */
#include "engine/render/camera.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

Camera::Camera() {
    // The factor is half of 1/100: a screen 640 pixels high gives 3.2, so 6.4 world units fill it.
    // Without an engine or a height, the member's default stays.
    if (Engine* e = Engine::CurrentOrNull(); e && e->options().screenHeight > 0)
        orthographicSize = static_cast<float>(e->options().screenHeight) * 0.005f;
}

void Camera::Bind(ClassBinder<Camera>& c) {
    c.field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("targetTexture", &Camera::targetTexture)
        .operation("Render", &Camera::Render);
}

void Camera::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->AddCamera(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RemoveCamera(*this);
}

std::vector<Ref<Camera>> Camera::allCameras() {
    std::vector<Ref<Camera>> out;
    if (RenderSystem* rs = RenderSystem::Current()) {
        for (Camera* c : rs->cameras()) out.emplace_back(c);
        return out;
    }
    // With no render system to keep a list, the cameras are searched for, and inactive or disabled
    // ones are left out.
    for (auto& c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Ref<Camera> Camera::main() {
    if (RenderSystem* rs = RenderSystem::Current()) {
        for (Camera* c : rs->cameras())
            if (c->CompareTag("MainCamera")) return Ref<Camera>(c);
        return {};
    }
    for (auto& c : allCameras())
        if (c->CompareTag("MainCamera")) return c;
    return {};
}

int Camera::pixelWidth() const {
    // A destroyed texture counts as none, and 1024 by 768 stands in when no engine exists.
    if (targetTexture && !targetTexture->IsDestroyed()) return targetTexture->width();
    return Engine::CurrentOrNull() ? Screen::width() : 1024;
}

int Camera::pixelHeight() const {
    if (targetTexture && !targetTexture->IsDestroyed()) return targetTexture->height();
    return Engine::CurrentOrNull() ? Screen::height() : 768;
}

float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // Fractions 0..1 become -1..1 and then world units. With size 3.84 on a 1024 by 768 target,
    // halfW is 5.12, so viewport (0.75, 0.5) lies 2.56 to the camera's right and level with it.
    Vec3 local{(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 local = t.rotation().Inverse() * (world - t.position());
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    // Undoes ViewportToWorldPoint: 2.56 / 5.12 gives 0.5, then (0.5 + 1) * 0.5 = 0.75. A zero
    // extent answers with the centre, not a division by zero.
    return {halfW != 0 ? (local.x / halfW + 1) * 0.5f : 0.5f, halfH != 0 ? (local.y / halfH + 1) * 0.5f : 0.5f, local.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(std::max(1, pixelWidth())), screen.y / static_cast<float>(std::max(1, pixelHeight())),
            screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built with unit scale, so scaling the camera's object does not zoom the view.
    return Mat4::TRS(t.position(), t.rotation(), {1, 1, 1}).Inverse();
}

Mat4 Camera::projectionMatrix() const {
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    Mat4 p;
    p.m[0][0] = halfW != 0 ? 1 / halfW : 0;
    p.m[1][1] = halfH != 0 ? 1 / halfH : 0;
    float range = farClipPlane - nearClipPlane;
    p.m[2][2] = range != 0 ? 2 / range : 0;  // camera z grows forward; near maps to -1, far to 1
    // With planes at 0.3 and 1000, z = 0.3 gives (0.6 - 1000.3) / 999.7 = -1. Equal planes give 0
    // for both terms.
    p.m[3][2] = range != 0 ? -(farClipPlane + nearClipPlane) / range : 0;
    return p;
}

void Camera::Render() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RenderCamera(*this);
}

}  // namespace engine
