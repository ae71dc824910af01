/*
 * Edits and merges triangle meshes and turns them into world-space draw items. A MeshFilter holds
 * the mesh, and the MeshRenderer on the same object fetches it through GetComponent each time it
 * needs bounds or draws. The vertex arrays are public and the box is cached, so code that changes
 * vertices has to call RecalculateBounds, or set triangles afterwards, before the bounds are right
 * again. The uv and colour arrays may be shorter than the vertices; drawing and merging fill the
 * gaps with zero and white.
 */
#include "engine/render/mesh.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"

namespace engine {

std::vector<Color32> Mesh::colors32() const {
    std::vector<Color32> out;
    out.reserve(colors.size());
    for (Color c : colors) out.push_back(Color32::From(c));
    return out;
}

void Mesh::SetColors32(const std::vector<Color32>& values) {
    colors.clear();
    colors.reserve(values.size());
    for (Color32 c : values) colors.push_back(c.ToColor());
}

// Existing lists are kept, added ones are empty, and shrinking drops the last ones. A negative
// count acts as zero.
void Mesh::SetSubMeshCount(int count) { m_subMeshes.resize(static_cast<size_t>(std::max(0, count))); }

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const auto& s : m_subMeshes) out.insert(out.end(), s.begin(), s.end());
    return out;
}

void Mesh::SetTriangles(const std::vector<int>& tris) {
    m_subMeshes.assign(1, tris);
    RecalculateBounds();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // A bad index gets this shared empty list, so the returned reference is valid in that case
    // too. A reference to a real sub-mesh lasts only until the sub-mesh list changes.
    static const std::vector<int> none;
    return subMesh >= 0 && subMesh < subMeshCount() ? m_subMeshes[static_cast<size_t>(subMesh)] : none;
}

void Mesh::SetTriangles(const std::vector<int>& tris, int subMesh) {
    if (subMesh < 0) return;
    if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
    m_subMeshes[static_cast<size_t>(subMesh)] = tris;
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    normals.clear();
    m_subMeshes.clear();
    m_bounds = {};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_bounds = {};
        return;
    }
    // The box starts as a point on the first vertex, so that the origin is not drawn into it.
    Bounds b{vertices[0], {}};
    for (const Vec3& v : vertices) b.Encapsulate(v);
    m_bounds = b;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (const auto& sub : m_subMeshes)
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            size_t a = static_cast<size_t>(sub[i]), b = static_cast<size_t>(sub[i + 1]), c = static_cast<size_t>(sub[i + 2]);
            // A negative index became a huge size_t in the casts, so this one test covers both
            // ends of the range.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // The cross product's length is twice the triangle's area, so larger triangles weigh
            // more in the normal of a vertex they share.
            Vec3 n = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (Vec3& n : normals) n = n.Normalized();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes, bool useMatrices) {
    // The result is built apart and moved in at the end, because this mesh may itself be one of
    // the instances.
    Mesh out;
    // If one mesh has colours or uv, every vertex of the result needs an entry, or the later ones
    // would shift onto the wrong vertices.
    bool anyColors = false, anyUv = false;
    for (const auto& inst : instances)
        if (inst.mesh) {
            anyColors = anyColors || !inst.mesh->colors.empty();
            anyUv = anyUv || !inst.mesh->uv.empty();
        }
    std::vector<std::vector<int>> subs;
    for (const auto& inst : instances) {
        if (!inst.mesh) continue;
        const Mesh& m = *inst.mesh;
        // Indices move up by the vertices already merged: after a mesh of 4 vertices, the next
        // mesh's index 0 becomes 4. All vertices of an instance are copied, though only one of its
        // sub-meshes is used.
        int base = static_cast<int>(out.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out.vertices.push_back(useMatrices ? inst.transform.MultiplyPoint(m.vertices[i]) : m.vertices[i]);
            if (anyUv) out.uv.push_back(i < m.uv.size() ? m.uv[i] : Vec2{});
            if (anyColors) out.colors.push_back(i < m.colors.size() ? m.colors[i] : Color::White());
        }
        std::vector<int> tris;
        for (int t : m.GetTriangles(inst.subMeshIndex)) tris.push_back(t + base);
        if (mergeSubMeshes) {
            if (subs.empty()) subs.emplace_back();
            subs[0].insert(subs[0].end(), tris.begin(), tris.end());
        } else {
            subs.push_back(std::move(tris));
        }
    }
    vertices = std::move(out.vertices);
    uv = std::move(out.uv);
    colors = std::move(out.colors);
    // Normals are not merged; call RecalculateNormals afterwards if they are needed.
    normals.clear();
    m_subMeshes = std::move(subs);
    RecalculateBounds();
}

// ---- MeshFilter ----

void MeshFilter::Bind(ClassBinder<MeshFilter>& c) { c.field("sharedMesh", &MeshFilter::sharedMesh); }

// Later calls return the same copy, so edits to it leave other users of the original mesh alone.
// SetMesh drops the ownership, and the next call copies again. With no mesh set, an empty one is
// made.
std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!m_owns) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        m_owns = true;
    }
    return sharedMesh;
}

// ---- MeshRenderer ----

void MeshRenderer::Bind(ClassBinder<MeshRenderer>&) {}

Bounds MeshRenderer::bounds() const {
    auto filter = GetComponent<MeshFilter>();
    if (!filter || !Alive(filter->sharedMesh)) return {transform().position(), {}};
    Bounds local = filter->sharedMesh->bounds();
    const Mat4& m = transform().localToWorldMatrix();
    Vec3 mn = local.min(), mx = local.max();
    Bounds b{m.MultiplyPoint(mn), {}};
    // A rotated box needs all eight corners, not just min and max. The bits of i choose max or min
    // per axis: i = 5 takes max x, min y, max z. Corner 0 is the starting point above.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(m.MultiplyPoint({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z}));
    return b;
}

void MeshRenderer::CollectDraws(DrawCollector& out) {
    auto filter = GetComponent<MeshFilter>();
    if (!filter || !Alive(filter->sharedMesh) || sharedMaterials().empty()) return;
    const Mesh& mesh = *filter->sharedMesh;
    if (mesh.vertices.empty()) return;
    const Mat4& m = transform().localToWorldMatrix();
    // The vertices are transformed once and serve all sub-meshes. The scratch vectors are members
    // so that their memory is reused from call to call.
    m_scratch.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        m_scratch[i] = DrawVertex{m.MultiplyPoint(mesh.vertices[i]), i < mesh.uv.size() ? mesh.uv[i] : Vec2{},
                                  i < mesh.colors.size() ? mesh.colors[i] : Color::White()};
    size_t materialCount = sharedMaterials().size();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        m_indexScratch.clear();
        for (int t : tris)
            if (t >= 0) m_indexScratch.push_back(static_cast<uint32_t>(t));
        // With 2 materials, sub-meshes 0, 1 and 2 use materials 0, 1 and 1. The list is not empty
        // here, so the subtraction cannot wrap.
        DrawItem item = DefaultItem(out, std::min(static_cast<size_t>(s), materialCount - 1));
        if (!item.material && !sharedMaterials()[std::min(static_cast<size_t>(s), materialCount - 1)]) continue;
        out.Add(item, m_scratch, m_indexScratch);
    }
}

}  // namespace engine
