// Meshes: vertices with texture coordinates and colours, and triangle lists in sub-meshes, each
// drawn with its own material by a mesh renderer. A mesh filter holds the mesh an object shows.
#pragma once

#include <memory>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math.h"
#include "engine/render/renderer.h"

namespace engine {

template <class T>
class ClassBinder;

class Mesh;

struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Mat4 transform;
};

class Mesh : public Asset {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;   // empty: white
    std::vector<Vec3> normals;

    // Colours as 8-bit values (stored as floats).
    std::vector<Color32> colors32() const;
    void SetColors32(const std::vector<Color32>& values);

    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    void SetSubMeshCount(int count);
    // Every sub-mesh's triangles, in order; setting replaces all with one sub-mesh.
    std::vector<int> triangles() const;
    void SetTriangles(const std::vector<int>& triangles);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Triangles of one sub-mesh (the count grows to hold it).
    void SetTriangles(const std::vector<int>& triangles, int subMesh);

    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    Bounds bounds() const { return m_bounds; }
    void MarkDynamic() {}

    // Merges the meshes (transformed by their matrices when useMatrices) into this one: one sub-mesh
    // when mergeSubMeshes, else one sub-mesh per instance, in order.
    void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true, bool useMatrices = true);

private:
    std::vector<std::vector<int>> m_subMeshes;
    Bounds m_bounds;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // The filter's own copy of its mesh, made on first access.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); m_owns = false; }

    static void Bind(ClassBinder<MeshFilter>& c);

private:
    bool m_owns = false;
};

// Draws the mesh of the mesh filter on its object: sub-mesh i with material i (the last material
// for sub-meshes beyond the list).
class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    void CollectDraws(DrawCollector& out) override;
    static void Bind(ClassBinder<MeshRenderer>& c);

private:
    std::vector<DrawVertex> m_scratch;
    std::vector<uint32_t> m_indexScratch;
};

}  // namespace engine
