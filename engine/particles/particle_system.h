// The particle system: a component that emits and simulates particles from designer settings
// grouped in modules (main, emission, shape, colour, size and rotation over lifetime). The
// particle simulation system (particle_simulation.h) advances every active one once a frame in
// game time; ParticleSystemRenderer draws them.
//
// Space conventions for this 2D engine: shapes lie in the system's local XY plane and emit
// towards local +Y (a cone opens around +Y, a circle emits outwards); gravity pulls towards
// world -Y at 9.81 units/s^2 times the gravity modifier; rotations are degrees about z.
//
// Playback: Play starts emitting (bursts and rate from time 0, after the start delay) unless it
// is already emitting, and resumes a paused system. A system keeps playing while it emits or has
// living particles: a one-shot system stops when the last particle of its duration dies, and
// Stop with StopEmitting lets the living particles finish. Deactivating its object clears it;
// activating it again plays it when playOnAwake is set.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/math.h"
#include "engine/particles/particle_values.h"

namespace engine {

template <class T>
class ClassBinder;

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemScalingMode {
    Hierarchy,  // the object's world scale applies to everything
    Local,      // only the object's own scale applies
    Shape,      // the world scale applies to the emission shape only
};
enum class ParticleSystemShapeType { None, Circle, Cone, Box, Edge };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

template <>
struct EnumNames<ParticleSystemSimulationSpace> {
    static constexpr std::array names{"Local", "World"};
};
template <>
struct EnumNames<ParticleSystemScalingMode> {
    static constexpr std::array names{"Hierarchy", "Local", "Shape"};
};
template <>
struct EnumNames<ParticleSystemShapeType> {
    static constexpr std::array names{"None", "Circle", "Cone", "Box", "Edge"};
};

struct ParticleMainModule {
    float duration = 5;  // seconds of one emission cycle (at least 0.05)
    bool looping = true;
    float startDelay = 0;  // seconds between Play and the first emission
    ParticleValue startLifetime = 5;
    ParticleValue startSpeed = 5;
    ParticleValue startSize = 1;
    ParticleValue startRotation = 0;  // degrees
    ParticleColor startColor;
    float gravityModifier = 0;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    bool playOnAwake = true;
    int maxParticles = 1000;  // at most 100000

    static void Bind(RecordBinder<ParticleMainModule>& b);
    bool operator==(const ParticleMainModule&) const = default;
};

struct ParticleBurst {
    float time = 0;         // seconds into the cycle
    ParticleValue count = 30;
    int cycles = 1;         // 0: repeat for the rest of each cycle
    float interval = 0.01f; // seconds between repeats

    static void Bind(RecordBinder<ParticleBurst>& b);
    bool operator==(const ParticleBurst&) const = default;
};

struct ParticleEmissionModule {
    bool enabled = true;
    ParticleValue rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;

    static void Bind(RecordBinder<ParticleEmissionModule>& b);
    bool operator==(const ParticleEmissionModule&) const = default;
};

struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;     // circle radius; half width of a cone's base and of an edge
    float angle = 25;     // cone: degrees between the axis and the outermost direction
    float arc = 360;      // circle: degrees from local +X, counter-clockwise
    Vec3 boxSize{1, 1, 1};

    static void Bind(RecordBinder<ParticleShapeModule>& b);
    bool operator==(const ParticleShapeModule&) const = default;
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;  // multiplies the start colour over the normalised life

    static void Bind(RecordBinder<ParticleColorOverLifetimeModule>& b);
    bool operator==(const ParticleColorOverLifetimeModule&) const = default;
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    ParticleCurve size;  // multiplies the start size over the normalised life

    static void Bind(RecordBinder<ParticleSizeOverLifetimeModule>& b);
    bool operator==(const ParticleSizeOverLifetimeModule&) const = default;
};

struct ParticleRotationOverLifetimeModule {
    bool enabled = false;
    ParticleValue angularVelocity = 45;  // degrees per second

    static void Bind(RecordBinder<ParticleRotationOverLifetimeModule>& b);
    bool operator==(const ParticleRotationOverLifetimeModule&) const = default;
};

// One living particle, in simulation space (local to the system or world).
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float rotation = 0;  // degrees
    float startSize = 1;
    Color startColor = Color::White();
    float age = 0;
    float lifetime = 1;
    float random = 0;  // [0, 1): this particle's place in the over-lifetime ranges

    float NormalizedAge() const { return lifetime > 0 ? Clamp01(age / lifetime) : 1.0f; }
};

