/*
 * Gathers what the renderers of one camera pass want drawn and puts it into draw order, and holds
 * the state renderers share: materials, sorting layer, and their place in the render system's
 * list. A pass calls Start, then WriteVerticesInto, lets renderers add items, then calls
 * SortIntoDrawOrder and fetches indices with WriteIndicesOf. Records refer to vertices and indices
 * by number, so sorting moves records alone. Neighbouring records with equal batch numbers can go
 * out in one draw call.
 */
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
    // The last layer looked up is remembered, so a run of renderers on one layer asks SortingLayer
    // once.
    if (!m_layerKnown || layerID != m_layerID) {
        m_layerValue = SortingLayer::GetLayerValueFromID(layerID);
        m_layerID = layerID;
        m_layerKnown = true;
    }
    return m_layerValue;
}

// Opens a record and returns where its vertices go. They must be written before the next Begin,
// which may reallocate m_vertices, and the caller then completes the indices of m_records.back().
DrawVertex* DrawCollector::Begin(const DrawItem& item, uint32_t count, bool atFullAlpha) {
    const Material* material = item.material ? item.material : Material::DefaultSprite().get();
    if (material != m_queueMaterial) {
        m_queueMaterial = material;
        m_queue = material->renderQueue();
    }
    const size_t first = vertexCount();
    Record& r = m_records.emplace_back();
    r.item = item;
    r.item.material = material;
    r.renderQueue = m_queue;
    r.firstIndex = static_cast<uint32_t>(m_indices.size());
    r.sequence = static_cast<uint32_t>(m_records.size() - 1);
    r.firstVertex = static_cast<uint32_t>(first);
    r.vertexCount = count;
    r.verticesAtFullAlpha = atFullAlpha;
    // Compared with the record before while both are at hand, so that drawing need not compare
    // them again to see whether they need sorting and where a batch starts.
    if (m_records.size() > 1) {
        const Record& before = m_records[m_records.size() - 2];
        NumberBatch(before, r);
        // Once false this stays false until the sort. Sorting orders 0, 0, 1 keep it true, as ties
        // fall to the sequence; a further 0 clears it.
        m_inDrawOrder = m_inDrawOrder && !DrawsBefore(r, before);
    }
    // Once one record has not fitted, the rest follow it, so that the vertices stay in order.
    if (m_vertices.empty() && m_written + count <= m_room.size()) {
        DrawVertex* at = m_room.data() + m_written;
        m_written += count;
        return at;
    }
    // With room for 100 vertices and 98 written, a quad lands here as numbers 98 to 101. A
    // following item of two starts at 102, though two places in the room stay free.
    m_vertices.resize(m_vertices.size() + count);
    return m_vertices.data() + m_vertices.size() - count;
}

void DrawCollector::Add(const DrawItem& item, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices) {
    if (vertices.empty() || indices.empty()) return;
    // Read while at hand: the room the vertices go to is not read back.
    const bool atFullAlpha = std::none_of(vertices.begin(), vertices.end(), [](const DrawVertex& v) { return v.color.a < 1; });
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    std::copy(vertices.begin(), vertices.end(), Begin(item, count, atFullAlpha));
    Record& r = m_records.back();
    const uint32_t base = r.firstVertex;
    // Indices count from the item's own first vertex: with base 40, index 2 becomes 42. Those at
    // or past count are dropped, as they would reach another item's vertices, so indexCount is
    // measured afterwards.
    for (uint32_t i : indices)
        if (i < count) m_indices.push_back(base + i);
    r.indexCount = static_cast<uint32_t>(m_indices.size()) - r.firstIndex;
}

void DrawCollector::AddQuad(const DrawItem& item, std::span<const Vec3, 4> corners, std::span<const Vec2, 4> uvs, Color color) {
    DrawVertex* v = Begin(item, 4, !(color.a < 1));
    for (size_t k = 0; k < 4; ++k) v[k] = {corners[k], uvs[k], color};
    Record& r = m_records.back();
    // Nothing goes into m_indices for a quad; WriteIndicesOf makes its six indices from
    // firstVertex.
    r.indexCount = 6;
    r.quad = true;
    ++m_quads;
}

// The sequence differs for each record of a pass, so no two records tie and std::sort, which is
// not stable, still keeps the submission order of otherwise equal items.
bool DrawCollector::DrawsBefore(const Record& a, const Record& b) {
    if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
    if (a.item.sortingLayerValue != b.item.sortingLayerValue) return a.item.sortingLayerValue < b.item.sortingLayerValue;
    if (a.item.sortingOrder != b.item.sortingOrder) return a.item.sortingOrder < b.item.sortingOrder;
    if (a.item.distance != b.item.distance) return a.item.distance > b.item.distance;  // farther first
    return a.sequence < b.sequence;
}

