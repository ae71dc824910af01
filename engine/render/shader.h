// Shaders by name: the built-in GLSL ES 3.00 programs that materials use. Data files name them
// ("shader": "Sprites/Default"); Shader::Find gives the process's one instance of each.
//
// Built-in shaders (every one reads "_MainTex", "_Color" and the blend codes of material.h):
//   Sprites/Default        texture x vertex colour x _Color, straight alpha (blend 5, 10)
//   Sprites/Premultiplied  the same for premultiplied pictures (blend 1, 10)
//   Sprites/TintBrightness texture x vertex colour x _Color, colour x (1 + _Brightness)
//   Sprites/Clip           discards outside "_MaskClip" and "_ClipRect2" (world corners x0, y0,
//                          x1, y1); "_MaskTex" alpha laid over "_ClipRect" (corners, or origin and
//                          size when "_RectIsOriginSize" is 1)
//   Sprites/HSV            hue turned by "_Hue" degrees, saturation x "_Saturation", value x "_Value"
//   Paint/Paint            canvas and pen: texture x vertex colour, colour x _Color.rgb, alpha x
//                          "_Alpha" x "_MaskTex" alpha; discards alpha below "_Cutoff"
//   Paint/Scribble         canvas that reveals "_SourceTex" where "_RenderTex" holds alpha; the
//                          source's transparent pixels stay transparent, unless "_ShowPainted" is 1:
//                          then the render texture's own colour shows there (a canvas over a blank
//                          source shows what was stamped into it)
//   Particles/Additive     texture x vertex colour x _Color, added (blend 5, 1)
//   UI/Default             as Sprites/Default
//   Hidden/Blit            plain copy (blend 1, 0)
// The alpha of "_Color" is not applied by the paint shaders: a canvas colour's alpha is its reset
// coverage, and its opacity is "_Alpha".
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/codec_fwd.h"
#include "engine/render/material.h"

namespace engine {

struct ShaderDefinition {
    std::string name;
    std::string vertexSource;    // empty: the common vertex stage
    std::string fragmentSource;  // GLSL ES 3.00
    PropertySheet defaults;      // values for properties a material does not set
    int renderQueue = 3000;
    // Discards nothing and gives the picture's alpha times the colours' alpha: a picture without
    // transparent pixels drawn at full alpha hides what lies behind it.
    bool opaqueWhenSolid = false;
};

class Shader : public Asset {
public:
    // The shader of that name; nothing (and an error logged) when there is none.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Adds a shader to the process's table (replacing one of the same name).
    static std::shared_ptr<Shader> Register(ShaderDefinition definition);

    const PropertySheet& defaults() const { return m_def.defaults; }
    int renderQueue() const { return m_def.renderQueue; }
    bool opaqueWhenSolid() const { return m_def.opaqueWhenSolid; }
    // Drawn with the common vertex stage (which can place each item in depth by its draw order).
    bool usesCommonVertex() const { return m_def.vertexSource.empty(); }
    // Declared properties: the shader's defaults and its uniforms named "_...".
    bool HasProperty(std::string_view name) const;

    struct Uniform {
        std::string name;
        GLint location = -1;
        GLenum type = 0;
        int unit = -1;  // samplers
    };
    struct Program {
        GLuint program = 0;
        GLint mvp = -1;
        std::vector<Uniform> uniforms;
    };
    // The program on the open GL device, built on first use; nothing when it does not build.
    const Program* program();

    explicit Shader(ShaderDefinition definition);
    ~Shader() override;

private:
    ShaderDefinition m_def;
    std::vector<std::string> m_declared;
    Program m_program;
    uint32_t m_generation = 0;
    bool m_failed = false;
};

// Shader fields of data files hold the shader's name ("Paint/Scribble"). Include this header where
// a component with a shader field is bound, so that this reader is the one used.
template <>
struct FieldCodec<std::shared_ptr<Shader>> {
    static void Read(const Json& j, std::shared_ptr<Shader>& out, DataReader& r);
    static void Write(const std::shared_ptr<Shader>& v, Json& j, DataWriter&);
};

void RegisterBuiltinShaders();

}  // namespace engine
