// Merges every display of a scene armature into one mesh each frame, in drawing order, one sub-mesh
// per run of displays that share a material: the displays' own renderers stay off.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace Bone2D {

class Armature;

class ArmatureMesh : public engine::Component {
public:
    engine::Ref<Armature> armature;  // the armature on this object, taken when the merger starts
    std::shared_ptr<engine::Mesh> _mesh;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::MeshFilter> _meshFilter;

    void Start() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<ArmatureMesh>& c);

private:
    // Collects the displays of an armature (and of the armatures its slots show), back to front.
    void Collect(Armature& from, int depth);
    void Merge();

    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::vector<std::vector<engine::CombineInstance>> m_groups;
    size_t m_groupCount = 0;
};

}  // namespace Bone2D
