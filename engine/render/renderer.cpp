#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_layer.h"

namespace engine {

// ---- DrawCollector ----

int DrawCollector::SortingLayerValue(int layerID) const {
    if (!m_layerKnown || layerID != m_layerID) {
        m_layerValue = SortingLayer::GetLayerValueFromID(layerID);
        m_layerID = layerID;
        m_layerKnown = true;
    }
    return m_layerValue;
}

// Notes the item and writes its vertices; the caller adds its indices.
DrawCollector::Record& DrawCollector::Begin(const DrawItem& item, std::span<const DrawVertex> vertices, uint32_t indexCount) {
    const Material* material = item.material ? item.material : Material::DefaultSprite().get();
    if (material != m_queueMaterial) {
        m_queueMaterial = material;
        m_queue = material->renderQueue();
    }
    Record& r = m_records.emplace_back(Record{item, m_queue, static_cast<uint32_t>(m_indices.size()), indexCount,
                                              static_cast<uint32_t>(m_records.size()),
                                              static_cast<uint32_t>(vertexCount()), static_cast<uint32_t>(vertices.size())});
    r.item.material = material;
    // Read while at hand: the room they go to is not read back.
    r.verticesAtFullAlpha = std::none_of(vertices.begin(), vertices.end(), [](const DrawVertex& v) { return v.color.a < 1; });
    PutVertices(vertices);
    return r;
}

void DrawCollector::PutVertices(std::span<const DrawVertex> vertices) {
    // Once one has not fitted, the rest follow it, so that the vertices stay in order.
    if (m_vertices.empty() && m_written + vertices.size() <= m_room.size()) {
        std::copy(vertices.begin(), vertices.end(), m_room.begin() + static_cast<std::ptrdiff_t>(m_written));
        m_written += vertices.size();
    } else {
        m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    }
}

void DrawCollector::Add(const DrawItem& item, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices) {
    if (vertices.empty() || indices.empty()) return;
    Record& r = Begin(item, vertices, 0);
    const uint32_t base = r.firstVertex;
    for (uint32_t i : indices)
        if (i < vertices.size()) m_indices.push_back(base + i);
    r.indexCount = static_cast<uint32_t>(m_indices.size()) - r.firstIndex;
}

void DrawCollector::AddQuad(const DrawItem& item, const DrawVertex (&corners)[4]) {
    const uint32_t base = Begin(item, corners, 6).firstVertex;
    const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
    m_indices.insert(m_indices.end(), std::begin(quad), std::end(quad));
}

void DrawCollector::WriteVerticesInto(std::span<DrawVertex> room) {
    m_room = room;
    m_written = 0;
}

void DrawCollector::Start(const Camera& camera) {
    m_camera = &camera;
    m_eye = camera.transform().position();
    m_forward = camera.transform().forward();
    m_queueMaterial = nullptr;
    m_layerKnown = false;
    m_records.clear();
    m_room = {};
    m_written = 0;
    m_vertices.clear();
    m_indices.clear();
}

// ---- Renderer ----

void Renderer::Bind(ClassBinder<Renderer>& c) {
    c.property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName)
        .property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::SetSortingLayerID)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder);
}

void Renderer::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->AddRenderer(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RemoveRenderer(*this);
}

void Renderer::PrefetchDrawState() const {
    const char* object = reinterpret_cast<const char*>(&gameObject());
    for (size_t b = 0; b < sizeof(GameObject); b += 64) __builtin_prefetch(object + b);
    const char* pose = reinterpret_cast<const char*>(&transform());
    for (size_t b = 0; b < sizeof(Transform); b += 64) __builtin_prefetch(pose + b);
    __builtin_prefetch(m_materials.data());
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_ownsMaterial.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        m_ownsMaterial[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_ownsMaterial.assign(m_materials.size(), false);
}

namespace {
std::shared_ptr<Material> InstanceOf(const std::shared_ptr<Material>& shared) {
    auto copy = std::make_shared<Material>(*shared);
    copy->SetName(shared->name() + " (Instance)");
    return copy;
}
}  // namespace

std::shared_ptr<Material> Renderer::material() {
    if (m_materials.empty() || !m_materials[0]) return nullptr;
    if (!m_ownsMaterial[0]) {
        m_materials[0] = InstanceOf(m_materials[0]);
        m_ownsMaterial[0] = true;
    }
    return m_materials[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[i] && !m_ownsMaterial[i]) {
            m_materials[i] = InstanceOf(m_materials[i]);
            m_ownsMaterial[i] = true;
        }
    return m_materials;
}

void Renderer::SetSortingLayerID(int id) { m_sortingLayerID = SortingLayer::IsValid(id) ? id : 0; }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(m_sortingLayerID); }

void Renderer::SetSortingLayerName(std::string name) { m_sortingLayerID = SortingLayer::NameToID(name); }

DrawItem Renderer::DefaultItem(const DrawCollector& out, size_t materialIndex) const {
    DrawItem item;
    if (materialIndex < m_materials.size() && m_materials[materialIndex] && !m_materials[materialIndex]->IsDestroyed())
        item.material = m_materials[materialIndex].get();
    item.properties = m_block.isEmpty() ? nullptr : &m_block;
    item.sortingLayerValue = out.SortingLayerValue(m_sortingLayerID);
    item.sortingOrder = m_sortingOrder;
    item.distance = out.DistanceOf(transform().position());
    return item;
}

}  // namespace engine
