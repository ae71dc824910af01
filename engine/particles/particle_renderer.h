// How a particle system on the same object is drawn: its material, its place in the sorting
// order and the render mode. Drawing itself belongs to the render module, which takes the quads
// of BuildQuads each frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math.h"
#include "engine/particles/particle_system.h"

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

class ParticleSystemRenderer : public Component {
public:
    static void Bind(ClassBinder<ParticleSystemRenderer>& c);

    // Resource path of the material ("Materials/Sparkle"); the render module resolves it.
    std::string material;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;

    // The quads of the living particles of this object's particle system, oldest first (so the
    // newest are drawn on top); none when the object has no particle system.
    void BuildQuads(std::vector<ParticleQuad>& out) const;
};

}  // namespace engine
