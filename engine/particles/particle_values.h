// Values the particle settings are made of: numbers and colours that are constant or drawn between
// two ends, colour gradients and curves over a particle's life, and the seeded random generator.
//
// In the data files:
//   value     1.5 (constant) or [0.5, 2] (random between the two)
//   colour    [r, g, b, a] / "#RRGGBB" (constant) or [colour, colour] (random between the two)
//   gradient  { "colorKeys": [ { "color": "#FF0000", "time": 0 }, ... ],
//               "alphaKeys": [ { "alpha": 1, "time": 0 }, ... ] }
//   curve     { "keys": [ [time, value], ... ] }
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/codec_fwd.h"
#include "engine/math.h"

namespace engine {

// A small deterministic generator (PCG32); every particle system owns one.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1).
    float Value();

private:
    uint64_t m_state = 0;
};

enum class ParticleValueMode { Constant, RandomBetweenTwoConstants };

// A number that is either constant or drawn uniformly between two ends.
struct ParticleValue {
    ParticleValueMode mode = ParticleValueMode::Constant;
    float constant = 0;
    float constantMin = 0;
    float constantMax = 0;

    ParticleValue() = default;
    ParticleValue(float value) : constant(value), constantMin(value), constantMax(value) {}
    static ParticleValue Between(float a, float b);

    // `t` in [0, 1) picks the place between the ends; constants ignore it.
    float Evaluate(float t) const;
    bool operator==(const ParticleValue&) const = default;
};

// A colour that is either constant or drawn between two colours.
struct ParticleColor {
    ParticleValueMode mode = ParticleValueMode::Constant;
    Color color = Color::White();
    Color colorMin = Color::White();
    Color colorMax = Color::White();

    ParticleColor() = default;
    ParticleColor(Color c) : color(c), colorMin(c), colorMax(c) {}
    static ParticleColor Between(Color a, Color b);

    Color Evaluate(float t) const;
    bool operator==(const ParticleColor&) const = default;
};

struct GradientColorKey {
    Color color = Color::White();
    float time = 0;
    static void Bind(RecordBinder<GradientColorKey>& b);
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    static void Bind(RecordBinder<GradientAlphaKey>& b);
    bool operator==(const GradientAlphaKey&) const = default;
};

// Colour and alpha keys blended linearly over 0..1; without keys a gradient is opaque white.
struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Color Evaluate(float t) const;
    static void Bind(RecordBinder<Gradient>& b);
    bool operator==(const Gradient&) const = default;
};

// Keys (time, value) joined by straight lines over 0..1, flat beyond the end keys; without keys
// it is 1 everywhere.
struct ParticleCurve {
    std::vector<Vec2> keys;

    float Evaluate(float t) const;
    static void Bind(RecordBinder<ParticleCurve>& b);
    bool operator==(const ParticleCurve&) const = default;
};

template <>
struct FieldCodec<ParticleValue> {
    static void Read(const Json& j, ParticleValue& out, DataReader& r);
    static void Write(const ParticleValue& v, Json& j, DataWriter& w);
};

template <>
struct FieldCodec<ParticleColor> {
    static void Read(const Json& j, ParticleColor& out, DataReader& r);
    static void Write(const ParticleColor& v, Json& j, DataWriter& w);
};

}  // namespace engine
