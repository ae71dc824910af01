// Graphics: the things a UI canvas draws. Each graphic fills a small mesh in the local space of
// its rectangle (canvas units); the canvas turns it into world triangles in hierarchy order.
//
// A graphic draws with its own material when it has one (clip and mask shaders work on UI), else
// with the default UI material. Its colour is baked into the mesh; the tint (set by selectable
// colour transitions and toggles) and the alpha of the canvas groups above it multiply at drawing.
//
// A custom graphic overrides OnPopulateMesh (and mainTexture), or hands a ready mesh to SetMesh,
// which then replaces the filled mesh (its per-vertex colours are used as they are).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"

namespace engine {

template <class T>
class ClassBinder;

class Camera;
class Canvas;
class Material;
class Mesh;
class Texture;

struct UIVertex {
    Vec3 position;  // local to the graphic's rectangle
    Vec2 uv;
    Color color;
};

// The mesh a graphic fills: triangles in parts, each part with its own texture (a text uses one
// part per glyph atlas).
class VertexHelper {
public:
    struct Part {
        Texture* texture = nullptr;  // none: the graphic's main texture
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    // Triangles added from now on use `texture`.
    void SetTexture(Texture* texture);
    uint32_t AddVert(const UIVertex& v);
    uint32_t AddVert(Vec3 position, Color color, Vec2 uv) { return AddVert(UIVertex{position, uv, color}); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners in order (bottom-left, top-left, top-right, bottom-right): triangles 0-1-2, 2-3-0.
    void AddQuad(const UIVertex (&corners)[4]);
    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    std::vector<UIVertex>& vertices() { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const std::vector<Part>& parts() const { return m_parts; }

private:
    Part& CurrentPart();
    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Part> m_parts;
};

// A filter a component on a graphic's object (or a parent) may add to hit testing.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) = 0;
};

// Sizes a graphic asks of layout groups (canvas units); negative: no preference.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }
};

class Graphic : public Component, public ILayoutElement {
public:
    Graphic() = default;

    Color color() const { return m_color; }
    void SetColor(Color c);
    // The material drawn with: its own, else the default UI material.
    std::shared_ptr<Material> material() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material);
    const std::shared_ptr<Material>& materialForRendering() const;
    static const std::shared_ptr<Material>& defaultGraphicMaterial();
    // The texture of the whole graphic (a white texture when it has none).
    virtual Texture* mainTexture() const;

    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // Multiplies the baked colour at drawing (colour transitions, toggle marks).
    Color tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }
    void SetTintAlpha(float alpha) { m_tint.a = alpha; }

    RectTransform& rectTransform() const;
    // The nearest canvas above (or on) this object, or none.
    Canvas* canvas() const;
    // Place in its canvas's drawing order (0 first); -1 when not drawn.
    int depth() const { return m_depth; }

    virtual void SetNativeSize() {}
    void SetAllDirty();
    void SetVerticesDirty() { m_verticesDirty = true; }
    void SetMaterialDirty() { m_materialDirty = true; }
    bool verticesDirty() const { return m_verticesDirty; }
    // Whether Rebuild must run before the next drawing or hit test.
    virtual bool IsDirty() const { return m_verticesDirty || m_materialDirty; }

    // A ready mesh (local canvas units, per-vertex colours) drawn in place of the filled one; it is
    // copied now. None: back to the filled mesh.
    void SetMesh(const Mesh* mesh);
    bool hasCustomMesh() const { return m_customMesh; }

    // Called before drawing and hit testing while the graphic is dirty; the base refills the mesh.
    virtual void Rebuild();
    // Whether a screen point hits this graphic (its rectangle, or its own mesh).
    virtual bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;

    // The filled mesh (after Rebuild), for the canvas.
    const VertexHelper& mesh() const { return m_mesh; }

    static void Bind(ClassBinder<Graphic>& c);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { m_depth = -1; }
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    // Fills the mesh in local space; the default is the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The rectangle in local space, shrunk to the picture's aspect when asked.
    Rect PixelAdjustedRect() const;

private:
    friend class Canvas;
    bool MeshContains(Vec2 local) const;

    Color m_color = Color::White();
    std::shared_ptr<Material> m_material;
    bool m_raycastTarget = true;
    Color m_tint = Color::White();
    int m_depth = -1;
    bool m_verticesDirty = true;
    bool m_materialDirty = true;
    bool m_customMesh = false;
    VertexHelper m_mesh;
};

}  // namespace engine