bool DrawCollector::SameBatch(const Record& a, const Record& b) {
    const DrawItem& x = a.item;
    const DrawItem& y = b.item;
    if (x.material != y.material || x.texture != y.texture || x.clip != y.clip) return false;
    if (x.properties == y.properties) return true;
    // Separate blocks with equal contents still share a batch; an item with a block and one
    // without do not.
    return x.properties && y.properties && *x.properties == *y.properties;
}

// Materials A, A, B, A, all else equal, are numbered n, n, n+1, n+2: equal numbers prove a shared
// batch, different ones do not rule it out.
void DrawCollector::NumberBatch(const Record& before, Record& r) {
    r.batch = before.batch + (SameBatch(before, r) ? 0 : 1);
}

void DrawCollector::SortIntoDrawOrder() {
    if (m_inDrawOrder) return;
    std::sort(m_records.begin(), m_records.end(), DrawsBefore);
    // The numbers given while collecting describe the old neighbours. The record now in front
    // keeps its number, since only the steps between neighbours matter.
    for (size_t k = 1; k < m_records.size(); ++k) NumberBatch(m_records[k - 1], m_records[k]);
    m_inDrawOrder = true;
}

// Writes indexCount indices at out and returns the place after them, so that calls can be chained.
// A quad with firstVertex 8 gives 8, 9, 10 and 10, 11, 8, which needs its corners in order around
// the outline.
uint32_t* DrawCollector::WriteIndicesOf(const Record& r, uint32_t* out) const {
    if (!r.quad) return std::copy_n(m_indices.data() + r.firstIndex, r.indexCount, out);
    const uint32_t base = r.firstVertex;
    out[0] = base;
    out[1] = base + 1;
    out[2] = base + 2;
    out[3] = base + 2;
    out[4] = base + 3;
    out[5] = base;
    return out + 6;
}

// Call after Start, which drops the room, and before the first item, as m_written starts again
// from zero.
void DrawCollector::WriteVerticesInto(std::span<DrawVertex> room) {
    m_room = room;
    m_written = 0;
}

void DrawCollector::Start(const Camera& camera) {
    m_camera = &camera;
    m_eye = camera.transform().position();
    m_forward = camera.transform().forward();
    // The remembered queue and layer value last one pass, so changes made between passes are
    // picked up.
    m_queueMaterial = nullptr;
    m_layerKnown = false;
    m_records.clear();
    m_inDrawOrder = true;
    m_room = {};
    m_written = 0;
    m_vertices.clear();
    m_indices.clear();
    m_quads = 0;
}

// ---- Renderer ----

void Renderer::Bind(ClassBinder<Renderer>& c) {
    c.property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName)
        .property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::SetSortingLayerID)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder);
}

// Enabling again puts the renderer at the end of the list, so it is drawn after others that match
// it in every other sort key.
void Renderer::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->AddRenderer(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RemoveRenderer(*this);
}

// Reads the renderer's own fields to find these addresses, which is why CollectPass fetches the
// renderer itself some places earlier. An empty material list is fine, as a prefetch of a null
// address does not fault.
void Renderer::PrefetchDrawState() const {
    const char* object = reinterpret_cast<const char*>(&gameObject());
    for (size_t b = 0; b < sizeof(GameObject); b += 64) __builtin_prefetch(object + b);
    const char* pose = reinterpret_cast<const char*>(&transform());
    for (size_t b = 0; b < sizeof(Transform); b += 64) __builtin_prefetch(pose + b);
    __builtin_prefetch(m_materials.data());
}

// Clearing the ownership flag makes the next material() call copy the new material instead of
// handing out the shared one. m_ownsMaterial must keep one flag for each slot of m_materials.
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

// The first call replaces the shared material with a private copy, and later calls return that
// copy, so changes to it do not reach other renderers. The cost is batching: SameBatch compares
// material pointers.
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

// An unknown id falls back to layer 0.
void Renderer::SetSortingLayerID(int id) { m_sortingLayerID = SortingLayer::IsValid(id) ? id : 0; }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(m_sortingLayerID); }

void Renderer::SetSortingLayerName(std::string name) { m_sortingLayerID = SortingLayer::NameToID(name); }

// The item holds plain pointers to the material and to m_block, so both must stay in place until
// the pass is drawn. A missing or destroyed material leaves the pointer at its default, and Begin
// substitutes the default sprite material for null.
DrawItem Renderer::DefaultItem(const DrawCollector& out, size_t materialIndex) const {
    DrawItem item;
    if (materialIndex < m_materials.size() && m_materials[materialIndex] && !m_materials[materialIndex]->IsDestroyed())
        item.material = m_materials[materialIndex].get();
    // An empty block is passed as null so that the item can batch with those of renderers that set
    // no properties.
    item.properties = m_block.isEmpty() ? nullptr : &m_block;
    item.sortingLayerValue = out.SortingLayerValue(m_sortingLayerID);
    item.sortingOrder = m_sortingOrder;
    item.distance = out.DistanceOf(transform().position());
    return item;
}

}  // namespace engine
