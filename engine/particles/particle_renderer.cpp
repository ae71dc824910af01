#include "engine/particles/particle_renderer.h"

#include "engine/core/bind.h"
#include "engine/core/game_object.h"

namespace engine {

void ParticleSystemRenderer::Bind(ClassBinder<ParticleSystemRenderer>& c) {
    c.field("material", &ParticleSystemRenderer::material)
        .field("sortingLayerName", &ParticleSystemRenderer::sortingLayerName)
        .field("sortingOrder", &ParticleSystemRenderer::sortingOrder)
        .field("renderMode", &ParticleSystemRenderer::renderMode);
}

void ParticleSystemRenderer::BuildQuads(std::vector<ParticleQuad>& out) const {
    auto system = GetComponent<ParticleSystem>();
    if (!system) return;
    std::vector<ParticleDrawData> particles;
    system->GetDrawData(particles);
    out.reserve(out.size() + particles.size());
    for (const ParticleDrawData& p : particles) out.push_back({ParticleQuadCorners(p), p.color});
}

}  // namespace engine
