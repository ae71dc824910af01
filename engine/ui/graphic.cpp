/*
 * Builds and caches the small triangle mesh of a UI element and decides whether a screen point
 * hits it. Setters only raise dirty flags; Rebuild later refills the mesh through the virtual
 * OnPopulateMesh and clears the flags. A mesh given to SetMesh is copied into the same buffer and
 * keeps Rebuild from refilling it until SetMesh(nullptr). Raycast tests the rectangle, or the
 * buffered triangles of a custom mesh, and then lets filters up the hierarchy veto the hit.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_kinds.h"

namespace engine {

// ---- VertexHelper ----

void VertexHelper::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_parts.clear();
}

// Lets triangles be added without an earlier SetTexture: the part opened here has a null texture.
// The reference points into m_parts, so it holds only until another part is pushed.
VertexHelper::Part& VertexHelper::CurrentPart() {
    if (m_parts.empty()) m_parts.push_back(Part{nullptr, static_cast<uint32_t>(m_indices.size()), 0});
    return m_parts.back();
}

void VertexHelper::SetTexture(Texture* texture) {
    if (!m_parts.empty() && m_parts.back().texture == texture) return;
    // A part without triangles is retextured rather than left behind as an empty draw.
    if (!m_parts.empty() && m_parts.back().indexCount == 0) {
        m_parts.back().texture = texture;
        return;
    }
    m_parts.push_back(Part{texture, static_cast<uint32_t>(m_indices.size()), 0});
}

uint32_t VertexHelper::AddVert(const UIVertex& v) {
    m_vertices.push_back(v);
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void VertexHelper::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // The part must be fetched before the indices go in, because a part opened here takes the
    // current index count as its firstIndex; fetched afterwards, it would start three indices too
    // far on.
    Part& p = CurrentPart();
    m_indices.insert(m_indices.end(), {a, b, c});
    p.indexCount += 3;
}

void VertexHelper::AddQuad(const UIVertex (&corners)[4]) {
    uint32_t first = static_cast<uint32_t>(m_vertices.size());
    for (const UIVertex& v : corners) m_vertices.push_back(v);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

// ---- Graphic ----

void Graphic::Bind(ClassBinder<Graphic>& c) {
    c.property("color", &Graphic::color, &Graphic::SetColor)
        .property("material", &Graphic::material, &Graphic::SetMaterial)
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
        .operation("SetNativeSize", &Graphic::SetNativeSize)
        .operation("SetAllDirty", &Graphic::SetAllDirty);
}

void Graphic::Awake() {
    if (!transform().isRect()) gameObject().EnsureRectTransform();
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::SetColor(Color c) {
    if (c == m_color) return;
    m_color = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    SetMaterialDirty();
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
    // Built on first use and then shared, so changing this material changes the look of every
    // graphic that falls back to it.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("UI/Default"));
        m->SetName("Default UI Material");
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& Graphic::materialForRendering() const {
    // Checked on each call, so a graphic whose material has been destroyed falls back to the
    // default without being told.
    return Alive(m_material) ? m_material : defaultGraphicMaterial();
}

Texture* Graphic::mainTexture() const { return Texture2D::whiteTexture().get(); }

RectTransform& Graphic::rectTransform() const {
    RectTransform* r = transform().AsRect();
    if (!r) r = &gameObject().EnsureRectTransform();
    return *r;
}

Canvas* Graphic::canvas() const {
    // The search starts at this object and passes over disabled canvases, so an enabled one
    // further up can still be found.
    for (Transform* t = &transform(); t; t = t->parent())
        for (Component* c : t->gameObject().components())
            if (auto* canvas = UiAs<Canvas>(c, kUiCanvas); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetMesh(const Mesh* mesh) {
    // With null, the cleared flag and the dirty mark together make the next Rebuild fill the mesh
    // again.
    m_customMesh = mesh != nullptr;
    m_mesh.Clear();
    SetVerticesDirty();
    if (!mesh) return;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        // Every source vertex is added, with defaults for missing attributes, so that vertex i
        // keeps index i and the triangle indices can be used unchanged.
        Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
        Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
        m_mesh.AddVert(mesh->vertices[i], c, uv);
    }
    std::vector<int> tris = mesh->triangles();
    uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        uint32_t a = static_cast<uint32_t>(tris[i]), b = static_cast<uint32_t>(tris[i + 1]),
                 c = static_cast<uint32_t>(tris[i + 2]);
        // A negative index becomes a huge unsigned number in the cast, so this one comparison
        // rejects both ends of the range.
        if (a < n && b < n && c < n) m_mesh.AddTriangle(a, b, c);
    }
}

void Graphic::Rebuild() {
    if (m_verticesDirty && !m_customMesh) {
        m_mesh.Clear();
        OnPopulateMesh(m_mesh);
    }
    // Cleared after the fill, so a SetVerticesDirty made inside OnPopulateMesh does not cause
    // another rebuild.
    m_verticesDirty = false;
    m_materialDirty = false;
}

Rect Graphic::PixelAdjustedRect() const { return rectTransform().rect(); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = PixelAdjustedRect();
    Color c = m_color;
    UIVertex q[4] = {{{r.xMin(), r.yMin(), 0}, {0, 0}, c},
                     {{r.xMin(), r.yMax(), 0}, {0, 1}, c},
                     {{r.xMax(), r.yMax(), 0}, {1, 1}, c},
                     {{r.xMax(), r.yMin(), 0}, {1, 0}, c}};
    vh.AddQuad(q);
}

bool Graphic::MeshContains(Vec2 p) const {
    const auto& v = m_mesh.vertices();
    const auto& idx = m_mesh.indices();
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = v[idx[i]].position.xy(), b = v[idx[i + 1]].position.xy(), c = v[idx[i + 2]].position.xy();
        // Each cross product tells on which side of an edge the point lies; mixed signs mean
        // outside. Either winding works, and a zero counts as inside: for (0,0), (0,2), (2,0) and
        // the point (1,1) the values are -2, 0, -2, a hit on the edge.
        float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera);
    if (!local) return false;
    if (m_customMesh ? !MeshContains(*local) : !rectTransform().rect().Contains(*local)) return false;
    for (Transform* t = &transform(); t; t = t->parent())
        for (Component* c : t->gameObject().components()) {
            // The kind flag is a cheap test before the cast, whose result is used without a null
            // check, so a component carrying this flag must implement ICanvasRaycastFilter.
            if (!(UiKindsOf(*c) & kUiRaycastFilter) || !c->isActiveAndEnabled()) continue;
            if (!dynamic_cast<ICanvasRaycastFilter*>(c)->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
    return true;
}

}  // namespace engine