// What the renderer needs of one particle, in world space.
struct ParticleDrawData {
    Vec3 position;
    Vec2 size;       // world width and height of its quad
    float rotation;  // degrees about z
    Color color;
};

// The four world corners of a particle's quad (bottom-left, top-left, top-right, bottom-right as
// seen in the view), in the plane of the view's right and up axes, turned by its rotation.
std::array<Vec3, 4> ParticleQuadCorners(const ParticleDrawData& p, Vec3 right = {1, 0, 0}, Vec3 up = {0, 1, 0});

class ParticleSystem : public Component {
public:
    static void Bind(ClassBinder<ParticleSystem>& c);

    // The settings; editable at run time.
    ParticleMainModule& main() { return m_main; }
    const ParticleMainModule& main() const { return m_main; }
    ParticleEmissionModule& emission() { return m_emission; }
    const ParticleEmissionModule& emission() const { return m_emission; }
    ParticleShapeModule& shape() { return m_shape; }
    const ParticleShapeModule& shape() const { return m_shape; }
    ParticleColorOverLifetimeModule& colorOverLifetime() { return m_colorOverLifetime; }
    const ParticleColorOverLifetimeModule& colorOverLifetime() const { return m_colorOverLifetime; }
    ParticleSizeOverLifetimeModule& sizeOverLifetime() { return m_sizeOverLifetime; }
    const ParticleSizeOverLifetimeModule& sizeOverLifetime() const { return m_sizeOverLifetime; }
    ParticleRotationOverLifetimeModule& rotationOverLifetime() { return m_rotationOverLifetime; }
    const ParticleRotationOverLifetimeModule& rotationOverLifetime() const { return m_rotationOverLifetime; }

    // Seeding: with useAutoRandomSeed each play draws a new sequence; otherwise every play
    // repeats the sequence of randomSeed.
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    // Playback; withChildren also reaches the particle systems of every descendant.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits particles at once, as the shape and start settings say, whatever the playback state.
    void Emit(int count);

    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    bool isStopped() const { return m_state == State::Stopped; }
    bool isEmitting() const { return m_state == State::Playing && m_emitting; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle (0 during the start delay).
    float time() const { return static_cast<float>(std::max(m_time, 0.0)); }

    // The living particles, oldest first, in simulation space.
    const std::vector<Particle>& particles() const { return m_particles; }
    // The living particles as the renderer draws them (appended to `out`).
    void GetDrawData(std::vector<ParticleDrawData>& out) const;

private:
    friend class ParticleSimulationSystem;
    enum class State { Stopped, Playing, Paused };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    struct SimFrame;
    // One frame of simulation: `dt` seconds of game time (the simulation speed applies).
    void Step(float dt);
    SimFrame MakeFrame() const;
    void StepEmission(const SimFrame& frame, double dt);
    void EmitWindow(const SimFrame& frame, double from, double to, double offset, double dt);
    void EmitOne(const SimFrame& frame, float age);
    void AgeParticles(const SimFrame& frame, float dt);
    void AdvanceParticle(const SimFrame& frame, Particle& p, float dt) const;
    int MaxParticles() const;
    int RoomLeft() const;
    void StartEmitting();
    void SeedForPlay();
    void Register();

    std::vector<ParticleSystem*> Targets(bool withChildren);
    Vec3 SimulationScale() const;
    Mat4 SimulationMatrix() const;

    void PlayOp() { Play(); }
    void StopOp() { Stop(); }
    void PauseOp() { Pause(); }
    void ClearOp() { Clear(); }

    ParticleMainModule m_main;
    ParticleEmissionModule m_emission;
    ParticleShapeModule m_shape;
    ParticleColorOverLifetimeModule m_colorOverLifetime;
    ParticleSizeOverLifetimeModule m_sizeOverLifetime;
    ParticleRotationOverLifetimeModule m_rotationOverLifetime;

    State m_state = State::Stopped;
    bool m_emitting = false;
    double m_time = 0;       // seconds into the cycle; negative during the start delay
    double m_ratePhase = 0;  // rate emission: particles due, the next one at the next integer
    uint32_t m_playCount = 0;
    bool m_registered = false;
    ParticleRandom m_random;
    std::vector<Particle> m_particles;
};

}  // namespace engine
