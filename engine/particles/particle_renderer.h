// How a particle system on the same object is drawn: a renderer that turns the living particles
// into camera-facing quads, each tinted by its particle's colour, in one draw item.
//
// Material: the data field "material" names a material asset by resource path
// ("Materials/Sparkle" loads "Materials/Sparkle.mat.json"); without one the default sprite
// material draws. The material's "_MainTex" is the particles' picture (none: plain white) and
// its blend codes choose the blending ("Particles/Additive" adds, "Sprites/Default" blends by
// alpha). Sorting layer and order are the renderer's ("sortingLayerName", "sortingOrder").
//
// Billboards: a quad lies in the camera's view plane (the camera's right and up axes), turned by
// the particle's rotation about the view axis; with the usual 2D camera that is the world XY plane.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/math.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"

namespace engine {

template <class T>
class ClassBinder;

enum class ParticleSystemRenderMode { Billboard };

template <>
struct EnumNames<ParticleSystemRenderMode> {
    static constexpr std::array names{"Billboard"};
};

// One particle's quad in world space, with its colour.
struct ParticleQuad {
    std::array<Vec3, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    Color color;
};

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer();
    static void Bind(ClassBinder<ParticleSystemRenderer>& c);

    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;

    // The first shared material (data files: "material": "Materials/Sparkle").
    std::shared_ptr<Material> materialAsset() const { return sharedMaterial(); }
    void SetMaterialAsset(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    // The quads of the living particles of this object's particle system, oldest first (so the
    // newest are drawn on top), facing a view whose right and up axes are given; none when the
    // object has no particle system.
    void BuildQuads(std::vector<ParticleQuad>& out, Vec3 viewRight = {1, 0, 0}, Vec3 viewUp = {0, 1, 0}) const;

    Bounds bounds() const override;
    void CollectDraws(DrawCollector& out) override;

private:
    std::vector<ParticleDrawData> m_particles;  // scratch, kept between frames
    std::vector<DrawVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

}  // namespace engine
