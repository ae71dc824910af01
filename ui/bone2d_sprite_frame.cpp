/*
 * Turns one texture frame into a four-cornered mesh, for the world and for the canvas. Assigning a
 * frame writes the corners, then the texture coordinates, then the material, through helpers both
 * variants share; tint and brightness become one colour repeated over the corners. The geometry
 * writers return quietly while the mesh or frame is absent, so setters may run before CreateQuad,
 * which makes the mesh and then raises m_createdMesh. That flag is stored but the mesh is not, and
 * OnEnable uses the mismatch to rebuild after loading. The canvas variant must also hand its mesh
 * over after a change.
 */
#include "ui/bone2d_sprite_frame.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

using namespace engine;

namespace Bone2D {

namespace {

// Also turns the hundredths of m_uvOffset into an atlas fraction: an offset of 25 becomes 0.25.
constexpr float kUnitsPerPixel = 0.01f;
const std::vector<int> kQuadTriangles{0, 1, 2, 2, 3, 0};

// An atlas size of 1 or less on either axis counts as not filled in; the UV writers then leave the
// mesh's coordinates as they were.
bool HasUsableAtlas(const TextureFrame& frame) { return frame.atlasTextureSize.x > 1 && frame.atlasTextureSize.y > 1; }

// A fresh quad mesh: four corners, texture coordinates and colours, all zero.
std::shared_ptr<Mesh> NewQuadMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->MarkDynamic();
    mesh->vertices.assign(4, Vec3{});
    mesh->uv.assign(4, Vec2{});
    mesh->colors.assign(4, Color::Clear());
    mesh->SetTriangles(kQuadTriangles);
    return mesh;
}

void WarnMissingFrame(const Component& c, const std::string& name) {
    Log::Warning("Bone2D.SpriteFrame '" + c.gameObject().name() + "': no frame '" + name + "' in its frame set");
}

}  // namespace

Vec2 FramePictureSize(const TextureFrame& frame) {
    return frame.isRotated ? Vec2{frame.rect.height, frame.rect.width} : Vec2{frame.rect.width, frame.rect.height};
}

// kCorners must keep the order QuadCorners writes, or the picture would appear turned or mirrored
// on the quad. The offset is subtracted after the mapping into the atlas, so it is in atlas
// fractions, not frame fractions.
void QuadUVs(const TextureFrame& frame, Vec2 offset, std::vector<Vec2>& out) {
    static constexpr Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    out.resize(4);
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = FrameUV(frame, kCorners[i]) - offset;
}

