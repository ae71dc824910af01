// The authored meshes of animated characters: vertices with texture coordinates inside a texture
// frame's region, optionally moved by control transforms or skinned to bones, optionally giving
// their outline to a polygon collider. `SpriteMesh` draws in the world (a mesh filter and renderer
// beside it), `UIMesh` on the UI canvas in canvas units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math.h"
#include "engine/ui/graphic.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_texture_frames.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class PolygonCollider2D;
class Texture;
class Transform;
}  // namespace engine

namespace Bone2D {

// The bones (up to five) that move one vertex, and how much each pulls.
struct BoneWeightClass {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0, boneIndex4 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0, weight4 = 0;
    static void Bind(engine::RecordBinder<BoneWeightClass>& b);
};

// What the scene and the canvas mesh share: the authored geometry, the frame it shows, the built
// mesh with its skinning and outline.
struct MeshGeometry {
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uvs;
    std::vector<int> triangles;
    std::vector<int> edges;
    std::vector<BoneWeightClass> weights;
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<engine::Mat4> bindposes;
    std::vector<engine::Ref<engine::Transform>> vertControlTrans;
    TextureFramePtr m_Frame;
    float m_brightness = 0;
    bool m_ColorIsDirty = false;
    bool m_PreMultiplyAlpha = false;
    bool m_createdMesh = false;
    std::shared_ptr<engine::Mesh> m_mesh;  // not saved, often changing
    engine::Ref<engine::PolygonCollider2D> m_collder;
    std::vector<engine::Vec2> m_collider_points;
    std::vector<engine::Vec3> m_weightVertices;
    std::vector<engine::Mat4> m_BoneMatrices;

    const TextureFramePtr& frame() const { return m_Frame; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }
    bool isBuilt() const { return m_createdMesh && m_mesh; }
    void UpdateUV();

    // Vertex i takes the local position (x `scale`) of control transform i.
    bool FollowControls(float scale);
    // Skinned positions in the local space of `self`; false (nothing written) without weights.
    bool Skin(const engine::Transform& self);
    // The outline's points, skinned when there are weights.
    const std::vector<engine::Vec2>& OutlinePoints();

protected:
    // Makes the mesh from the authored geometry and its outline's collider; false (logged) when
    // vertices, texture coordinates, colours or triangles are missing.
    bool BuildGeometry(engine::GameObject& go, size_t colorCount);
    // Control transforms (x `controlScale`), skinning, outline, bounds.
    void UpdateShape(const engine::Transform& self, float controlScale);
    void SkinMesh(const engine::Transform& self);
    void OutlineCollider(const engine::Transform& self);
    void ReplaceVertices(std::vector<engine::Vec3> v);
};

class SpriteMesh : public engine::Component, public MeshGeometry {
public:
    std::vector<engine::Color> colors;
    engine::Color m_Color = engine::Color::White();
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    engine::Ref<engine::MeshRenderer> m_render;

    void SetFrame(TextureFramePtr frame);
    engine::Color color() const { return m_Color; }
    void SetColor(engine::Color color);
    float brightness() const { return m_brightness; }
    void SetBrightness(float brightness);
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    std::shared_ptr<engine::Material> material() const;
    engine::Ref<engine::MeshRenderer> render();
    // Replaces the authored vertices (a pose reset); the built mesh takes them.
    void SetVertices(std::vector<engine::Vec3> vertices);

    void CreateMesh();
    void UpdateVertexColor();
    void UpdateSorting();
    void UpdateMesh();
    void UpdateSkinnedMesh();
    void UpdateEdges();

    void OnEnable() override;
    static void Bind(engine::ClassBinder<SpriteMesh>& c);
};

class UIMesh : public TexturedGraphic, public MeshGeometry {
public:
    std::vector<engine::Color32> colors;
    using MeshGeometry::m_mesh;  // the built mesh, not the graphic's own

    void SetFrame(TextureFramePtr frame);
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }
    float brightness() const { return m_brightness; }
    void SetBrightness(float brightness);
    void SetVertices(std::vector<engine::Vec3> vertices);
    // The rectangle takes the mesh's bounds size.
    void FitRect();

    void CreateMesh();
    void UpdateVertexColor();
    void UpdateMesh();
    void UpdateSkinnedMesh();
    void UpdateEdges();

    void OnEnable() override;
    static void Bind(engine::ClassBinder<UIMesh>& c);

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace Bone2D
