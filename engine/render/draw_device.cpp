/*
 * Streams vertices, depths and indices into GL buffers and issues draw calls with a material's
 * state applied. A caller binds a target, hands over vertices by UploadVertices or by
 * BeginVertices and EndVertices, then calls DrawIndexed as often as needed; Draw does both steps
 * for a single index list. Both vertex paths end in UseVertices, which points the attributes at
 * the new data and records its count. The vertex array object, the stream buffers and the GL
 * depth, blend and scissor state are shared by all draws, so each draw sets the state it depends
 * on.
 */
#include "engine/render/draw_device.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// The common vertex stage's per-vertex depth ("a_depth").
constexpr GLuint kDepthAttribute = 3;

// The first storage of a streaming buffer; it doubles as needed.
constexpr size_t kStreamStart = 256 * 1024;

// Points the vertex attributes at vertices that start `offset` bytes into the bound buffer.
void PointAttributes(size_t offset) {
    const GLsizei stride = sizeof(DrawVertex);
    // With a buffer bound, GL takes the pointer argument as a byte offset into that buffer, hence
    // the cast of a number.
    auto at = [offset](size_t field) { return reinterpret_cast<void*>(offset + field); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(DrawVertex, color)));
}

}  // namespace

void* DrawDevice::StreamBuffer::Map(size_t bytes, size_t align, size_t& offset) {
    // Rounds the end of the used part up to a multiple of `align`: 10 bytes used with an align of
    // 4 gives 13 / 4 * 4 = 12. Division, unlike a bit mask, also works for a vertex size that is
    // no power of two.
    offset = (m_used + align - 1) / align * align;
    // Fresh storage is taken when the rest is too short, and it grows only if the request exceeds
    // the whole capacity. With 250000 of 262144 bytes used, a request for 20000 gets new storage
    // of the same size; one for 300000 doubles it to 524288. Either way writing restarts at 0, and
    // draws already queued keep the old storage.
    if (offset + bytes > m_capacity) {
        while (m_capacity < bytes) m_capacity = std::max(kStreamStart, m_capacity * 2);
        glBufferData(m_target, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Nothing queued reads the range written now, so the driver need not wait.
    void* to = glMapBufferRange(m_target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    m_mapped = to != nullptr;
    return to;
}

// Also runs after a failed Map, when there is nothing to unmap. Only the bytes written count as
// used, so room that was asked for and not filled goes to the next write.
void DrawDevice::StreamBuffer::Unmap(size_t offset, size_t written) {
    if (m_mapped) glUnmapBuffer(m_target);
    m_mapped = false;
    m_used = offset + written;
}

size_t DrawDevice::StreamBuffer::Write(const void* data, size_t bytes, size_t align) {
    size_t offset = 0;
    // If the driver cannot map, the offset Map chose is still valid and its storage is allocated,
    // so a plain upload to the same place does the job.
    if (void* to = Map(bytes, align, offset)) std::memcpy(to, data, bytes);
    else glBufferSubData(m_target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    Unmap(offset, bytes);
    return offset;
}

size_t DrawDevice::StreamBuffer::Join(size_t offset, size_t bytes, std::span<const std::byte> more) {
    const size_t total = bytes + more.size();
    m_capacity = std::max({kStreamStart, m_capacity, total});
    GLuint joined = 0;
    // The written part is copied from buffer to buffer by GL, so it need not be read back. The
    // copy targets are used for this, which keeps the vertex array's own bindings out of it until
    // the new name is bound at the end.
    glGenBuffers(1, &joined);
    glBindBuffer(GL_COPY_WRITE_BUFFER, joined);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), 0,
                        static_cast<GLsizeiptr>(bytes));
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(bytes), static_cast<GLsizeiptr>(more.size()), more.data());
    glDeleteBuffers(1, &name);  // its storage stays with the draws queued on it
    name = joined;
    glBindBuffer(m_target, name);
    // The joined data starts at 0 in the new storage, and later writes go on after it. Attribute
    // pointers still refer to the old buffer, so the caller must set them again, as EndVertices
    // does through UseVertices.
    m_used = total;
    return 0;
}

DrawDevice::DrawDevice(gpu::Device& device) : m_device(device), m_generation(device.generation()) {
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vertices.name);
    glGenBuffers(1, &m_indices.name);
    glGenBuffers(1, &m_depths.name);
    // The vertex array must be bound before the index buffer and the attributes, because it is
    // what records the index binding, the enabled arrays and their pointers.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.name);
    for (GLuint attribute : {0u, 1u, 2u}) glEnableVertexAttribArray(attribute);
    PointAttributes(0);
    // The value GL supplies for every vertex while the depth array is disabled, so vertices
    // without depths lie at 0.
    glVertexAttrib1f(kDepthAttribute, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // one item's own triangles, at one depth, still lay over each other in order
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Asked once: a GL query can hold the caller until the driver has caught up.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    m_screenHasDepth = depthBits > 0;
}

DrawDevice::~DrawDevice() {
    // Once the device is closed, replaced or exiting, its context has taken these names with it or
    // must no longer be called.
    if (!gpu::Device::IsLive(m_generation)) return;
    if (m_frameFence) glDeleteSync(m_frameFence);
    glDeleteBuffers(1, &m_vertices.name);
    glDeleteBuffers(1, &m_indices.name);
    glDeleteBuffers(1, &m_depths.name);
    glDeleteVertexArrays(1, &m_vao);
}

void DrawDevice::EndFrame() {
    // The fence made at the end of frame 1 is waited for at the end of frame 2, so the CPU runs at
    // most one frame ahead. The first frame has nothing to wait for and is only flushed.
    GLsync previous = m_frameFence;
    m_frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!previous) {
        glFlush();
        return;
    }
    // The flush sends this frame on to be drawn while the wait holds for the one before it.
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    while (glClientWaitSync(previous, flags, 1'000'000'000) == GL_TIMEOUT_EXPIRED) flags = 0;
    glDeleteSync(previous);
}

void DrawDevice::BindTarget(RenderTexture* target) {
    if (target) {
        GLuint fbo = target->Framebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        m_targetWidth = target->width();
        m_targetHeight = target->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The screen's size is asked for at each bind, so a resized window gets a matching
        // viewport.
        m_device.DrawableSize(m_targetWidth, m_targetHeight);
    }
    glViewport(0, 0, m_targetWidth, m_targetHeight);
    m_targetHasDepth = !target && m_screenHasDepth;  // render textures are made without one
}

void DrawDevice::Clear(bool color, bool depth, Color value) {
    GLbitfield bits = 0;
    if (color) {
        glClearColor(value.r, value.g, value.b, value.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) bits |= GL_DEPTH_BUFFER_BIT;
    if (bits) {
        // glClear obeys the scissor box and the write masks. A scissor or a depth mask left by the
        // last draw would otherwise leave part of the target, or all of its depth, uncleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClear(bits);
    }
}

void DrawDevice::SetDepth(DepthUse use) {
    if (use == DepthUse::None) {
        // Switching the test off also stops depth writes, so the depth mask need not be touched.
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(use == DepthUse::TestAndWrite ? GL_TRUE : GL_FALSE);
}

void DrawDevice::SetBlend(BlendFactors blend) {
    // One and zero simply replace the target's colour, which is what drawing with blending off
    // does.
    if (blend.src == GL_ONE && blend.dst == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(blend.src, blend.dst, blend.src, blend.dst);
}

namespace {

// Looks in the draw's property block, then the material, then the shader's defaults; the first
// entry found wins. The material and its shader must not be null.
const PropertySheet::Entry* FindValue(const DrawCall& call, const std::string& name) {
    if (call.properties)
        if (auto* e = call.properties->sheet().Find(name)) return e;
    if (auto* e = call.material->properties().Find(name)) return e;
    return call.material->shader()->defaults().Find(name);
}

// A live texture in the property block comes first, then, for "_MainTex", the draw's own texture,
// which therefore beats the material's. Destroyed textures are passed over, and white ends the
// search, so the result can be sampled and leaves a tint unchanged.
Texture* TextureFor(const DrawCall& call, const std::string& name) {
    if (call.properties)
        if (auto* e = call.properties->sheet().Find(name); e && e->texture && !e->texture->IsDestroyed())
            return e->texture.get();
    if (name == "_MainTex" && call.mainTexture && !call.mainTexture->IsDestroyed()) return call.mainTexture;
    if (auto* e = FindValue(call, name); e && e->texture && !e->texture->IsDestroyed()) return e->texture.get();
    return Texture2D::whiteTexture().get();
}

}  // namespace

bool DrawDevice::ApplyMaterial(const DrawCall& call) {
    if (!call.material || !call.material->shader()) return false;
    const Shader::Program* program = call.material->shader()->program();
    if (!program) return false;
    // Texture names first: making one may bind it to unit 0.
    GLuint units[16] = {};
    for (const Shader::Uniform& u : program->uniforms)
        if (u.unit >= 0 && u.unit < 16) units[u.unit] = TextureFor(call, u.name)->NativeTexture();
    glUseProgram(program->program);
    glUniformMatrix4fv(program->mvp, 1, GL_FALSE, call.mvp.Data());
    for (const Shader::Uniform& u : program->uniforms) {
        if (u.unit >= 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glBindTexture(GL_TEXTURE_2D, u.unit < 16 ? units[u.unit] : 0);
            continue;
        }
        const PropertySheet::Entry* e = FindValue(call, u.name);
        // GL keeps a program's uniforms from one draw to the next, so a uniform without any entry
        // is set to zero; skipping it would show the value of an earlier draw.
        Vec4 v = e ? e->value : Vec4{};
        if (u.type == GL_FLOAT) glUniform1f(u.location, v.x);
        else if (u.type == GL_FLOAT_VEC4) glUniform4f(u.location, v.x, v.y, v.z, v.w);
        else if (u.type == GL_FLOAT_VEC2) glUniform2f(u.location, v.x, v.y);
        else if (u.type == GL_FLOAT_VEC3) glUniform3f(u.location, v.x, v.y, v.z);
    }
    glActiveTexture(GL_TEXTURE0);
    if (call.blend) SetBlend(ResolveBlend(*call.material, call.properties));
    else glDisable(GL_BLEND);
    SetDepth(call.depth);
    return true;
}

bool DrawDevice::CoversAtFullAlpha(const DrawCall& call) {
    const Shader* shader = call.material ? call.material->shader().get() : nullptr;
    if (!shader || !shader->opaqueWhenSolid()) return false;
    const BlendFactors blend = ResolveBlend(*call.material, call.properties);
    // With source alpha 1 the target's factor, one minus alpha, becomes 0 and the source's is 1 in
    // both forms, so nothing behind shows through.
    const bool laysOver = blend.dst == GL_ONE_MINUS_SRC_ALPHA && (blend.src == GL_SRC_ALPHA || blend.src == GL_ONE);
    const bool replaces = blend.src == GL_ONE && blend.dst == GL_ZERO;
    if (!laysOver && !replaces) return false;
    const PropertySheet::Entry* color = FindValue(call, "_Color");
    // A shader without a "_Color" entry passes this test, as there is no tint to make the draw
    // transparent.
    if (color && color->value.w < 1) return false;
    return TextureFor(call, "_MainTex")->isOpaque();
}

bool DrawDevice::Draw(const DrawCall& call, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices) {
    if (vertices.empty() || indices.empty()) return true;
    UploadVertices(vertices);
    return DrawIndexed(call, indices);
}

bool DrawDevice::WritingInPlace() const {
    if (!m_vertices.mapped()) return false;
    Log::Error("Nothing is drawn while a camera pass collects its vertices");
    return true;
}

void DrawDevice::UploadVertices(std::span<const DrawVertex> vertices, std::span<const float> depths) {
    if (WritingInPlace()) return;
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.name);
    if (vertices.empty()) return;
    UseVertices(m_vertices.Write(vertices.data(), vertices.size_bytes(), sizeof(DrawVertex)), vertices.size(), depths);
}

std::span<DrawVertex> DrawDevice::BeginVertices(size_t count) {
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.name);
    if (count == 0 || WritingInPlace()) return {};
    // The bytes are aligned to whole vertices, and m_mappedOffset remembers where they start for
    // EndVertices. An empty span leaves the stream unmapped, which tells EndVertices to upload
    // everything from `more`.
    void* to = m_vertices.Map(count * sizeof(DrawVertex), sizeof(DrawVertex), m_mappedOffset);
    return to ? std::span<DrawVertex>(static_cast<DrawVertex*>(to), count) : std::span<DrawVertex>{};
}

void DrawDevice::EndVertices(size_t written, std::span<const DrawVertex> more, std::span<const float> depths) {
    if (!m_vertices.mapped()) return UploadVertices(more, depths);  // all of them found no room
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.name);
    const size_t bytes = written * sizeof(DrawVertex);
    m_vertices.Unmap(m_mappedOffset, bytes);
    // Indices count from one starting point, so both parts must lie side by side: 100 vertices
    // written in place and 20 in `more` are joined into 120 at offset 0. If none were written in
    // place, `more` is a plain write and no copy is needed.
    size_t offset = m_mappedOffset;
    if (!more.empty()) offset = written ? m_vertices.Join(offset, bytes, std::as_bytes(more))
                                        : m_vertices.Write(more.data(), more.size_bytes(), sizeof(DrawVertex));
    UseVertices(offset, written + more.size(), depths);
}

void DrawDevice::UseVertices(size_t offset, size_t count, std::span<const float> depths) {
    PointAttributes(offset);
    m_uploadedVertices = count;
    // Any count other than one depth per vertex, an empty list included, turns the depth array off
    // and so selects the constant depth.
    if (depths.size() != count) {
        glDisableVertexAttribArray(kDepthAttribute);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_depths.name);
    size_t at = m_depths.Write(depths.data(), depths.size_bytes(), sizeof(float));
    glVertexAttribPointer(kDepthAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(float), reinterpret_cast<void*>(at));
    glEnableVertexAttribArray(kDepthAttribute);
    // glVertexAttribPointer has captured the depth buffer by now, so the shared binding goes back
    // to the vertex stream, where the next Map or Write expects it.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.name);
}

bool DrawDevice::DrawIndexed(const DrawCall& call, std::span<const uint32_t> indices) {
    if (indices.empty()) return true;
    if (WritingInPlace() || !ApplyMaterial(call)) return false;
    if (call.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(call.scissor->x, call.scissor->y, std::max(0, call.scissor->width), std::max(0, call.scissor->height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // The index buffer binding belongs to the vertex array, so this comes before the write, which
    // goes to whatever buffer is bound. The offset returned is in bytes, as glDrawElements takes
    // it.
    glBindVertexArray(m_vao);
    size_t offset = m_indices.Write(indices.data(), indices.size_bytes(), sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
    m_stats.drawCalls++;
    m_stats.currentFrameDrawCalls++;
    // Counts the whole upload for each index list: 100 vertices drawn through three lists add 300.
    m_stats.vertices += m_uploadedVertices;
    return true;
}

bool DrawDevice::ReadPixels(PixelRect rect, Color32* out) {
    if (rect.width <= 0 || rect.height <= 0) return false;
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
