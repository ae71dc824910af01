/*
 * Builds and deforms the free-form meshes of character displays, for the world and for the canvas,
 * on top of one shared geometry base. CreateMesh checks and copies the stored arrays into a render
 * mesh, adds colours and a material, and raises m_createdMesh last. UpdateMesh then reshapes it in
 * a fixed order: control transforms rewrite `vertices`, bone weights turn those into
 * `m_weightVertices`, and the collider outline and bounds follow the result. `vertices` is
 * therefore the unskinned shape and is not overwritten by skinning. Since the render mesh is not
 * stored, OnEnable rebuilds it from the arrays when the flag is set without one.
 */
#include "ui/bone2d_sprite_mesh.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "ui/bone2d_sprite_frame.h"

using namespace engine;

namespace Bone2D {

namespace {

// Scales the control positions of an unskinned canvas mesh: a control at x = 0.5 puts its vertex
// at x = 50.
constexpr float kCanvasUnitsPerWorldUnit = 100;

void AddScaled(Mat4& sum, const Mat4& m, float w) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) sum.m[c][r] += m.m[c][r] * w;
}

// Skin adds weighted bone matrices into this, so each entry has to begin at 0; starting from
// identity would add the unmoved vertex to the sum.
Mat4 Zero() {
    Mat4 z;
    for (auto& col : z.m) col.fill(0);
    return z;
}

// The matrix applied to a point as an affine map (no division by w).
Vec3 AffinePoint(const Mat4& m, Vec3 p) {
    // Matrices are indexed column first, so m[3] holds the translation. Without the division,
    // weights are not normalised: a vertex whose weights total 0.5 lands at half the position it
    // would have with a total of 1.
    return {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0],
            m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1],
            m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2]};
}

// Shared by both mesh classes, so a geometry field added here is stored for each. Colours are
// bound separately because their types differ.
template <class T>
void BindGeometry(ClassBinder<T>& c) {
    c.field("vertices", &MeshGeometry::vertices)
        .field("uvs", &MeshGeometry::uvs)
        .field("triangles", &MeshGeometry::triangles)
        .field("edges", &MeshGeometry::edges)
        .field("weights", &MeshGeometry::weights)
        .field("bones", &MeshGeometry::bones)
        .field("bindposes", &MeshGeometry::bindposes)
        .field("vertControlTrans", &MeshGeometry::vertControlTrans)
        .field("m_Frame", &MeshGeometry::m_Frame)
        .field("m_brightness", &MeshGeometry::m_brightness)
        .field("m_PreMultiplyAlpha", &MeshGeometry::m_PreMultiplyAlpha)
        .field("m_createdMesh", &MeshGeometry::m_createdMesh);
}

}  // namespace

void BoneWeightClass::Bind(RecordBinder<BoneWeightClass>& b) {
    b.field("boneIndex0", &BoneWeightClass::boneIndex0)
        .field("boneIndex1", &BoneWeightClass::boneIndex1)
        .field("boneIndex2", &BoneWeightClass::boneIndex2)
        .field("boneIndex3", &BoneWeightClass::boneIndex3)
        .field("boneIndex4", &BoneWeightClass::boneIndex4)
        .field("weight0", &BoneWeightClass::weight0)
        .field("weight1", &BoneWeightClass::weight1)
        .field("weight2", &BoneWeightClass::weight2)
        .field("weight3", &BoneWeightClass::weight3)
        .field("weight4", &BoneWeightClass::weight4);
}

// ---- shared geometry ----

void MeshGeometry::UpdateUV() {
    // `uvs` are relative to the frame's picture and FrameUV maps them into the atlas, so a new
    // frame needs only this pass and the source array stays untouched.
    if (!m_mesh || !m_Frame || uvs.empty()) return;
    m_mesh->uv.resize(uvs.size());
    for (size_t i = 0; i < uvs.size(); ++i) m_mesh->uv[i] = FrameUV(*m_Frame, uvs[i]);
}

