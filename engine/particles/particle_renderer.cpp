/*
 * Turns the particle system on the same object into camera-facing quads. Drawing fetches
 * world-space draw data, expands it into vertices and indices along the camera's axes and submits
 * one item. The quad list and the bounds built from it use the same corner function, so they share
 * its corner order.
 */
#include "engine/particles/particle_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"

namespace engine {

ParticleSystemRenderer::ParticleSystemRenderer() { SetSharedMaterial(Material::DefaultSprite()); }

void ParticleSystemRenderer::Bind(ClassBinder<ParticleSystemRenderer>& c) {
    c.property("material", &ParticleSystemRenderer::materialAsset, &ParticleSystemRenderer::SetMaterialAsset)
        .field("renderMode", &ParticleSystemRenderer::renderMode);
}

void ParticleSystemRenderer::BuildQuads(std::vector<ParticleQuad>& out, Vec3 viewRight, Vec3 viewUp) const {
    auto system = GetComponent<ParticleSystem>();
    if (!system) return;
    std::vector<ParticleDrawData> particles;
    system->GetDrawData(particles);
    out.reserve(out.size() + particles.size());
    for (const ParticleDrawData& p : particles) out.push_back({ParticleQuadCorners(p, viewRight, viewUp), p.color});
}

Bounds ParticleSystemRenderer::bounds() const {
    std::vector<ParticleQuad> quads;
    BuildQuads(quads);
    if (quads.empty()) return Renderer::bounds();
    // Starting from a real corner keeps the bounds from stretching to a point that no particle
    // touches.
    Bounds b{quads[0].corners[0], {}};
    for (const ParticleQuad& q : quads)
        for (const Vec3& c : q.corners) b.Encapsulate(c);
    return b;
}

void ParticleSystemRenderer::CollectDraws(DrawCollector& out) {
    auto system = GetComponent<ParticleSystem>();
    if (!system) return;
    m_particles.clear();
    system->GetDrawData(m_particles);
    if (m_particles.empty()) return;

    const Transform& view = out.camera().transform();
    const Vec3 right = view.right(), up = view.up();
    // Texture corners in the order ParticleQuadCorners returns: bottom-left, top-left, top-right,
    // bottom-right. Changing one order without the other turns or mirrors the picture.
    static constexpr Vec2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m_vertices.clear();
    m_indices.clear();
    for (const ParticleDrawData& p : m_particles) {
        auto corners = ParticleQuadCorners(p, right, up);
        // Four vertices per particle, so the second one starts at 4 and its triangles are 4, 5, 6
        // and 6, 7, 4.
        auto base = static_cast<uint32_t>(m_vertices.size());
        for (size_t k = 0; k < 4; ++k) m_vertices.push_back({corners[k], kUV[k], p.color});
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) m_indices.push_back(base + i);
    }
    // One item for the whole system: the particles keep their order (oldest at the back).
    out.Add(DefaultItem(out), m_vertices, m_indices);
}

}  // namespace engine
