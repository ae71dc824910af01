// Materials: a shader plus named float, colour/vector and texture properties; and per-renderer
// property blocks that override a material's values for one renderer without copying it.
//
// Blending follows the material: the floats "_BlendSrc" and "_BlendDst" (also read as "_SrcBlend"
// and "_DstBlend") hold blend-factor codes: 0 zero, 1 one, 2 dst colour, 3 src colour, 4 one minus
// dst colour, 5 src alpha, 6 one minus src colour, 7 dst alpha, 8 one minus dst alpha, 9 src alpha
// saturate, 10 one minus src alpha. Without them the shader's defaults apply.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math.h"

namespace engine {

class Shader;
class Texture;

// Named values of a material, a property block or a shader's defaults.
class PropertySheet {
public:
    enum class Kind { Float, Vector, Texture };
    struct Entry {
        std::string name;
        Kind kind = Kind::Float;
        Vec4 value;
        std::shared_ptr<Texture> texture;
        bool operator==(const Entry& o) const {
            return name == o.name && kind == o.kind && value == o.value && texture == o.texture;
        }
    };

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vec4 value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    const Entry* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    bool operator==(const PropertySheet& o) const { return m_entries == o.m_entries; }

private:
    Entry& Slot(std::string_view name);
    std::vector<Entry> m_entries;
};

inline Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Color ToColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { m_sheet.SetFloat(name, value); }
    void SetInt(std::string_view name, int value) { m_sheet.SetFloat(name, static_cast<float>(value)); }
    void SetColor(std::string_view name, Color value) { m_sheet.SetVector(name, ToVec4(value)); }
    void SetVector(std::string_view name, Vec4 value) { m_sheet.SetVector(name, value); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) { m_sheet.SetTexture(name, std::move(texture)); }
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool isEmpty() const { return m_sheet.empty(); }
    void Clear() { m_sheet.Clear(); }
    const PropertySheet& sheet() const { return m_sheet; }
    bool operator==(const MaterialPropertyBlock& o) const { return m_sheet == o.m_sheet; }

private:
    PropertySheet m_sheet;
};

class Material : public Asset {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same shader, properties and render queue (a renderer's own instance).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    void SetShader(std::shared_ptr<Shader> shader);

    // Getters fall back to the shader's default, then to 0 / transparent black / none.
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetColor(std::string_view name, Color value);
    void SetVector(std::string_view name, Vec4 value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // True when the shader declares the property or it was set on this material.
    bool HasProperty(std::string_view name) const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    // Draw order class: lower queues draw first (the shader's when not set, usually 3000).
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    int passCount() const { return 1; }
    // Immediate-mode drawing (GL::Begin/End, Graphics::DrawTexture without a material) uses this
    // material from now on. False when the pass does not exist.
    bool SetPass(int pass);

    const PropertySheet& properties() const { return m_properties; }

    // The process's default material of sprite renderers ("Sprites/Default"), shared by all.
    static const std::shared_ptr<Material>& DefaultSprite();

private:
    std::shared_ptr<Shader> m_shader;
    PropertySheet m_properties;
    int m_renderQueue = -1;
};

// The GL blend factors of a material as drawn (with a property block's overrides).
struct BlendFactors {
    GLenum src = GL_SRC_ALPHA;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFactors&) const = default;
};
// The GL factor for a blend code; codes outside 0..10 give `fallback`.
GLenum BlendFactorFromCode(int code, GLenum fallback);
BlendFactors ResolveBlend(const Material& material, const MaterialPropertyBlock* block);

}  // namespace engine