// Takes the colour count because the colour arrays live in the derived classes. On false, the
// callers stop before raising m_createdMesh, so the mesh stays unbuilt.
bool MeshGeometry::BuildGeometry(GameObject& go, size_t colorCount) {
    if (vertices.empty() || uvs.empty() || colorCount == 0 || triangles.empty()) {
        Log::Warning("Bone2D mesh '" + go.name() +
                     "' lacks vertices, texture coordinates, colours or triangles: "
                     "it is not built");
        return false;
    }
    if (!m_mesh) {
        m_mesh = std::make_shared<Mesh>();
        m_mesh->MarkDynamic();
    }
    m_mesh->vertices = vertices;
    UpdateUV();
    m_mesh->SetTriangles(triangles);
    // Only a mesh with an outline gets a collider; one already on the object is reused before a
    // new one is added.
    if (!edges.empty()) {
        m_collder = go.GetComponent<PolygonCollider2D>();
        if (!m_collder) m_collder = go.AddComponent<PolygonCollider2D>();
        OutlineCollider(go.transform());
    }
    return true;
}

// Needs a built mesh, which both callers check. The order is binding: skinning reads the vertices
// the controls just moved, the outline reads the skinned result, and the bounds are taken from the
// final mesh.
void MeshGeometry::UpdateShape(const Transform& self, float controlScale) {
    if (FollowControls(controlScale)) m_mesh->vertices = vertices;
    SkinMesh(self);
    OutlineCollider(self);
    m_mesh->RecalculateBounds();
}

void MeshGeometry::SkinMesh(const Transform& self) {
    if (Skin(self)) m_mesh->vertices = m_weightVertices;
}

void MeshGeometry::OutlineCollider(const Transform& self) {
    if (!m_collder || edges.empty()) return;
    // A size mismatch means the current vertices have not been skinned yet, as on the first build,
    // so skinning runs here to keep the outline from following the unskinned shape.
    if (!weights.empty() && m_weightVertices.size() != vertices.size()) Skin(self);
    m_collder->SetPoints(OutlinePoints());
}

// Replaces the unskinned shape; bone weights are not applied until a later skinning pass.
void MeshGeometry::ReplaceVertices(std::vector<Vec3> v) {
    vertices = std::move(v);
    if (!isBuilt()) return;
    m_mesh->vertices = vertices;
    m_mesh->RecalculateBounds();
}

// Control i drives vertex i. Three controls on a ten-vertex mesh move the first three vertices at
// most, and an empty control slot leaves its vertex alone.
bool MeshGeometry::FollowControls(float scale) {
    size_t n = std::min(vertControlTrans.size(), vertices.size());
    for (size_t i = 0; i < n; ++i)
        if (auto control = vertControlTrans[i]) vertices[i] = control->localPosition() * scale;
    return n > 0;
}

bool MeshGeometry::Skin(const Transform& self) {
    if (weights.empty()) return false;
    m_weightVertices.resize(vertices.size());
    // Matrices are reset only when the bone count changes, so a bone that has gone missing keeps
    // the last matrix computed for it.
    if (m_BoneMatrices.size() != bones.size()) m_BoneMatrices.assign(bones.size(), Mat4::Identity());
    for (size_t j = 0; j < bones.size(); ++j)
        if (auto bone = bones[j])
            m_BoneMatrices[j] = bone->localToWorldMatrix() * (j < bindposes.size() ? bindposes[j] : Mat4());
    const Mat4 worldToLocal = self.worldToLocalMatrix();
    const int boneCount = static_cast<int>(m_BoneMatrices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Vertices beyond the end of the weight list are copied through unskinned.
        if (i >= weights.size()) {
            m_weightVertices[i] = vertices[i];
            continue;
        }
        const BoneWeightClass& w = weights[i];
        Mat4 blend = Zero();
        const std::pair<int, float> terms[] = {{w.boneIndex0, w.weight0},
                                               {w.boneIndex1, w.weight1},
                                               {w.boneIndex2, w.weight2},
                                               {w.boneIndex3, w.weight3},
                                               {w.boneIndex4, w.weight4}};
        // Unused slots may hold a negative index or weight 0. A vertex with no usable term keeps
        // the zero matrix and ends up at the object's origin.
        for (auto [bone, weight] : terms)
            if (bone >= 0 && bone < boneCount && weight != 0)
                AddScaled(blend, m_BoneMatrices[static_cast<size_t>(bone)], weight);
        Vec3 p = AffinePoint(worldToLocal * blend, vertices[i]);
        // Skinned output is flattened to z = 0, whatever depth the vertex or its bones had.
        m_weightVertices[i] = {p.x, p.y, 0};
    }
    return true;
}

