// The built-in shaders' GLSL and defaults (see shader.h for what each does).
#include "engine/render/shader.h"

namespace engine {

namespace {

// Goes in front of every fragment body, so bodies must not declare these names again. The inputs
// match the common vertex stage's outputs by name.
const char* kHeader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
)";

std::string Fragment(const char* body) { return std::string(kHeader) + body; }

// White _Color leaves the picture unchanged until a material tints it. The blend codes are kept as
// floats beside the other properties.
PropertySheet Defaults(int src, int dst, std::initializer_list<std::pair<const char*, float>> floats = {},
                       std::initializer_list<std::pair<const char*, Vec4>> vectors = {}) {
    PropertySheet s;
    s.SetVector("_Color", {1, 1, 1, 1});
    s.SetFloat("_BlendSrc", static_cast<float>(src));
    s.SetFloat("_BlendDst", static_cast<float>(dst));
    for (auto& [name, v] : floats) s.SetFloat(name, v);
    for (auto& [name, v] : vectors) s.SetVector(name, v);
    return s;
}

const char* kSprite = R"(
void main() {
    o_color = texture(_MainTex, v_uv) * v_color * _Color;
}
)";

// A _Brightness of 0 changes nothing, 0.5 multiplies colour by 1.5 and -1 gives black; alpha is
// left alone.
const char* kTintBrightness = R"(
uniform float _Brightness;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    c.rgb *= 1.0 + _Brightness;
    o_color = c;
}
)";

// Clipping works on world xy, not on texture coordinates. With _ClipRect (2, 1, 4, 3) as corners,
// lo is (2, 1) and size (2, 2), so world point (3, 2) reads the mask at (0.5, 0.5). Read as origin
// and size, the same values give size (4, 3) and mask u 0.25. A rectangle without area skips the
// mask, which also avoids dividing by zero.
const char* kClip = R"(
uniform vec4 _MaskClip;
uniform vec4 _ClipRect;
uniform vec4 _ClipRect2;
uniform float _RectIsOriginSize;
uniform sampler2D _MaskTex;
bool Outside(vec4 corners, vec2 p) {
    vec2 lo = min(corners.xy, corners.zw);
    vec2 hi = max(corners.xy, corners.zw);
    return p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y;
}
void main() {
    if (Outside(_MaskClip, v_world.xy) || Outside(_ClipRect2, v_world.xy)) discard;
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    vec2 lo = _RectIsOriginSize > 0.5 ? _ClipRect.xy : min(_ClipRect.xy, _ClipRect.zw);
    vec2 size = _RectIsOriginSize > 0.5 ? _ClipRect.zw : abs(_ClipRect.zw - _ClipRect.xy);
    if (size.x > 0.0 && size.y > 0.0) c.a *= texture(_MaskTex, (v_world.xy - lo) / size).a;
    o_color = c;
}
)";

// Hue runs from 0 to 1 for a full turn, so red (hue 0) with _Hue 120 becomes 0.333, which is
// green. fract wraps negative turns too: -90 degrees on red gives 0.75. The tiny e keeps greys and
// black, where d or q.x is 0, from dividing by zero. Saturation is clamped but value is not.
const char* kHsv = R"(
uniform float _Hue;
uniform float _Saturation;
uniform float _Value;
vec3 ToHsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}
vec3 ToRgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    vec3 hsv = ToHsv(c.rgb);
    hsv.x = fract(hsv.x + _Hue / 360.0);
    hsv.y = clamp(hsv.y * _Saturation, 0.0, 1.0);
    hsv.z = hsv.z * _Value;
    o_color = vec4(ToRgb(hsv), c.a);
}
)";

