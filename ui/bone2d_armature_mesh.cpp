/*
 * Each frame this gathers the visible display meshes of an armature, back to front, and rebuilds
 * one mesh from them in the space of the merger's own object. Start creates the mesh and finds or
 * adds the filter and renderer; LateUpdate then runs Collect and Merge, in that order. The two
 * share `m_materials` and the first `m_groupCount` entries of `m_groups`, which stay
 * index-aligned: group i is drawn with material i.
 */
#include "ui/bone2d_armature_mesh.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"

using namespace engine;

namespace Bone2D {

namespace {

constexpr int kMaxNesting = 32;

Ref<MeshRenderer> RendererOf(GameObject& display) { return display.GetComponent<MeshRenderer>(); }

}  // namespace

void ArmatureMesh::Bind(ClassBinder<ArmatureMesh>&) {}

void ArmatureMesh::Start() {
    armature = GetComponent<Armature>();
    if (armature && armature->isUGUI()) {
        // A canvas armature draws through the canvas: the merger has nothing to do there.
        Log::Warning("Bone2D.ArmatureMesh on the canvas armature '" + gameObject().name() + "' is removed");
        Destroy(this);
        return;
    }
    _mesh = std::make_shared<Mesh>();
    _mesh->MarkDynamic();
    _meshFilter = GetComponent<MeshFilter>();
    if (!_meshFilter) _meshFilter = gameObject().AddComponent<MeshFilter>();
    _meshRenderer = GetComponent<MeshRenderer>();
    if (!_meshRenderer) _meshRenderer = gameObject().AddComponent<MeshRenderer>();
}

void ArmatureMesh::LateUpdate() {
    if (!armature || !_mesh) return;
    m_materials.clear();
    m_groupCount = 0;
    Collect(*armature, 0);
    Merge();
}

void ArmatureMesh::Collect(Armature& from, int depth) {
    // The matrix comes from the merger's transform at every depth, so the displays of nested
    // armatures land in the same space as the rest.
    const Mat4 toLocal = transform().worldToLocalMatrix();
    for (const auto& slot : from.sortedSlots()) {
        if (!slot) continue;
        if (auto child = slot->childArmature()) {
            // A child armature is expanded at its slot's place in the order; the depth limit ends
            // the recursion if armatures show each other in a loop.
            if (depth < kMaxNesting) Collect(*child, depth + 1);
            continue;
        }
        auto display = slot->currentDisplay();
        if (!display) continue;
        auto renderer = RendererOf(*display);
        if (!renderer || !renderer->sharedMaterial()) continue;
        // A display shown after the merger started draws through the merger too.
        if (renderer->enabled()) renderer->SetEnabled(false);
        if (!display->activeInHierarchy()) continue;
        auto material = renderer->sharedMaterial();
        // Only the previous material is compared, since joining distant runs would change the
        // drawing order: materials A, A, B, A give three groups. Groups are reused from frame to
        // frame, hence the clear.
        if (m_materials.empty() || m_materials.back() != material) {
            m_materials.push_back(material);
            if (m_groups.size() <= m_groupCount) m_groups.emplace_back();
            m_groups[m_groupCount++].clear();
        }
        auto filter = display->GetComponent<MeshFilter>();
        if (filter && filter->sharedMesh)
            m_groups[m_groupCount - 1].push_back(
                CombineInstance{filter->sharedMesh, 0, toLocal * display->transform().localToWorldMatrix()});
    }
}

void ArmatureMesh::Merge() {
    _mesh->Clear();
    if (m_groupCount == 1) {
        _mesh->CombineMeshes(m_groups[0], true, true);
    } else if (m_groupCount > 1) {
        // Each run is first baked into its own mesh with its matrices applied; the second combine
        // keeps these parts as separate sub-meshes and needs no matrices.
        std::vector<CombineInstance> parts;
        parts.reserve(m_groupCount);
        for (size_t i = 0; i < m_groupCount; ++i) {
            auto part = std::make_shared<Mesh>();
            part->CombineMeshes(m_groups[i], true, true);
            parts.push_back(CombineInstance{part, 0, Mat4::Identity()});
        }
        _mesh->CombineMeshes(parts, false, false);
    }
    _mesh->RecalculateBounds();
    _meshFilter->SetMesh(_mesh);
    _meshRenderer->SetSharedMaterials(m_materials);
}

}  // namespace Bone2D