// `edges` lists vertex indices in outline order: {0, 3, 2} yields the positions of vertices 0, 3
// and 2. An index out of range leaves that point's previous value, so the point count still
// matches. The returned reference is to a member that the next call overwrites.
const std::vector<Vec2>& MeshGeometry::OutlinePoints() {
    const bool skinned = !weights.empty() && m_weightVertices.size() == vertices.size();
    const std::vector<Vec3>& source = skinned ? m_weightVertices : vertices;
    if (m_collider_points.size() != edges.size()) m_collider_points.resize(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        int v = edges[i];
        if (v >= 0 && v < static_cast<int>(source.size())) m_collider_points[i] = source[static_cast<size_t>(v)].xy();
    }
    return m_collider_points;
}

// ---- SpriteMesh ----

void SpriteMesh::Bind(ClassBinder<SpriteMesh>& c) {
    BindGeometry(c);
    c.field("colors", &SpriteMesh::colors)
        .field("m_Color", &SpriteMesh::m_Color)
        .field("m_sortingLayerName", &SpriteMesh::m_sortingLayerName)
        .field("m_sortingOrder", &SpriteMesh::m_sortingOrder);
}

Ref<MeshRenderer> SpriteMesh::render() {
    if (!m_render) m_render = GetComponent<MeshRenderer>();
    if (!m_render) m_render = gameObject().AddComponent<MeshRenderer>();
    return m_render;
}

// Unlike render(), this adds no renderer; it yields null until one has been cached.
std::shared_ptr<Material> SpriteMesh::material() const { return m_render ? m_render->sharedMaterial() : nullptr; }

void SpriteMesh::SetFrame(TextureFramePtr frame) {
    if (frame == m_Frame || !frame) return;
    m_Frame = std::move(frame);
    UpdateUV();
    // Without a cached renderer the material waits for CreateMesh, which applies the frame's
    // material if none is set.
    if (m_render) m_render->SetSharedMaterial(m_Frame->material);
}

void SpriteMesh::SetColor(Color color) {
    if (color == m_Color) return;
    m_Color = color;
    m_ColorIsDirty = true;
}

void SpriteMesh::SetBrightness(float brightness) {
    m_brightness = brightness;
    if (isBuilt()) UpdateVertexColor();
}

void SpriteMesh::SetSortingLayerName(std::string name) {
    m_sortingLayerName = std::move(name);
    if (isBuilt()) UpdateSorting();
}

void SpriteMesh::SetSortingOrder(int order) {
    m_sortingOrder = order;
    if (isBuilt()) UpdateSorting();
}

void SpriteMesh::SetVertices(std::vector<Vec3> v) { ReplaceVertices(std::move(v)); }

void SpriteMesh::CreateMesh() {
    if (!BuildGeometry(gameObject(), colors.size())) return;
    UpdateVertexColor();
    m_mesh->RecalculateBounds();
    auto filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    filter->SetMesh(m_mesh);
    // A loaded mesh draws with its frame's material unless it was given one.
    if (m_Frame && !render()->sharedMaterial()) render()->SetSharedMaterial(m_Frame->material);
    UpdateSorting();
    m_createdMesh = true;
}

void SpriteMesh::UpdateVertexColor() {
    if (!m_mesh) return;
    // The length of `colors` comes from the stored data and is preserved; only the values are
    // replaced. An empty array would make CreateMesh refuse to build.
    colors.assign(colors.size(), DisplayVertexColor(m_Color, m_brightness, m_PreMultiplyAlpha));
    m_mesh->colors = colors;
}

