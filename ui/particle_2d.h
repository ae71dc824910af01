// The game's own 2D particle emitter: a gravity emitter (particles fly out with a speed and an
// angle under gravity, radial and tangential acceleration) or a radial one (particles orbit the
// emitter on a shrinking or growing radius). Every start value is drawn with a symmetric variance;
// size, rotation and colour move linearly over each particle's life. All particles live in one
// pool allocated up front, the live ones packed at its front, and are drawn as one mesh of quads,
// one per pool slot. The scene and canvas components that own an emitter are in
// particle_2d_system.h; the readers of particle designer files in particle_2d_config.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/particles/particle_system.h"
#include "ui/particle_2d_config.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

class Particle2D {
public:
    using EmitterType = Particle2DEmitterType;
    using SimulationSpace = engine::ParticleSystemSimulationSpace;
    static constexpr int MAX_NUM_PARTICLES = 16383;
    static constexpr float kEndless = std::numeric_limits<float>::max();

    struct ParticleVO {
        float x = 0, y = 0;
        float scale = 1;
        float rotation = 0;
        engine::Color color = engine::Color::White();
        float currentTime = 0;
        float totalTime = 1;
    };
    struct PDParticle : ParticleVO {
        engine::Color colorArgb;       // colour, and its change per second
        engine::Color colorArgbDelta;
        float startX = 0, startY = 0;  // emitter point at birth
        float velocityX = 0, velocityY = 0;
        float radialAcceleration = 0;
        float tangentialAcceleration = 0;
        float emitRadius = 0, emitRadiusDelta = 0;
        float emitRotation = 0, emitRotationDelta = 0;
        float rotationDelta = 0;
        float scaleDelta = 0;
    };

    Particle2D();
    virtual ~Particle2D() = default;
    Particle2D(const Particle2D&) = delete;
    Particle2D& operator=(const Particle2D&) = delete;

    void Init(engine::Transform& trans, bool isPlayOnAwake);
    void SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm);
    // NaN: for the configured time (endless when looping). Living particles go on.
    void Play(float duration = std::numeric_limits<float>::quiet_NaN());
    void Stop(bool clearParticles);
    void Clear();
    // Adds up to `count` particles at once, each at a random point of its life.
    void Populate(int count);
    // One simulation step of `passedTime` seconds.
    void AdvanceTime(float passedTime);
    void UpdateMesh();
    void UpdateUV();
    void Destroy();

    const std::vector<engine::Vec3>& vertices() const { return m_Vertices; }
    const std::vector<engine::Vec2>& uvs() const { return m_Uvs; }
    const std::vector<engine::Color32>& colors() const { return m_Colors; }
    Particle2DConfig& config() { return m_particleConfigVO; }
    const Particle2DConfig& config() const { return m_particleConfigVO; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_Mesh; }
    bool isOver() const { return m_isOver; }
    bool isPlayed() const { return m_IsPlayed; }
    // Emitting, or particles still living.
    bool isPlaying() const { return isEmitting() || m_NumParticles > 0; }
    bool isEmitting() const { return emissionTime > 0 && emissionRate > 0; }
    int numParticles() const { return m_NumParticles; }
    int capacity() const { return m_Capacity; }
    // A new pool of that size (kept within 0 .. MAX_NUM_PARTICLES); the first living particles stay.
    void SetCapacity(int value);
    const engine::Bounds& bounds() const { return m_bounds; }
    const std::vector<PDParticle>& particles() const { return m_Particles; }

    float emissionRate = 10;    // particles per second
    float emissionTime = 0;     // seconds of emission left; kEndless: without end
    float emitterX = 0;
    float emitterY = 0;
    engine::Color color = engine::Color::White();  // tint
    std::shared_ptr<engine::Material> material;
    SimulationSpace simulationSpace = SimulationSpace::World;
    std::function<void()> OnComplete;

protected:
    virtual PDParticle CreateParticle() { return PDParticle{}; }
    virtual void InitParticle(PDParticle& p);
    virtual void AdvanceParticle(PDParticle& p, float passedTime);

private:
    // ± spread: value + variance x (2u - 1).
    float Vary(float value, float variance);
    engine::Color VaryColor(engine::Color value, engine::Color variance);
    // Width and height of one particle's picture in pixels.
    engine::Vec2 PictureSize() const;
    // Whether particles stay put in the world while the emitter moves.
    bool InWorldSpace() const;
    engine::Transform* LiveTransform() const;
    void Emit(float passedTime);
    void WriteQuad(int slot, const PDParticle& p, engine::Vec2 offset, engine::Vec2 halfSize);
    void CollapseQuad(int slot);
    void HandVerticesToMesh(bool withColors);
    void RaiseComplete();

    std::shared_ptr<engine::Mesh> m_Mesh;
    std::vector<engine::Vec3> m_Vertices;
    std::vector<engine::Vec2> m_Uvs;
    std::vector<engine::Color32> m_Colors;
    std::vector<int> m_Triangles;
    std::array<engine::Vec2, 4> m_CellUv{};
    std::vector<PDParticle> m_Particles;
    float m_FrameTime = 0;
    int m_NumParticles = 0;
    int m_Capacity = 0;
    engine::Bounds m_bounds;
    Particle2DConfig m_particleConfigVO;
    engine::Ref<engine::Transform> m_transform;
    bool m_isOver = true;
    bool m_IsPlayed = false;
    std::minstd_rand m_random;
};
