/*
 * Keeps a process-wide table of shaders by name and turns their GLSL into GL programs when drawing
 * first asks. Register fills the table, and Find looks a name up after making sure the built-ins
 * are in it. A shader's declared property names come from scanning its source text, so HasProperty
 * answers without a GL device. program() does need one, and builds again whenever the device's
 * generation differs from the one it last built for. Data files carry only the name, which the
 * codec resolves through Find.
 */
#include "engine/render/shader.h"

#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/data/codec.h"
#include "engine/render/gpu.h"

namespace engine {

namespace {

// The #version directive has to open the source, so nothing may come before it in the string.
// Depth is multiplied by p.w because the GPU divides by w afterwards: a_depth 0.5 at w 10 writes z
// 5, which ends up as 0.5 again.
const char* kCommonVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_depth;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    vec4 p = u_mvp * vec4(a_position, 1.0);
    // Inside the view's depth range the depth is the item's place in the draw order; outside it
    // the vertex keeps its own, so that it is still cut off.
    if (abs(p.z) <= p.w) p.z = a_depth * p.w;
    gl_Position = p;
}
)";

// std::less<> lets find take a string_view without building a string first.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> table;
    return table;
}

// The names of the "_..." uniforms a GLSL source declares.
std::vector<std::string> DeclaredUniforms(const std::string& source) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = source.find("uniform ", pos)) != std::string::npos) {
        size_t end = source.find(';', pos);
        if (end == std::string::npos) break;
        // Walks back from the semicolon over spaces, then over name characters: "uniform float
        // _Hue;" gives "_Hue". Names such as u_mvp are passed over because they lack the leading
        // underscore.
        size_t nameEnd = end;
        while (nameEnd > pos && source[nameEnd - 1] == ' ') --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > pos && (std::isalnum(static_cast<unsigned char>(source[nameStart - 1])) || source[nameStart - 1] == '_'))
            --nameStart;
        std::string name = source.substr(nameStart, nameEnd - nameStart);
        if (name.starts_with("_")) out.push_back(name);
        pos = end;
    }
    return out;
}

}  // namespace

Shader::Shader(ShaderDefinition definition) : m_def(std::move(definition)) {
    SetName(m_def.name);
    m_declared = DeclaredUniforms(m_def.fragmentSource);
    for (auto& n : DeclaredUniforms(m_def.vertexSource)) m_declared.push_back(n);
}

Shader::~Shader() { gpu::DeleteProgram(m_program.program, m_generation); }

std::shared_ptr<Shader> Shader::Register(ShaderDefinition definition) {
    auto shader = std::make_shared<Shader>(std::move(definition));
    Table()[shader->name()] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    static std::once_flag builtins;
    // A built-in replaces a shader registered under its name before the first Find; one registered
    // after that replaces the built-in.
    std::call_once(builtins, RegisterBuiltinShaders);
    auto& table = Table();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    Log::Error("Unknown shader '" + std::string(name) + "'");
    return nullptr;
}

bool Shader::HasProperty(std::string_view name) const {
    if (m_def.defaults.Has(name)) return true;
    for (const auto& n : m_declared)
        if (n == name) return true;
    return false;
}

const Shader::Program* Shader::program() {
    gpu::Device* device = gpu::Device::Get();
    if (!device) return nullptr;
    if (m_generation == device->generation()) return m_program.program ? &m_program : nullptr;
    // Noted before the build, so a source that does not compile is tried once per device
    // generation and not on every draw.
    m_generation = device->generation();
    m_program = Program{};
    const std::string& vs = m_def.vertexSource.empty() ? std::string(kCommonVertex) : m_def.vertexSource;
    GLuint program = gpu::BuildProgram(m_def.name, vs.c_str(), m_def.fragmentSource.c_str());
    if (!program) return nullptr;
    m_program.program = program;
    m_program.mvp = glGetUniformLocation(program, "u_mvp");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // glUniform1i writes to the current program, so this one must be in use before the sampler
    // units are set.
    glUseProgram(program);
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uname(buffer, static_cast<size_t>(length));
        // u_mvp has its own field; only material properties go into the list.
        if (!uname.starts_with("_")) continue;
        Uniform u{uname, glGetUniformLocation(program, buffer), type, -1};
        if (type == GL_SAMPLER_2D) {
            // Samplers are numbered 0, 1, 2 in the order GL lists them, so whoever binds textures
            // must take the unit from here.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        m_program.uniforms.push_back(std::move(u));
    }
    return &m_program;
}

void FieldCodec<std::shared_ptr<Shader>>::Read(const Json& j, std::shared_ptr<Shader>& out, DataReader& r) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        r.Error("expected a shader name, found " + std::string(j.type_name()));
        // A value of the wrong type leaves the field as it was, while an unknown name below sets
        // it to null.
        return;
    }
    out = Shader::Find(j.get<std::string>());
    if (!out) r.Error("unknown shader '" + j.get<std::string>() + "'");
}

void FieldCodec<std::shared_ptr<Shader>>::Write(const std::shared_ptr<Shader>& v, Json& j, DataWriter&) {
    if (v) j = v->name();
    else j = nullptr;
}

}  // namespace engine