void SpriteMesh::UpdateSorting() {
    auto r = render();
    r->SetSortingLayerName(m_sortingLayerName);
    r->SetSortingOrder(m_sortingOrder);
}

void SpriteMesh::UpdateMesh() {
    if (!isBuilt()) return;
    if (m_ColorIsDirty) {
        UpdateVertexColor();
        m_ColorIsDirty = false;
    }
    UpdateShape(transform(), 1);
}

// Refreshes only the skinned vertices; collider, bounds and colours are left to UpdateMesh.
void SpriteMesh::UpdateSkinnedMesh() {
    if (isBuilt()) SkinMesh(transform());
}

void SpriteMesh::UpdateEdges() { OutlineCollider(transform()); }

void SpriteMesh::OnEnable() {
    if (m_createdMesh && !m_mesh) CreateMesh();
    // Raising the flag forces a colour write even if the tint did not change. It is lowered again
    // below because UpdateMesh returns early, leaving it raised, when nothing is built.
    m_ColorIsDirty = true;
    UpdateMesh();
    m_ColorIsDirty = false;
}

// ---- UIMesh ----

void UIMesh::Bind(ClassBinder<UIMesh>& c) {
    BindGeometry(c);
    c.field("colors", &UIMesh::colors).field("m_Texture", &TexturedGraphic::m_Texture);
}

void UIMesh::SetFrame(TextureFramePtr frame) {
    if (frame == m_Frame || !frame) return;
    m_Frame = std::move(frame);
    UpdateUV();
}

void UIMesh::SetBrightness(float brightness) {
    m_brightness = brightness;
    if (!isBuilt()) return;
    UpdateVertexColor();
    // The canvas is given the mesh again after its colours change; the same step ends SetVertices
    // and UpdateMesh.
    SetMesh(m_mesh.get());
}

void UIMesh::SetVertices(std::vector<Vec3> v) {
    ReplaceVertices(std::move(v));
    if (isBuilt()) SetMesh(m_mesh.get());
}

void UIMesh::FitRect() {
    if (m_mesh) FitRectToBounds(rectTransform(), *m_mesh);
}

void UIMesh::CreateMesh() {
    if (!BuildGeometry(gameObject(), colors.size())) return;
    UpdateVertexColor();
    // FitRect sizes the rectangle from these bounds, so they must be current first.
    m_mesh->RecalculateBounds();
    FitRect();
    if (m_Frame && !material()) SetMaterial(m_Frame->uiMaterial);
    SetMesh(m_mesh.get());
    m_createdMesh = true;
}

void UIMesh::UpdateVertexColor() {
    if (!m_mesh) return;
    // Color32 clamps: a brightened tint (up to 3) shows as full white rather than wrapping round.
    colors.assign(colors.size(), Color32::From(DisplayVertexColor(color(), m_brightness, m_PreMultiplyAlpha)));
    m_mesh->SetColors32(colors);
}

void UIMesh::UpdateMesh() {
    if (!isBuilt()) return;
    if (m_ColorIsDirty) {
        UpdateVertexColor();
        m_ColorIsDirty = false;
    }
    // Control transforms live in the scene's units, unless the mesh is skinned.
    UpdateShape(transform(), weights.empty() ? kCanvasUnitsPerWorldUnit : 1);
    SetMesh(m_mesh.get());
}

void UIMesh::UpdateSkinnedMesh() {
    if (isBuilt()) SkinMesh(transform());
}

void UIMesh::UpdateEdges() { OutlineCollider(transform()); }

// Leaves the generated geometry empty, so that only the mesh passed to SetMesh supplies the shape.
void UIMesh::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

void UIMesh::OnEnable() {
    // The base graphic is enabled before CreateMesh and UpdateMesh use its material, rectangle and
    // mesh hand-over.
    Graphic::OnEnable();
    if (m_createdMesh && !m_mesh) CreateMesh();
    m_ColorIsDirty = true;
    UpdateMesh();
    m_ColorIsDirty = false;
}

}  // namespace Bone2D
