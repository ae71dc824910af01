/*
 * Stores named values for materials and property blocks and works out which value applies when a
 * name is set in more than one place. The setters all go through one slot per name in a
 * PropertySheet, so setting a name again replaces its value and kind. Material getters look in the
 * material's own sheet first, then in the shader's defaults, and end at zero or null; property
 * block getters look only in their own sheet. ResolveBlend reads the same sheets directly, with a
 * block's overrides included, to pick the GL blend factors.
 */
#include "engine/render/material.h"

#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

// ---- PropertySheet ----

const PropertySheet::Entry* PropertySheet::Find(std::string_view name) const {
    for (const Entry& e : m_entries)
        if (e.name == name) return &e;
    return nullptr;
}

// The reference points into the vector, so it holds only until the next new name is added; the
// setters use it at once. New entries go at the end, and comparing two sheets compares entries in
// that order.
PropertySheet::Entry& PropertySheet::Slot(std::string_view name) {
    for (Entry& e : m_entries)
        if (e.name == name) return e;
    m_entries.push_back(Entry{std::string(name), Kind::Float, {}, nullptr});
    return m_entries.back();
}

void PropertySheet::SetFloat(std::string_view name, float value) {
    Entry& e = Slot(name);
    e.kind = Kind::Float;
    // Clearing the unused components and the texture leaves nothing of an earlier vector or
    // texture under this name, which would otherwise make equal floats compare as different.
    e.value = {value, 0, 0, 0};
    e.texture.reset();
}

void PropertySheet::SetVector(std::string_view name, Vec4 value) {
    Entry& e = Slot(name);
    e.kind = Kind::Vector;
    e.value = value;
    e.texture.reset();
}

void PropertySheet::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Entry& e = Slot(name);
    e.kind = Kind::Texture;
    e.value = {};
    e.texture = std::move(texture);
}

namespace {

// A vector read as a float gives its x, and a float read as a vector gives (value, 0, 0, 0). A
// texture entry reads as zero.
float FloatOf(const PropertySheet::Entry* e) { return e && e->kind != PropertySheet::Kind::Texture ? e->value.x : 0; }
Vec4 VectorOf(const PropertySheet::Entry* e) { return e && e->kind != PropertySheet::Kind::Texture ? e->value : Vec4{}; }

// An entry of the material's own ends the search whatever it holds: a texture set to null hides
// the shader's default texture.
const PropertySheet::Entry* Lookup(const PropertySheet& own, const Shader* shader, std::string_view name) {
    if (auto* e = own.Find(name)) return e;
    return shader ? shader->defaults().Find(name) : nullptr;
}

}  // namespace

// ---- MaterialPropertyBlock ----

float MaterialPropertyBlock::GetFloat(std::string_view name) const { return FloatOf(m_sheet.Find(name)); }
Color MaterialPropertyBlock::GetColor(std::string_view name) const { return ToColor(VectorOf(m_sheet.Find(name))); }
Vec4 MaterialPropertyBlock::GetVector(std::string_view name) const { return VectorOf(m_sheet.Find(name)); }
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(std::string_view name) const {
    auto* e = m_sheet.Find(name);
    return e ? e->texture : nullptr;
}

// ---- Material ----

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {
    if (m_shader) SetName(m_shader->name());
}

// The Asset base starts fresh instead of being copied, so only the name is carried over by hand.
// Textures and the shader are shared with the source, while the property list is separate.
Material::Material(const Material& other)
    : Asset(), m_shader(other.m_shader), m_properties(other.m_properties), m_renderQueue(other.m_renderQueue) {
    SetName(other.name());
}

// Values set on the material stay and go on overriding the new shader's defaults; the name stays
// too.
void Material::SetShader(std::shared_ptr<Shader> shader) { m_shader = std::move(shader); }