void FitRectToBounds(RectTransform& rect, const Mesh& mesh) {
    Vec3 size = mesh.bounds().size();
    // A rectangle that already fits is left alone, so repeated rebuilds do not resize it again.
    if (rect.rect().size() == size.xy()) return;
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

// With origin (0, 0), size (2, 1) and pivot (0.5, 0.5) the step back is (1, 0.5), so the corners
// run from (-1, -0.5) to (1, 0.5).
void QuadCorners(Vec2 origin, Vec2 size, Vec2 pivot, std::vector<Vec3>& out) {
    Vec2 back = size * pivot;
    Vec2 o = origin - back;
    out.resize(4);
    out[0] = {o.x, o.y, 0};
    out[1] = {o.x, o.y + size.y, 0};
    out[2] = {o.x + size.x, o.y + size.y, 0};
    out[3] = {o.x + size.x, o.y, 0};
}

// ---- SpriteFrame ----

void SpriteFrame::Bind(ClassBinder<SpriteFrame>& c) {
    // The frame itself is not stored here, only its name; OnEnable finds it again in
    // textureFrames.
    c.field("m_MeshFilter", &SpriteFrame::m_MeshFilter)
        .field("m_MeshRenderer", &SpriteFrame::m_MeshRenderer)
        .field("m_FrameName", &SpriteFrame::m_FrameName)
        .field("m_uvOffset", &SpriteFrame::m_uvOffset)
        .field("m_pivot", &SpriteFrame::m_pivot)
        .field("m_Color", &SpriteFrame::m_Color)
        .field("m_PreMultiplyAlpha", &SpriteFrame::m_PreMultiplyAlpha)
        .field("m_brightness", &SpriteFrame::m_brightness)
        .field("m_sortingLayerName", &SpriteFrame::m_sortingLayerName)
        .field("m_sortingOrder", &SpriteFrame::m_sortingOrder)
        .field("textureFrames", &SpriteFrame::textureFrames)
        .field("m_createdMesh", &SpriteFrame::m_createdMesh);
}

// Looks in the cached reference, then on the object, and adds a filter as a last resort, so merely
// asking can change the object. meshRenderer() works the same way, and so do the material calls
// that go through it.
Ref<MeshFilter> SpriteFrame::meshFilter() {
    if (!m_MeshFilter) m_MeshFilter = GetComponent<MeshFilter>();
    if (!m_MeshFilter) m_MeshFilter = gameObject().AddComponent<MeshFilter>();
    return m_MeshFilter;
}

Ref<MeshRenderer> SpriteFrame::meshRenderer() {
    if (!m_MeshRenderer) m_MeshRenderer = GetComponent<MeshRenderer>();
    if (!m_MeshRenderer) m_MeshRenderer = gameObject().AddComponent<MeshRenderer>();
    return m_MeshRenderer;
}

std::shared_ptr<Material> SpriteFrame::material() { return meshRenderer()->sharedMaterial(); }

void SpriteFrame::SetMaterial(std::shared_ptr<Material> material) {
    meshRenderer()->SetSharedMaterial(std::move(material));
}

void SpriteFrame::SetFrame(TextureFramePtr frame) {
    if (frame == m_Frame) return;
    m_Frame = std::move(frame);
    // A null frame is remembered, but the quad keeps its last corners, coordinates and material.
    if (!m_Frame) return;
    UpdateVertex();
    UpdateUV();
    SetMaterial(m_Frame->material);
}

void SpriteFrame::SetFrameName(std::string name) {
    m_FrameName = std::move(name);
    // Before the quad is built the name is only stored; the lookup happens when OnEnable repeats
    // this call after CreateQuad.
    if (!isBuilt() || m_FrameName.empty()) return;
    TextureFramePtr found = textureFrames ? textureFrames->GetTextureFrame(m_FrameName) : nullptr;
    if (!found) WarnMissingFrame(*this, m_FrameName);
    SetFrame(found);
}

void SpriteFrame::SetUvOffset(Vec2 offset) {
    if (offset == m_uvOffset) return;
    m_uvOffset = offset;
    if (isBuilt()) UpdateUV();
}

void SpriteFrame::SetPivot(Vec2 pivot) {
    if (pivot == m_pivot) return;
    m_pivot = pivot;
    if (isBuilt()) UpdateVertex();
}

void SpriteFrame::SetColor(Color color) {
    if (color == m_Color) return;
    m_Color = color;
    m_ColorIsDirty = true;
}

void SpriteFrame::SetBrightness(float brightness) {
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    if (isBuilt()) UpdateVertexColor();
}

void SpriteFrame::SetSortingLayerName(std::string name) {
    if (name == m_sortingLayerName) return;
    m_sortingLayerName = std::move(name);
    if (isBuilt()) UpdateSorting();
}

void SpriteFrame::SetSortingOrder(int order) {
    if (order == m_sortingOrder) return;
    m_sortingOrder = order;
    if (isBuilt()) UpdateSorting();
}

void SpriteFrame::CreateQuad() {
    // The mesh has to exist before the Update calls below, which do nothing without one.
    if (!m_mesh) m_mesh = NewQuadMesh();
    meshFilter()->SetMesh(m_mesh);
    auto renderer = meshRenderer();
    renderer->SetSharedMaterial(renderer->sharedMaterial());
    UpdateVertex();
    UpdateUV();
    UpdateVertexColor();
    UpdateSorting();
    // UpdateVertex has done this already when there is a frame; this call covers a quad built
    // without one.
    m_mesh->RecalculateBounds();
    m_createdMesh = true;
}

// A 200 by 100 pixel picture with no frame offset and a centred pivot spans (-1, -0.5) to (1, 0.5)
// in world units.
void SpriteFrame::UpdateVertex() {
    if (!m_Frame || !m_mesh) return;
    Vec3 offset = m_Frame->frameOffset() * kUnitsPerPixel;
    QuadCorners(offset.xy(), FramePictureSize(*m_Frame) * kUnitsPerPixel, m_pivot, m_mesh->vertices);
    m_mesh->RecalculateBounds();
}

void SpriteFrame::UpdateUV() {
    if (!m_mesh || !m_Frame || !HasUsableAtlas(*m_Frame)) return;
    QuadUVs(*m_Frame, m_uvOffset * kUnitsPerPixel, m_mesh->uv);
}

void SpriteFrame::UpdateVertexColor() {
    if (!m_mesh) return;
    m_Colors.assign(m_mesh->vertices.size(), DisplayVertexColor(m_Color, m_brightness, m_PreMultiplyAlpha));
    m_mesh->colors = m_Colors;
}

void SpriteFrame::UpdateFrame() {
    // The flag stays raised while the quad is unbuilt, so a tint set early is still written later.
    if (!isBuilt() || !m_ColorIsDirty) return;
    UpdateVertexColor();
    m_ColorIsDirty = false;
}

void SpriteFrame::UpdateSorting() {
    auto renderer = meshRenderer();
    renderer->SetSortingLayerName(m_sortingLayerName);
    renderer->SetSortingOrder(m_sortingOrder);
}

void SpriteFrame::OnEnable() {
    if (m_createdMesh && !m_mesh) {
        // The order matters: SetFrameName looks up the frame only once isBuilt() holds, which
        // CreateQuad brings about.
        CreateQuad();
        SetFrameName(m_FrameName);
    }
    UpdateVertexColor();
}

// ---- UIFrame ----

void UIFrame::Bind(ClassBinder<UIFrame>& c) {
    // Unlike SpriteFrame, the frame itself is stored, so loading needs no lookup by name.
    c.field("m_Texture", &TexturedGraphic::m_Texture)
        .field("m_PreMultiplyAlpha", &UIFrame::m_PreMultiplyAlpha)
        .field("m_brightness", &UIFrame::m_brightness)
        .field("m_Frame", &UIFrame::m_Frame)
        .field("m_createdMesh", &UIFrame::m_createdMesh);
}

void UIFrame::SetFrame(TextureFramePtr frame) {
    // Null is ignored here, so the previous frame stays, whereas SpriteFrame drops its frame.
    if (frame == m_Frame || !frame) return;
    m_Frame = std::move(frame);
    UpdateVertex();
    UpdateUV();
    SetMaterial(m_Frame->uiMaterial);
}

void TexturedGraphic::SetTexture(std::shared_ptr<Texture> texture) {
    if (texture == m_Texture) return;
    m_Texture = std::move(texture);
    SetMaterialDirty();
}

Texture* TexturedGraphic::mainTexture() const {
    // A destroyed texture counts as none, so drawing falls back to the material's texture and then
    // to the base graphic's.
    if (Alive(m_Texture)) return m_Texture.get();
    auto mat = material();
    if (mat)
        if (auto t = mat->mainTexture()) return t.get();
    return Graphic::mainTexture();
}

void UIFrame::SetBrightness(float brightness) {
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    if (!isBuilt()) return;
    UpdateVertexColor();
    HandMeshToCanvas();
}

void UIFrame::HandMeshToCanvas() { SetMesh(m_mesh.get()); }

// Needs a mesh; both callers make sure of one. The bounds come first because the rectangle is
// sized from them and this class's UpdateVertex does not refresh them.
void UIFrame::FitRectToMesh() {
    m_mesh->RecalculateBounds();
    FitRectToBounds(rectTransform(), *m_mesh);
}

void UIFrame::CreateQuad() {
    if (!m_mesh) m_mesh = NewQuadMesh();
    UpdateVertex();
    UpdateUV();
    UpdateVertexColor();
    FitRectToMesh();
    HandMeshToCanvas();
    m_createdMesh = true;
}

void UIFrame::UpdateAll() {
    if (!isBuilt()) return;
    UpdateVertex();
    UpdateUV();
    UpdateVertexColor();
    FitRectToMesh();
    HandMeshToCanvas();
}

// Works in pixels around a fixed centre: an 80 by 40 picture with no offset spans (-40, -20) to
// (40, 20).
void UIFrame::UpdateVertex() {
    if (!m_Frame || !m_mesh) return;
    QuadCorners(m_Frame->frameOffset().xy(), FramePictureSize(*m_Frame), {0.5f, 0.5f}, m_mesh->vertices);
}

void UIFrame::UpdateUV() {
    if (!m_mesh || !m_Frame || !HasUsableAtlas(*m_Frame)) return;
    QuadUVs(*m_Frame, {}, m_mesh->uv);
}

void UIFrame::UpdateVertexColor() {
    if (!m_mesh) return;
    // Color32 clamps: a brightened tint (up to 3) shows as full white rather than wrapping round.
    Color32 c = Color32::From(DisplayVertexColor(color(), m_brightness, m_PreMultiplyAlpha));
    m_Colors.assign(m_mesh->vertices.size(), c);
    m_mesh->SetColors32(m_Colors);
}

void UIFrame::UpdateFrame() {
    if (!isBuilt() || !m_ColorIsDirty) return;
    UpdateVertexColor();
    m_ColorIsDirty = false;
    HandMeshToCanvas();
}

void UIFrame::Rebuild() {
    UpdateAll();
    Graphic::Rebuild();  // after handing the mesh over, which marks the graphic dirty again
}

void UIFrame::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

void UIFrame::OnEnable() {
    Graphic::OnEnable();
    if (m_createdMesh && !m_mesh) {
        // A loaded quad draws with its frame's material unless it was given one.
        if (m_Frame && !material()) SetMaterial(m_Frame->uiMaterial);
        CreateQuad();
    }
    // Also covers a quad that was already built, whose tint, brightness or alpha mode may have
    // changed while it was disabled.
    UpdateVertexColor();
}

}  // namespace Bone2D
