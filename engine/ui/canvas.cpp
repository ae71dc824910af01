/*
 * Turns a tree of UI objects into a flat list of graphics in drawing order, and that list into
 * draw items. An update drives the root canvas's rectangle, rebuilds the layouts that changed,
 * then walks the tree to fill m_order; CollectDraws and the event system's ray casts both read
 * that list, so it must be filled first. Scalers feed the size step, while groups and masks feed
 * alpha and clip into the walk. CanvasSystem holds the enabled canvases and layouts and runs the
 * layout step for its whole list before it collects any order.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_kinds.h"

namespace engine {

namespace {

// Returns the first match on this object. With needActive the object must be active too; without
// it the component's own enabled flag is enough.
Canvas* EnabledCanvasOn(const GameObject& go, bool needActive) {
    for (Component* c : go.components())
        if (auto* canvas = UiAs<Canvas>(c, kUiCanvas); canvas && (needActive ? canvas->isActiveAndEnabled() : canvas->enabled()))
            return canvas;
    return nullptr;
}

// The limit is on the squared length, so points closer than 0.00001 units count as equal.
bool Near(Vec3 a, Vec3 b) { return (a - b).SqrLength() < 1e-10f; }

// The box is axis-aligned in world xy and ignores z, so a rotated rectangle gets a larger box: a
// square of side 2 turned by 45 degrees gives a side of about 2.83.
Rect WorldBox(const RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

// ---- Canvas ----

void Canvas::Bind(ClassBinder<Canvas>& c) {
    c.field("renderMode", &Canvas::renderMode)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("pixelPerfect", &Canvas::pixelPerfect)
        .field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

// The rectangle transform has to exist before DriveRect, which returns early without one. Driving
// a root here gives it its size at once instead of at the next update.
void Canvas::OnEnable() {
    if (!transform().isRect()) gameObject().EnsureRectTransform();
    Renderer::OnEnable();
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->Add(*this);
    if (isRootCanvas()) DriveRect();
}

void Canvas::OnDisable() {
    Renderer::OnDisable();
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->Remove(*this);
}

// The search starts at the parent, so this canvas's own state does not matter. Canvases above that
// are disabled or inactive do not count, so the answer can change when one of them is toggled.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (EnabledCanvasOn(t->gameObject(), true)) return false;
    return true;
}

// The loop does not stop at the first canvas found: the last one it meets is the topmost.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = EnabledCanvasOn(t->gameObject(), true)) root = c;
    return *root;
}

Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main().get();
}

void Canvas::DriveRect() {
    if (renderMode == RenderMode::WorldSpace || !transform().isRect()) return;
    RectTransform& rt = *transform().AsRect();
    Camera* cam = eventCamera();
    Vec2 screen = cam ? Vec2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()))
                      : Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // A size of zero would make the division by the canvas height below fail, so the previous
    // rectangle is kept.
    if (screen.x <= 0 || screen.y <= 0) return;
    // The factor must be set before the size is divided by it. With no enabled scaler the last
    // factor set stays in use.
    if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) SetScaleFactor(scaler->FactorFor(screen));
    // With both anchors at one point the size delta is the size itself, whatever the parent's
    // size. A 1920x1080 screen with factor 1.5 gives 1280x720 canvas units.
    rt.SetAnchorMin({0.5f, 0.5f});
    rt.SetAnchorMax({0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(screen / m_scaleFactor);

    // Without a camera, world units are screen pixels with the origin in a corner; the event
    // system builds its ray the same way.
    Vec3 position{screen.x * 0.5f, screen.y * 0.5f, 0};
    Quat rotation;
    float scale = m_scaleFactor;
    if (cam) {
        float distance = renderMode == RenderMode::ScreenSpaceOverlay ? cam->nearClipPlane + 1 : planeDistance;
        position = cam->transform().position() + cam->transform().forward() * distance;
        rotation = cam->transform().rotation();
        // orthographicSize is half the height of the view, so this is world units per canvas unit:
        // size 5 and canvas height 720 give 10 / 720, about 0.0139.
        scale = 2 * cam->orthographicSize / rt.sizeDelta().y;
    }
    if (!Near(rt.position(), position)) rt.SetPosition(position);
    // A dot product of 1 means equal rotations; this limit ignores differences below about 0.16
    // degrees.
    if (Quat::Dot(rt.rotation(), rotation) < 0.999999f) rt.SetRotation(rotation);
    // Dividing by the parent's scale makes the resulting world scale independent of it: a wanted
    // 0.01 under a parent scaled by 2 becomes a local 0.005. A parent scale near zero is replaced
    // by 1 to avoid an infinite result.
    Vec3 parentScale = rt.parent() ? rt.parent()->lossyScale() : Vec3::One();
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    Vec3 local{scale / safe(parentScale.x), scale / safe(parentScale.y), scale / safe(parentScale.z)};
    if (!Near(rt.localScale(), local)) rt.SetLocalScale(local);
}

// The rectangle comes first because layouts below take their space from it. A nested canvas does
// nothing here, as its root's pass starts above it.
void Canvas::PrepareLayout() {
    if (!isRootCanvas()) return;
    DriveRect();
    LayoutRebuilder::RebuildChanged(transform());
}

// Layout runs from the root even when a nested canvas asks, but only this canvas's own list is
// collected again.
void Canvas::UpdateCanvas() {
    rootCanvas().PrepareLayout();
    if (drawsItself()) CollectOrder();
}

void Canvas::ForceUpdateCanvases() {
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->UpdateAll();
}

void Canvas::CollectOrder() {
    m_order.clear();
    Walk(transform(), 1, std::nullopt);
}

// Depth first, an object before its children and siblings in order, so later entries draw over
// earlier ones. Alpha and clip are passed by value, so what an object changes reaches its subtree
// but not its siblings.
void Canvas::Walk(Transform& t, float alpha, std::optional<Rect> clip) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    // A local vector, so the loops stay valid if a Rebuild below changes the object's components.
    const std::vector<Component*> comps = go.components();
    RectMask2D* mask = nullptr;
    // Groups and masks are settled in a first pass, so their position among the components does
    // not matter to the graphics listed in the second.
    for (Component* c : comps) {
        uint32_t kinds = UiKindsOf(*c);
        if (!(kinds & (kUiCanvas | kUiCanvasGroup | kUiRectMask)) || !c->enabled()) continue;
        // Such a canvas lists its own subtree, so the walk leaves it out entirely. The test
        // against transform() lets that canvas's own walk get past its first object.
        if ((kinds & kUiCanvas) && &t != &transform() && static_cast<Canvas*>(c)->overrideSorting) return;
        if (kinds & kUiCanvasGroup) {
            auto* g = static_cast<CanvasGroup*>(c);
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25, or at 0.5 when the inner one
            // ignores its parents.
            alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
        }
        if (kinds & kUiRectMask) mask = static_cast<RectMask2D*>(c);
    }
    bool masking = mask != nullptr;
    for (Component* c : comps) {
        auto* g = UiAs<Graphic>(c, kUiGraphic);
        if (!g || !g->enabled()) continue;
        if (g->IsDirty()) Engine::Guard(g, "Rebuild", [g] { g->Rebuild(); });
        if (masking && !mask->showMaskGraphic) {
            // A negative depth marks a graphic that is not drawn; ray casts skip it as well.
            g->m_depth = -1;
            continue;
        }
        // The depth is the index in m_order, so among hits on one canvas the highest depth is the
        // topmost graphic.
        g->m_depth = static_cast<int>(m_order.size());
        m_order.push_back(Entry{Ref<Graphic>(g), alpha, clip});
    }
    if (masking) {
        // Applied after the object's own graphics are listed, so a mask clips its children but not
        // itself. Nested masks narrow the clip to the area they share.
        Rect box = WorldBox(*t.AsRect());
        clip = clip ? Intersect(*clip, box) : box;
    }
    for (Transform* child : t.children()) Walk(*child, alpha, clip);
}

Bounds Canvas::bounds() const {
    if (!transform().isRect()) return Renderer::bounds();
    Rect r = WorldBox(*transform().AsRect());
    return Bounds::MinMax({r.xMin(), r.yMin(), transform().position().z}, {r.xMax(), r.yMax(), transform().position().z});
}

void Canvas::CollectDraws(DrawCollector& out) {
    if (!drawsItself()) return;
    // Updating again here brings changes made since the start of the frame into the drawing.
    UpdateCanvas();
    DrawItem item;
    item.sortingLayerValue = SortingLayer::GetLayerValueFromID(sortingLayerID());
    item.sortingOrder = sortingOrder();
    item.distance = out.DistanceOf(transform().position());
    for (const Entry& e : m_order) {
        Graphic* g = e.graphic.get();
        if (!g) continue;
        const VertexHelper& vh = g->mesh();
        Color tint = g->tint();
        tint.a *= e.groupAlpha;
        if (vh.indices().empty() || tint.a <= 0) continue;
        const Mat4& m = g->transform().localToWorldMatrix();
        const Vec3 ax = m.GetColumn3(0), ay = m.GetColumn3(1), az = m.GetColumn3(2), at = m.GetColumn3(3);
        // One buffer is reused for each graphic, so the vertices handed to Add hold only until the
        // next graphic is transformed.
        m_scratch.clear();
        for (const UIVertex& v : vh.vertices()) {
            Vec3 p = ax * v.position.x + ay * v.position.y + az * v.position.z + at;  // affine: no divide
            m_scratch.push_back(DrawVertex{p, v.uv, v.color * tint});
        }
        item.material = g->materialForRendering().get();
        item.clip = e.clip;
        Texture* main = g->mainTexture();
        for (const VertexHelper::Part& p : vh.parts()) {
            if (p.indexCount == 0) continue;
            // All parts index into the same vertices; a part without a texture falls back to the
            // graphic's main one.
            item.texture = p.texture ? p.texture : main;
            std::span<const uint32_t> idx(vh.indices().data() + p.firstIndex, p.indexCount);
            out.Add(item, m_scratch, idx);
        }
    }
}

// ---- CanvasScaler ----

void CanvasScaler::Bind(ClassBinder<CanvasScaler>& c) {
    c.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

// The default mode blends the two ratios in log space, so doubling and halving weigh the same. For
// reference 1024x768 and screen 2048x768 the ratios are 2 and 1; a match of 0.5 gives 2^0.5, about
// 1.41, not 1.5. Expand takes the smaller ratio, so the canvas is never smaller than the reference
// on either axis; Shrink takes the larger, so it is never bigger.
float CanvasScaler::FactorFor(Vec2 screen) const {
    if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float wx = screen.x / referenceResolution.x, hy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(wx, hy);
        case ScreenMatchMode::Shrink: return std::max(wx, hy);
        default: {
            float lw = std::log2(wx), lh = std::log2(hy);
            return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
        }
    }
}

// ---- CanvasGroup ----

void CanvasGroup::Bind(ClassBinder<CanvasGroup>& c) {
    c.property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Climbs from the object to the top and fails at the first active group that refuses. The stop
// flag is read only after all groups on one object are tested, so a group that ignores its parents
// still counts itself and its neighbours. With no groups the answer is true.
template <class Fn>
bool GroupsAllow(const GameObject& go, Fn&& allows) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->gameObject().components())
            if (auto* g = UiAs<CanvasGroup>(c, kUiCanvasGroup); g && g->isActiveAndEnabled()) {
                if (!allows(*g)) return false;
                stop = stop || g->ignoreParentGroups;
            }
        if (stop) return true;
    }
    return true;
}
}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const GameObject& go) {
    return GroupsAllow(go, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::GroupsAllowRaycasts(const GameObject& go) {
    return GroupsAllow(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

void RectMask2D::Bind(ClassBinder<RectMask2D>& c) { c.field("showMaskGraphic", &RectMask2D::showMaskGraphic); }

// ---- CanvasSystem ----

CanvasSystem* CanvasSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<CanvasSystem>() : nullptr;
}

void CanvasSystem::Add(Canvas& canvas) {
    // Removing first prevents duplicates and moves a canvas that is enabled again to the end.
    Remove(canvas);
    m_canvases.emplace_back(&canvas);
}

void CanvasSystem::Remove(Canvas& canvas) {
    // Empty references are swept out along with the one asked for.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& r) { return !r || r.get() == &canvas; });
}

std::vector<Canvas*> CanvasSystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : m_canvases)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void CanvasSystem::AddLayout(Component& c) {
    RemoveLayout(c);
    m_layouts.emplace_back(&c);
}

void CanvasSystem::RemoveLayout(Component& c) {
    std::erase_if(m_layouts, [&](const Ref<Component>& r) { return !r || r.get() == &c; });
}

// Depth is counted up to the top of the hierarchy, not to `root`; a parent still has a smaller
// number than its child, so sorting by it puts parents first. The stable sort keeps layouts of
// equal depth in the order they were added.
std::vector<Component*> CanvasSystem::LayoutsBelow(const Transform& root) {
    std::vector<std::pair<int, Component*>> found;
    for (const auto& r : m_layouts) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        int depth = 0;
        bool below = false;
        for (const Transform* t = &c->transform(); t; t = t->parent(), ++depth)
            if (t == &root) below = true;
        if (below) found.emplace_back(depth, c);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Component*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Two passes, because the list is in order of enabling: a nested canvas may stand before its root,
// and its mask boxes are right only once the root's layout has run.
void CanvasSystem::UpdateAll() {
    std::vector<Canvas*> list = canvases();
    for (Canvas* c : list) Engine::Guard(c, "canvas layout", [c] { c->PrepareLayout(); });
    for (Canvas* c : list)
        if (c->drawsItself()) Engine::Guard(c, "canvas update", [c] { c->CollectOrder(); });
}

}  // namespace engine
