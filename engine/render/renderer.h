// Renderers: the components that draw, and the interface through which every drawing module
// (sprites, meshes, the UI canvas, particles and skeletons) hands its triangles to the
// render system.
//
// Each frame, for every camera (by depth), the render system asks each enabled renderer on an
// active object whose layer is in the camera's culling mask to emit its draw items:
//
//   void MyRenderer::CollectDraws(DrawCollector& out) {
//       DrawItem item = DefaultItem(out);          // material, sorting, depth of this renderer
//       item.texture = m_texture.get();            // main texture ("_MainTex"); none: the material's
//       out.Add(item, vertices, indices);          // world-space triangles
//   }
//
// A renderer joins the render system in OnEnable and leaves in OnDisable: subclasses that override
// them call Renderer::OnEnable / Renderer::OnDisable.
//
// Items are drawn back to front in this order: material render queue, sorting layer value,
// sorting order, distance along the camera's view (farther first), then submission order.
// Consecutive items with the same material, texture, property block, blend and clip rectangle go
// into one GL draw call.
//
// The UI canvas: a canvas sits in the world at its camera's plane distance and scales canvas units
// to world units (0.01 world unit per canvas unit at the design size). It is one renderer that emits
// all of its graphics in hierarchy order: every item with the canvas's own sorting layer and order
// and one `distance` for the whole canvas, so that submission order alone orders its graphics; a
// graphic clipped by a rectangular mask sets `clip` (world xy rectangle, applied as a scissor).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/render/material.h"

namespace engine {

template <class T>
class ClassBinder;

class Camera;
class Texture;

// One vertex as the GL device draws it: world position, texture coordinate, colour (colours may
// exceed 1 to brighten).
struct DrawVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

struct DrawItem {
    const Material* material = nullptr;          // none: the default sprite material
    Texture* texture = nullptr;                  // the main texture; none: the material's "_MainTex"
    const MaterialPropertyBlock* properties = nullptr;  // per-renderer overrides, or none
    std::optional<Rect> clip;                    // world xy rectangle outside which nothing is drawn
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    float distance = 0;                          // along the camera's view; farther draws first
};

// Gathers the draw items of one camera's pass. Pointers in items must stay valid until the pass
// has been drawn (the frame's draw phase).
class DrawCollector {
public:
    explicit DrawCollector(const Camera& camera) { Start(camera); }

    const Camera& camera() const { return *m_camera; }
    // Distance of a world point along the camera's view.
    float DistanceOf(Vec3 worldPoint) const { return Vec3::Dot(worldPoint - m_eye, m_forward); }
    // SortingLayer::GetLayerValueFromID, remembered for the pass (most items share a layer).
    int SortingLayerValue(int layerID) const;

    // Triangles in world space; indices point into `vertices`.
    void Add(const DrawItem& item, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices);
    // A quad of one colour, four corners in order (triangles 0-1-2 and 2-3-0) with their texture
    // coordinates.
    void AddQuad(const DrawItem& item, std::span<const Vec3, 4> corners, std::span<const Vec2, 4> uvs, Color color);

    // ---- for the render system ----
    struct Record {
        DrawItem item;
        int renderQueue = 3000;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint32_t sequence = 0;
        // The record's own vertices, one after the other; its indices point at no others.
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        // Numbers the runs of neighbours that share a batch: equal for two records means one
        // draw call can take both (different numbers can still share one, see SameBatch).
        uint32_t batch = 0;
        bool verticesAtFullAlpha = true;  // no vertex colour below full alpha
        bool quad = false;                // two triangles 0-1-2 and 2-3-0, no indices kept
    };
    // The draw order of the header above: whether `a` is drawn before `b`.
    static bool DrawsBefore(const Record& a, const Record& b);
    // Whether one draw call can take both: the same material, texture, clip and properties.
    static bool SameBatch(const Record& a, const Record& b);
    const std::vector<Record>& records() const { return m_records; }
    // Puts the records in draw order and numbers their batches again; most passes are collected
    // in that order already (one depth, one layer), which is seen as they come in.
    void SortIntoDrawOrder();
    // Vertices go straight into `room` (mapped GPU memory: written, never read back) while they
    // fit; the rest, and all of them without room, the collector keeps. Start or CloseRoom (once
    // the room has been handed on) gives the room up.
    void WriteVerticesInto(std::span<DrawVertex> room);
    void CloseRoom() { m_room = {}; }
    size_t vertexCount() const { return m_written + m_vertices.size(); }
    // How many went into the room; the collector keeps the ones after them.
    size_t writtenCount() const { return m_written; }
    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    // Indices of all records together.
    size_t indexCount() const { return m_indices.size() + 6 * m_quads; }
    // Writes the indices of one record's triangles (r.indexCount of them) at `out`; gives their end.
    uint32_t* WriteIndicesOf(const Record& r, uint32_t* out) const;
    // Empties the collector for a new pass of `camera`, keeping its storage.
    void Start(const Camera& camera);

private:
    // Notes a record of `count` vertices (its indices follow) and gives where its vertices go: the
    // room while they fit, else the collector's own array.
    DrawVertex* Begin(const DrawItem& item, uint32_t count, bool atFullAlpha);
    // Gives `r` the batch number of the record before it, or the next one.
    static void NumberBatch(const Record& before, Record& r);
    const Camera* m_camera = nullptr;
    Vec3 m_eye;
    Vec3 m_forward;
    // The last material's render queue and the last sorting layer's value, for this pass.
    const Material* m_queueMaterial = nullptr;
    int m_queue = 0;
    mutable int m_layerID = 0;
    mutable int m_layerValue = 0;
    mutable bool m_layerKnown = false;
    std::vector<Record> m_records;
    bool m_inDrawOrder = true;
    std::span<DrawVertex> m_room;
    size_t m_written = 0;
    std::vector<DrawVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    size_t m_quads = 0;
};

class Renderer : public Component {
public:
    Renderer() = default;

    // Shared materials: drawing uses them as they are; changing one changes every renderer using it.
    std::shared_ptr<Material> sharedMaterial() const { return m_materials.empty() ? nullptr : m_materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of its first material, made on first access (named "<name> (Instance)").
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }

    // Sorting layer by id (see sorting_layer.h) or name, and order within it.
    int sortingLayerID() const { return m_sortingLayerID; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // Per-renderer overrides of material values (copied in and out, as values).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    bool HasPropertyBlock() const { return !m_block.isEmpty(); }

    // World-space bounds of what it draws.
    virtual Bounds bounds() const { return {transform().position(), {}}; }
    bool isVisible() const { return isActiveAndEnabled(); }

    // Emits this frame's draw items for one camera.
    virtual void CollectDraws(DrawCollector& out) = 0;
    // Asks for the memory collecting reads beyond the renderer itself (its object, transform and
    // materials), ahead of the call.
    void PrefetchDrawState() const;

    static void Bind(ClassBinder<Renderer>& c);

    void OnEnable() override;
    void OnDisable() override;

protected:
    // An item with this renderer's first material, property block and sorting, at the distance of
    // its transform.
    DrawItem DefaultItem(const DrawCollector& out, size_t materialIndex = 0) const;

private:
    friend class RenderSystem;
    // What collecting reads comes first.
    std::vector<std::shared_ptr<Material>> m_materials;
    size_t m_drawSlot = SIZE_MAX;  // place in the render system's list
    int m_sortingLayerID = 0;
    int m_sortingOrder = 0;
    MaterialPropertyBlock m_block;
    std::vector<bool> m_ownsMaterial;
};

}  // namespace engine
