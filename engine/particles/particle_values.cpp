/*
 * Holds the arithmetic behind particle settings and their JSON forms. Ranges do not draw for
 * themselves: the caller passes a fraction `t`, for which ParticleRandom::Value gives a suitable
 * number, and Evaluate turns it into a value or colour. Gradients and curves share one key search
 * that needs no sorted input. The codecs choose between constant and range by the form of the
 * JSON, and a failed read leaves the target as it was.
 */
#include "engine/particles/particle_values.h"

#include "engine/data/codec.h"

namespace engine {

// ---- random ----

void ParticleRandom::Seed(uint64_t seed) {
    // The two discarded steps mix the seed into the state, so the same seed restarts the same
    // sequence. Changing their order or number changes each sequence that follows.
    m_state = 0;
    NextU32();
    m_state += seed;
    NextU32();
}

uint32_t ParticleRandom::NextU32() {
    // The result is made from the state before the step; the multiplication wraps modulo 2^64 by
    // design.
    uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state, 0 to 31. The mask matters when `rot` is
    // 0: it turns a shift by 32, which is undefined, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216. Scaling
// all 32 bits could round up to 1.
float ParticleRandom::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

// ---- values ----

ParticleValue ParticleValue::Between(float a, float b) {
    // The ends are kept in the order given, not sorted: Between(2, 0.5) gives 2 at `t` = 0.
    // `constant` becomes `a`, which counts when two values are compared.
    ParticleValue v(a);
    v.mode = ParticleValueMode::RandomBetweenTwoConstants;
    v.constantMin = a;
    v.constantMax = b;
    return v;
}

float ParticleValue::Evaluate(float t) const {
    if (mode == ParticleValueMode::Constant) return constant;
    // Between(0.5, 2) at `t` = 0.5 gives 1.25; a `t` outside 0..1 runs past the ends.
    return LerpUnclamped(constantMin, constantMax, t);
}

ParticleColor ParticleColor::Between(Color a, Color b) {
    ParticleColor c(a);
    c.mode = ParticleValueMode::RandomBetweenTwoConstants;
    c.colorMin = a;
    c.colorMax = b;
    return c;
}

Color ParticleColor::Evaluate(float t) const {
    if (mode == ParticleValueMode::Constant) return color;
    return Color::LerpUnclamped(colorMin, colorMax, t);
}

// ---- gradients and curves ----

namespace {

// Blends the keys around `t`: keys may come in any order; beyond the ends the end key holds.
template <class Key, class V, class Time, class Value>
V EvaluateKeys(const std::vector<Key>& keys, float t, V none, Time time, Value value) {
    if (keys.empty()) return none;
    const Key* below = nullptr;
    const Key* above = nullptr;
    for (const Key& k : keys) {
        // Among keys with equal times, `below` takes the last in the list and `above` the first,
        // so two keys at one time make a sharp step.
        if (time(k) <= t && (!below || time(k) >= time(*below))) below = &k;
        if (time(k) >= t && (!above || time(k) < time(*above))) above = &k;
    }
    if (!below) return value(*above);
    if (!above) return value(*below);
    // On a key's exact time both pointers meet at that time; returning here avoids dividing by
    // zero.
    if (time(*above) <= time(*below)) return value(*below);
    // With keys (0, 0) and (0.5, 2), `t` = 0.125 gives f = 0.25 and the result 0.5.
    float f = (t - time(*below)) / (time(*above) - time(*below));
    return value(*below) + (value(*above) - value(*below)) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    // Alpha stored in a colour key is ignored; only the alpha keys decide it, and without them it
    // is 1.
    Color rgb = EvaluateKeys(
        colorKeys, t, Color::White(), [](const GradientColorKey& k) { return k.time; },
        [](const GradientColorKey& k) { return k.color.WithAlpha(1); });
    float a = EvaluateKeys(
        alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.time; },
        [](const GradientAlphaKey& k) { return k.alpha; });
    return rgb.WithAlpha(a);
}

float ParticleCurve::Evaluate(float t) const {
    return EvaluateKeys(
        keys, t, 1.0f, [](Vec2 k) { return k.x; }, [](Vec2 k) { return k.y; });
}

void GradientColorKey::Bind(RecordBinder<GradientColorKey>& b) {
    b.field("color", &GradientColorKey::color).field("time", &GradientColorKey::time);
}

void GradientAlphaKey::Bind(RecordBinder<GradientAlphaKey>& b) {
    b.field("alpha", &GradientAlphaKey::alpha).field("time", &GradientAlphaKey::time);
}

void Gradient::Bind(RecordBinder<Gradient>& b) {
    b.field("colorKeys", &Gradient::colorKeys).field("alphaKeys", &Gradient::alphaKeys);
}

void ParticleCurve::Bind(RecordBinder<ParticleCurve>& b) { b.field("keys", &ParticleCurve::keys); }

// ---- codecs ----

void FieldCodec<ParticleValue>::Read(const Json& j, ParticleValue& out, DataReader& r) {
    if (j.is_number()) {
        out = ParticleValue(j.get<float>());
        return;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = ParticleValue::Between(j[0].get<float>(), j[1].get<float>());
        return;
    }
    r.Error("expected a number or [min, max], found " + j.dump());
}

void FieldCodec<ParticleValue>::Write(const ParticleValue& v, Json& j, DataWriter&) {
    if (v.mode == ParticleValueMode::Constant) j = v.constant;
    else j = Json::array({v.constantMin, v.constantMax});
}

void FieldCodec<ParticleColor>::Read(const Json& j, ParticleColor& out, DataReader& r) {
    // Two colours, each a list or a text, make a range; anything else is one colour.
    bool pair = j.is_array() && j.size() == 2 && !j[0].is_number() && !j[1].is_number();
    // ["#FF0000", "#0000FF"] is a range, while [0.5, 1] holds numbers and is read as one colour.
    if (!pair) {
        Color c = out.color;
        if (detail::ReadColor(j, c, r)) out = ParticleColor(c);
        return;
    }
    Color a, b;
    // Both ends must be read before `out` changes, so a bad second colour cannot leave half a
    // range.
    if (detail::ReadColor(j[0], a, r) && detail::ReadColor(j[1], b, r)) out = ParticleColor::Between(a, b);
}

void FieldCodec<ParticleColor>::Write(const ParticleColor& v, Json& j, DataWriter& w) {
    if (v.mode == ParticleValueMode::Constant) {
        FieldCodec<Color>::Write(v.color, j, w);
        return;
    }
    Json a, b;
    FieldCodec<Color>::Write(v.colorMin, a, w);
    FieldCodec<Color>::Write(v.colorMax, b, w);
    j = Json::array({a, b});
}

}  // namespace engine
