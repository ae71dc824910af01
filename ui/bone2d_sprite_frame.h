// The frame quads of animated characters: one texture frame drawn as a quad, in the world at 0.01
// world unit per atlas pixel (`SpriteFrame`, a mesh filter and renderer beside it) or on the UI
// canvas at one canvas unit per pixel (`UIFrame`, a graphic handing its mesh to the canvas).
//
// Corners: 0 bottom left, 1 top left, 2 top right, 3 bottom right; triangles (0, 1, 2), (2, 3, 0).
// Setters rebuild only what changed once the quad is built; the tint is only stored by its setter
// and written to the mesh by `UpdateFrame` (the owning slot pushes it every frame).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math.h"
#include "engine/ui/graphic.h"
#include "ui/bone2d_texture_frames.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Texture;
}  // namespace engine

namespace Bone2D {

class SpriteFrame : public engine::Component {
public:
    engine::Ref<engine::MeshFilter> m_MeshFilter;
    engine::Ref<engine::MeshRenderer> m_MeshRenderer;
    std::string m_FrameName;
    engine::Vec2 m_uvOffset;  // in hundredths of the atlas
    engine::Vec2 m_pivot;     // fraction of the picture's width and height
    bool m_ColorIsDirty = false;
    engine::Color m_Color = engine::Color::White();
    bool m_PreMultiplyAlpha = false;  // set by the slot from the armature
    float m_brightness = 0;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    std::shared_ptr<TextureFrames> textureFrames;
    TextureFramePtr m_Frame;
    bool m_createdMesh = false;  // stored with the object: a loaded object builds its quad again
    std::shared_ptr<engine::Mesh> m_mesh;
    std::vector<engine::Color> m_Colors;

    const TextureFramePtr& frame() const { return m_Frame; }
    void SetFrame(TextureFramePtr frame);
    const std::string& frameName() const { return m_FrameName; }
    void SetFrameName(std::string name);
    engine::Vec2 uvOffset() const { return m_uvOffset; }
    void SetUvOffset(engine::Vec2 offset);
    engine::Vec2 pivot() const { return m_pivot; }
    void SetPivot(engine::Vec2 pivot);
    engine::Color color() const { return m_Color; }
    void SetColor(engine::Color color);
    float brightness() const { return m_brightness; }
    void SetBrightness(float brightness);
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    std::shared_ptr<engine::Material> material();
    void SetMaterial(std::shared_ptr<engine::Material> material);
    engine::Ref<engine::MeshFilter> meshFilter();
    engine::Ref<engine::MeshRenderer> meshRenderer();
    bool isBuilt() const { return m_createdMesh && m_mesh; }

    void CreateQuad();
    // Writes the tint to the mesh when it changed.
    void UpdateFrame();
    void UpdateUV();
    void UpdateVertex();
    void UpdateVertexColor();
    void UpdateSorting();

    void OnEnable() override;
    static void Bind(engine::ClassBinder<SpriteFrame>& c);
};

// A canvas display: it draws its own texture when it has one, else its material's "_MainTex".
class TexturedGraphic : public engine::Graphic {
public:
    std::shared_ptr<engine::Texture> m_Texture;

    const std::shared_ptr<engine::Texture>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<engine::Texture> texture);
    engine::Texture* mainTexture() const override;
};

class UIFrame : public TexturedGraphic {
public:
    bool m_ColorIsDirty = false;
    bool m_PreMultiplyAlpha = false;
    float m_brightness = 0;
    TextureFramePtr m_Frame;
    bool m_createdMesh = false;
    std::shared_ptr<engine::Mesh> m_mesh;
    std::vector<engine::Color32> m_Colors;

    const TextureFramePtr& frame() const { return m_Frame; }
    void SetFrame(TextureFramePtr frame);
    float brightness() const { return m_brightness; }
    void SetBrightness(float brightness);
    bool isBuilt() const { return m_createdMesh && m_mesh; }

    void CreateQuad();
    void UpdateAll();
    void UpdateFrame();
    void UpdateUV();
    void UpdateVertex();
    void UpdateVertexColor();

    void Rebuild() override;
    void OnEnable() override;
    static void Bind(engine::ClassBinder<UIFrame>& c);

protected:
    // The geometry comes from the quad only.
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void HandMeshToCanvas();
    void FitRectToMesh();
};

// The quad's four texture coordinates, in corner order.
void QuadUVs(const TextureFrame& frame, engine::Vec2 offset, std::vector<engine::Vec2>& out);
// The quad's four corners for a picture of (w, h) units whose bottom-left sits at `origin`, moved
// back by the pivot.
void QuadCorners(engine::Vec2 origin, engine::Vec2 size, engine::Vec2 pivot, std::vector<engine::Vec3>& out);
// Sizes a canvas display's rectangle to its mesh's bounds.
void FitRectToBounds(engine::RectTransform& rect, const engine::Mesh& mesh);
// The size of a frame's picture in atlas pixels (width and height swapped when it is stored turned).
engine::Vec2 FramePictureSize(const TextureFrame& frame);

}  // namespace Bone2D
