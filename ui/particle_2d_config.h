// The settings of a 2D particle emitter (particle_2d.h) as the designer stores them, and the two
// readers that fill them from particle designer files when the designer imports one: an XML
// emitter file (PexConfig) and a property list (PlistConfig). Nothing reads a designer file while
// the game runs.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/data/codec.h"
#include "engine/math.h"
#include "engine/particles/particle_values.h"

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

enum class Particle2DEmitterType { GRAVITY = 0, RADIAL = 1 };

template <>
struct engine::EnumNames<Particle2DEmitterType> {
    static constexpr std::array names{"GRAVITY", "RADIAL"};
};

// The settings of an emitter, as the designer stores them on its component. Angles and rotations
// in radians, sizes in pixels, times in seconds; every "Variance" is a symmetric spread.
struct Particle2DConfig {
    std::shared_ptr<engine::Sprite> sprite;    // a picture from a sprite sheet
    std::shared_ptr<engine::Texture> texture;  // filled from the component's material when empty
    Particle2DEmitterType emitterType = Particle2DEmitterType::GRAVITY;
    int maxParticles = 500;
    float emitterXVariance = 0;
    float emitterYVariance = 0;
    float defaultDuration = 1;  // emission time when not looping
    bool isLooop = true;
    float lifespan = 2;
    float lifespanVariance = 1.9f;
    float startSize = 70;
    float startSizeVariance = 49.53f;
    float endSize = 10;
    float endSizeVariance = 5;
    float emitAngle = -4.7123f;  // straight up
    float emitAngleVariance = -0.0349f;
    float startRotation = 0;
    float startRotationVariance = 0;
    bool enableEndRotation = true;
    float endRotation = 0;
    float endRotationVariance = 0;
    // gravity emitter
    float speed = 100;
    float speedVariance = 30;
    float gravityX = 0;
    float gravityY = 0;
    float radialAcceleration = 0;
    float radialAccelerationVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelerationVariance = 0;
    // radial emitter
    float maxRadius = 100;
    float maxRadiusVariance = 0;
    float minRadius = 0;
    float minRadiusVariance = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVariance = 0;
    // colours
    engine::Color startColor{1, 0.3593508f, 0, 158.0f / 255.0f};
    engine::Color startColorVariance{0, 0, 0, 0};
    engine::Color endColor{1, 0.3593508f, 0, 1};
    engine::Color endColorVariance{0, 0, 0, 0};
    bool enableLifeColor = false;
    engine::Gradient lifeColors;  // over the normalised life 0 .. 1

    static void Bind(engine::RecordBinder<Particle2DConfig>& b);
};

// Reads an XML emitter file (root "particleEmitterConfig", one element per setting). A text that
// is no such file gives the default settings and an error in the log.
class PexConfig {
public:
    static Particle2DConfig ParsePexConfig(const std::string& pex);
};

// Reads a property-list emitter file ("plist/dict": each "key" followed by its value).
class PlistConfig {
public:
    static Particle2DConfig ParsePlistConfig(const std::string& plist);
};