// The mask is read at the picture's own uv. Alpha 0.8 with _Alpha 0.5 and a full mask gives 0.4,
// which a _Cutoff of 0.5 discards. The test is strict, so a cutoff of 0 drops nothing.
const char* kPaint = R"(
uniform float _Alpha;
uniform float _Cutoff;
uniform sampler2D _MaskTex;
void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color;
    c.rgb *= _Color.rgb;
    c.a *= _Alpha * texture(_MaskTex, v_uv).a;
    if (c.a < _Cutoff) discard;
    o_color = c;
}
)";

const char* kScribble = R"(
uniform float _Alpha;
uniform float _Cutoff;
uniform float _ShowPainted;
uniform sampler2D _SourceTex;
uniform sampler2D _RenderTex;
uniform sampler2D _MaskTex;
void main() {
    vec4 src = texture(_SourceTex, v_uv);
    vec4 painted = texture(_RenderTex, v_uv);
    // The source seen where the render texture holds paint, laid over the render texture's own
    // colour when that is to show (_ShowPainted 1); else the source's transparent pixels stay
    // transparent.
    float ownA = clamp(_ShowPainted, 0.0, 1.0) * (1.0 - src.a);
    float a = src.a + ownA;
    vec3 rgb = a > 0.0 ? (src.rgb * src.a + painted.rgb * ownA) / a : src.rgb;
    vec4 base = vec4(rgb, a) * v_color;
    base.rgb *= _Color.rgb;
    base.a *= painted.a * _Alpha * texture(_MaskTex, v_uv).a;
    if (base.a < _Cutoff) discard;
    o_color = base;
}
)";

// The body still multiplies by the colours; it copies exactly only while vertex colour and _Color
// are white.
const char* kBlit = R"(
void main() {
    o_color = texture(_MainTex, v_uv) * v_color * _Color;
}
)";

}  // namespace

// Runs inside the call_once of Shader::Find, so calling Find from here would wait on itself. The
// trailing true sets opaqueWhenSolid, given only to shaders whose alpha is purely the picture's
// times the colours'.
void RegisterBuiltinShaders() {
    // Wide enough that no ordinary world point lies outside, so an unset clip rectangle cuts
    // nothing.
    const Vec4 kOpen{-1e9f, -1e9f, 1e9f, 1e9f};
    Shader::Register({"Sprites/Default", "", Fragment(kSprite), Defaults(5, 10), 3000, true});
    Shader::Register({"UI/Default", "", Fragment(kSprite), Defaults(5, 10), 3000, true});
    Shader::Register({"Sprites/Premultiplied", "", Fragment(kSprite), Defaults(1, 10), 3000, true});
    Shader::Register({"Sprites/TintBrightness", "", Fragment(kTintBrightness), Defaults(5, 10, {{"_Brightness", 0}}), 3000, true});
    // The zero _ClipRect has no area, so the mask is not applied until a material sets one.
    Shader::Register({"Sprites/Clip", "", Fragment(kClip),
                      Defaults(5, 10, {{"_RectIsOriginSize", 0}},
                               {{"_MaskClip", kOpen}, {"_ClipRect2", kOpen}, {"_ClipRect", {0, 0, 0, 0}}}),
                      3000});
    Shader::Register({"Sprites/HSV", "", Fragment(kHsv), Defaults(5, 10, {{"_Hue", 0}, {"_Saturation", 1}, {"_Value", 1}}), 3000});
    Shader::Register({"Paint/Paint", "", Fragment(kPaint), Defaults(5, 10, {{"_Alpha", 1}, {"_Cutoff", 0}}), 3000});
    Shader::Register({"Paint/Scribble", "", Fragment(kScribble),
                      Defaults(5, 10, {{"_Alpha", 1}, {"_Cutoff", 0}, {"_ShowPainted", 0}}), 3000});
    // Only the blend differs from Sprites/Default: a destination factor of 1 keeps what is already
    // there and adds to it.
    Shader::Register({"Particles/Additive", "", Fragment(kSprite), Defaults(5, 1), 3000});
    Shader::Register({"Hidden/Blit", "", Fragment(kBlit), Defaults(1, 0), 3000});
}

}  // namespace engine