float Material::GetFloat(std::string_view name) const { return FloatOf(Lookup(m_properties, m_shader.get(), name)); }
Color Material::GetColor(std::string_view name) const { return ToColor(VectorOf(Lookup(m_properties, m_shader.get(), name))); }
Vec4 Material::GetVector(std::string_view name) const { return VectorOf(Lookup(m_properties, m_shader.get(), name)); }
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto* e = Lookup(m_properties, m_shader.get(), name);
    return e ? e->texture : nullptr;
}

void Material::SetFloat(std::string_view name, float value) { m_properties.SetFloat(name, value); }
void Material::SetColor(std::string_view name, Color value) { m_properties.SetVector(name, ToVec4(value)); }
void Material::SetVector(std::string_view name, Vec4 value) { m_properties.SetVector(name, value); }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    m_properties.SetTexture(name, std::move(texture));
}

bool Material::HasProperty(std::string_view name) const {
    return m_properties.Has(name) || (m_shader && m_shader->HasProperty(name));
}

// Any negative queue counts as not set, so SetRenderQueue(-1) goes back to the shader's queue.
int Material::renderQueue() const {
    if (m_renderQueue >= 0) return m_renderQueue;
    return m_shader ? m_shader->renderQueue() : 3000;
}

bool Material::SetPass(int pass) {
    if (pass != 0) return false;
    RenderSystem* rs = RenderSystem::Current();
    // Without a render system there is nothing to draw with, yet pass 0 still counts as existing.
    if (!rs) return true;
    std::shared_ptr<Material> self;
    try {
        self = std::static_pointer_cast<Material>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        // The copy is a snapshot: later changes to this material do not reach the immediate-mode
        // drawing.
        self = std::make_shared<Material>(*this);  // a material not held by a shared pointer
    }
    rs->graphics().passMaterial = std::move(self);
    return true;
}

const std::shared_ptr<Material>& Material::DefaultSprite() {
    // Built on the first call, when the shader is looked up, and kept until the process ends.
    // Changing a property here changes it for every user of the material.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        m->SetName("Sprites-Default");
        return m;
    }();
    return material;
}

// ---- blending ----

GLenum BlendFactorFromCode(int code, GLenum fallback) {
    switch (code) {
        case 0: return GL_ZERO;
        case 1: return GL_ONE;
        case 2: return GL_DST_COLOR;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_DST_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_COLOR;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_SRC_ALPHA_SATURATE;
        case 10: return GL_ONE_MINUS_SRC_ALPHA;
        default: return fallback;
    }
}

namespace {

// The first of the names that the block, the material or the shader sets.
const PropertySheet::Entry* FindBlendEntry(const Material& m, const MaterialPropertyBlock* block,
                                           std::string_view a, std::string_view b) {
    // The name goes before the holder: the block's then the material's `a`, then the block's and
    // the material's `b`. Shader defaults wait for a second loop, so a default under `a` cannot
    // hide a value set under `b`.
    for (std::string_view name : {a, b}) {
        if (block)
            if (auto* e = block->sheet().Find(name)) return e;
        if (auto* e = m.properties().Find(name)) return e;
    }
    for (std::string_view name : {a, b})
        if (m.shader())
            if (auto* e = m.shader()->defaults().Find(name)) return e;
    return nullptr;
}

}  // namespace

BlendFactors ResolveBlend(const Material& material, const MaterialPropertyBlock* block) {
    BlendFactors f;
    // Rounding guards against floats just below a code: 4.9999 gives 5, where a plain cast gives
    // 4. A missing entry or unknown code keeps the standard alpha factor, so "_BlendDst" = 1
    // alone, with no shader defaults, gives GL_SRC_ALPHA and GL_ONE.
    if (auto* e = FindBlendEntry(material, block, "_BlendSrc", "_SrcBlend"))
        f.src = BlendFactorFromCode(static_cast<int>(std::lround(e->value.x)), f.src);
    if (auto* e = FindBlendEntry(material, block, "_BlendDst", "_DstBlend"))
        f.dst = BlendFactorFromCode(static_cast<int>(std::lround(e->value.x)), f.dst);
    return f;
}

}  // namespace engine
