/*
 * Simulates particles and turns them into draw data. A step ages the living particles first, then
 * walks the emission cycle in windows and creates what falls due, already aged by the rest of the
 * step. Playback is a state plus an emitting flag: a playing system that no longer emits goes on
 * until its last particle is gone. Positions and velocities are kept in simulation space; in local
 * space the object's matrix is applied only when draw data is made. Random numbers come from one
 * sequence per system, reseeded when emission starts afresh.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_simulation.h"

namespace engine {

namespace {

// Times closer than this count as equal, so that events on a frame boundary fall in the frame
// that starts there however the frame times were rounded.
constexpr double kTimeEpsilon = 1e-5;
// StepEmission uses up one duration per pass, so a zero length would loop for ever; at 0.05 the
// longest step of 60 seconds takes about 1200 passes.
constexpr double kMinDuration = 0.05;
// Bounds that keep one frame finite whatever the settings say.
constexpr double kMaxStepSeconds = 60;
constexpr int kHardMaxParticles = 100000;
constexpr float kGravity = 9.81f;

double CycleDuration(const ParticleMainModule& m) {
    return m.duration >= kMinDuration ? static_cast<double>(m.duration) : kMinDuration;  // also for NaN
}

// Where and which way one particle leaves the shape, in the shape's local space.
struct ShapeSample {
    Vec3 position;
    Vec3 direction{0, 1, 0};
};

// The caller draws u, v and w whatever the shape, so switching shapes does not shift the random
// numbers used for lifetime, speed and the rest. Shapes that set no direction emit along local +Y.
ShapeSample SampleShape(const ParticleShapeModule& s, float u, float v, float w) {
    ShapeSample out;
    if (!s.enabled) return out;
    switch (s.shapeType) {
        case ParticleSystemShapeType::None:
            break;
        case ParticleSystemShapeType::Circle: {
            float a = u * s.arc * kDeg2Rad;
            Vec3 dir{std::cos(a), std::sin(a), 0};
            // The square root spreads particles evenly over the disc: a quarter of them (v below
            // 0.25) land within half the radius, which holds a quarter of the area.
            out.position = dir * (s.radius * std::sqrt(v));
            out.direction = dir;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // The base is a segment across the axis; directions fan out towards its ends.
            float t = 2 * u - 1;
            // One t sets both place and tilt, so particles lean away from the centre: u = 0.75
            // gives t = 0.5, half the radius to the right and, at an angle of 25, 12.5 degrees off
            // the axis.
            float a = t * s.angle * kDeg2Rad;
            out.position = {t * s.radius, 0, 0};
            out.direction = {std::sin(a), std::cos(a), 0};
            break;
        }
        case ParticleSystemShapeType::Box:
            out.position = Vec3{u - 0.5f, v - 0.5f, w - 0.5f} * s.boxSize;
            break;
        case ParticleSystemShapeType::Edge:
            out.position = {(2 * u - 1) * s.radius, 0, 0};
            break;
    }
    return out;
}

Vec3 AbsVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A world vector in the frame of a rotation and scale; an axis scaled to nothing gets nothing.
Vec3 LocalVector(Vec3 world, Quat rotation, Vec3 scale) {
    Vec3 v = rotation.Inverse() * world;
    auto divide = [](float x, float s) { return std::fabs(s) > 1e-12f ? x / s : 0.0f; };
    return {divide(v.x, scale.x), divide(v.y, scale.y), divide(v.z, scale.z)};
}

}  // namespace

// What a frame of simulation needs of the transform, computed once.
struct ParticleSystem::SimFrame {
    Mat4 emitToSim;   // shape space to simulation space
    Vec3 shapeScale;  // applied to shape positions before emitToSim
    Vec3 gravity;     // in simulation space
};

std::array<Vec3, 4> ParticleQuadCorners(const ParticleDrawData& p, Vec3 right, Vec3 up) {
    float a = p.rotation * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    Vec2 h = p.size * 0.5f;
    // Turns the offset counter-clockwise in the view plane. For a 2 by 1 quad at 90 degrees, the
    // offset (-1, -0.5) becomes 0.5 right and 1 down.
    auto corner = [&](float x, float y) { return p.position + right * (x * c - y * s) + up * (x * s + y * c); };
    return {corner(-h.x, -h.y), corner(-h.x, h.y), corner(h.x, h.y), corner(h.x, -h.y)};
}

// ---- registration ----

void ParticleMainModule::Bind(RecordBinder<ParticleMainModule>& b) {
    using M = ParticleMainModule;
    b.field("duration", &M::duration)
        .field("looping", &M::looping)
        .field("startDelay", &M::startDelay)
        .field("startLifetime", &M::startLifetime)
        .field("startSpeed", &M::startSpeed)
        .field("startSize", &M::startSize)
        .field("startRotation", &M::startRotation)
        .field("startColor", &M::startColor)
        .field("gravityModifier", &M::gravityModifier)
        .field("simulationSpace", &M::simulationSpace)
        .field("simulationSpeed", &M::simulationSpeed)
        .field("scalingMode", &M::scalingMode)
        .field("playOnAwake", &M::playOnAwake)
        .field("maxParticles", &M::maxParticles);
}

void ParticleBurst::Bind(RecordBinder<ParticleBurst>& b) {
    b.field("time", &ParticleBurst::time)
        .field("count", &ParticleBurst::count)
        .field("cycles", &ParticleBurst::cycles)
        .field("interval", &ParticleBurst::interval);
}

void ParticleEmissionModule::Bind(RecordBinder<ParticleEmissionModule>& b) {
    b.field("enabled", &ParticleEmissionModule::enabled)
        .field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .field("bursts", &ParticleEmissionModule::bursts);
}

void ParticleShapeModule::Bind(RecordBinder<ParticleShapeModule>& b) {
    b.field("enabled", &ParticleShapeModule::enabled)
        .field("shapeType", &ParticleShapeModule::shapeType)
        .field("radius", &ParticleShapeModule::radius)
        .field("angle", &ParticleShapeModule::angle)
        .field("arc", &ParticleShapeModule::arc)
        .field("boxSize", &ParticleShapeModule::boxSize);
}

void ParticleColorOverLifetimeModule::Bind(RecordBinder<ParticleColorOverLifetimeModule>& b) {
    b.field("enabled", &ParticleColorOverLifetimeModule::enabled).field("color", &ParticleColorOverLifetimeModule::color);
}

void ParticleSizeOverLifetimeModule::Bind(RecordBinder<ParticleSizeOverLifetimeModule>& b) {
    b.field("enabled", &ParticleSizeOverLifetimeModule::enabled).field("size", &ParticleSizeOverLifetimeModule::size);
}

void ParticleRotationOverLifetimeModule::Bind(RecordBinder<ParticleRotationOverLifetimeModule>& b) {
    b.field("enabled", &ParticleRotationOverLifetimeModule::enabled)
        .field("angularVelocity", &ParticleRotationOverLifetimeModule::angularVelocity);
}

// Only settings are bound, not the playback state or the living particles. Playback operations use
// argument-free wrappers because a member pointer carries no default arguments; they therefore
// reach descendants too, and Stop lets living particles finish.
void ParticleSystem::Bind(ClassBinder<ParticleSystem>& c) {
    c.field("main", &ParticleSystem::m_main)
        .field("emission", &ParticleSystem::m_emission)
        .field("shape", &ParticleSystem::m_shape)
        .field("colorOverLifetime", &ParticleSystem::m_colorOverLifetime)
        .field("sizeOverLifetime", &ParticleSystem::m_sizeOverLifetime)
        .field("rotationOverLifetime", &ParticleSystem::m_rotationOverLifetime)
        .field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .operation("Play", &ParticleSystem::PlayOp)
        .operation("Stop", &ParticleSystem::StopOp)
        .operation("Pause", &ParticleSystem::PauseOp)
        .operation("Clear", &ParticleSystem::ClearOp)
        .operation("Emit", &ParticleSystem::Emit);
}

// ---- lifecycle ----

void ParticleSystem::Awake() {
    // Every particle system is drawn through a renderer on its object.
    if (!GetComponent<ParticleSystemRenderer>()) gameObject().AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    Register();
    if (m_main.playOnAwake) Play(false);
}

// The simulation's list is left alone here: its next update drops the disabled system and resets
// m_registered. Enabling again before that finds the flag still set, so the system is not listed
// twice.
void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Register() {
    if (m_registered) return;
    Engine* e = Engine::CurrentOrNull();
    auto* sim = e ? e->GetSystem<ParticleSimulationSystem>() : nullptr;
    if (!sim) return;
    sim->Add(*this);
    m_registered = true;
}

// ---- playback ----

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> out;
    for (auto& r : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (r) out.push_back(r.get());
    return out;
}

// A system already emitting is left alone, and one paused while emitting goes on from its cycle
// time and random sequence. Otherwise a new cycle starts; living particles remain and count
// towards the limit.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        if (ps->m_state == State::Playing && ps->m_emitting) continue;
        bool resume = ps->m_state == State::Paused && ps->m_emitting;
        ps->m_state = State::Playing;
        if (!resume) ps->StartEmitting();
    }
}

void ParticleSystem::StartEmitting() {
    m_emitting = true;
    // A delay of 0.5 starts the clock at -0.5, and StepEmission emits nothing until it passes 0.
    // Negative delays count as none.
    m_time = -std::max(0.0f, m_main.startDelay);
    m_ratePhase = 0;
    SeedForPlay();
}

void ParticleSystem::SeedForPlay() {
    if (!useAutoRandomSeed) {
        m_random.Seed(randomSeed);
        return;
    }
    // Deterministic for a given run: the object's handle and how often it played.
    ++m_playCount;
    uint64_t seed = (uint64_t{id().index} << 32) ^ (uint64_t{id().generation} << 16) ^ m_playCount;
    m_random.Seed(seed * 0x9E3779B97F4A7C15ULL);
}

// With survivors the state stays as it was, so a playing system keeps stepping them and Step ends
// it after the last one dies. Only an empty system becomes Stopped here.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->m_emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->m_particles.clear();
        if (ps->m_particles.empty()) {
            ps->m_state = State::Stopped;
            ps->m_time = 0;
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren))
        if (ps->m_state == State::Playing) ps->m_state = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->m_particles.clear();
        // A system that is still emitting keeps its state and cycle time and goes on from an empty
        // list.
        if (!ps->m_emitting) {
            ps->m_state = State::Stopped;
            ps->m_time = 0;
        }
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    SimFrame frame = MakeFrame();
    // With 980 of 1000 alive, asking for 50 makes at most 20.
    count = std::min(count, RoomLeft());
    for (int i = 0; i < count; ++i) EmitOne(frame, 0);
    // Emitted particles live out their lives even when the system was not playing.
    if (m_state == State::Stopped && !m_particles.empty()) {
        m_state = State::Playing;
        m_emitting = false;
    }
}

// ---- simulation ----

Vec3 ParticleSystem::SimulationScale() const {
    switch (m_main.scalingMode) {
        case ParticleSystemScalingMode::Hierarchy: return transform().lossyScale();
        case ParticleSystemScalingMode::Local: return transform().localScale();
        case ParticleSystemScalingMode::Shape: break;
    }
    return Vec3::One();
}

Mat4 ParticleSystem::SimulationMatrix() const {
    const Transform& t = transform();
    return Mat4::TRS(t.position(), t.rotation(), SimulationScale());
}

ParticleSystem::SimFrame ParticleSystem::MakeFrame() const {
    SimFrame f;
    Mat4 toWorld = SimulationMatrix();
    bool world = m_main.simulationSpace == ParticleSystemSimulationSpace::World;
    // Local particles stay in the system's own frame, and GetDrawData applies the matrix later, so
    // moving the object carries them along. World particles get it once, at birth, and their
    // positions then no longer follow the object.
    f.emitToSim = world ? toWorld : Mat4::Identity();
    f.shapeScale = m_main.scalingMode == ParticleSystemScalingMode::Shape ? transform().lossyScale() : Vec3::One();
    Vec3 g{0, -kGravity * m_main.gravityModifier, 0};
    // Dividing by the scale cancels what drawing multiplies back: with a y scale of 2, no rotation
    // and a modifier of 1, gravity is 4.905 locally and 9.81 again in the world.
    f.gravity = world ? g : LocalVector(g, transform().rotation(), SimulationScale());
    return f;
}

void ParticleSystem::Step(float dt) {
    if (m_state != State::Playing) return;
    double sdt = static_cast<double>(dt) * m_main.simulationSpeed;
    if (!(sdt > 0)) return;
    sdt = std::min(sdt, kMaxStepSeconds);
    SimFrame frame = MakeFrame();
    // Existing particles age before emission because EmitOne already advances new ones by their
    // own age; the other order would age those twice.
    AgeParticles(frame, static_cast<float>(sdt));
    if (m_emitting) StepEmission(frame, sdt);
    if (!m_emitting && m_particles.empty()) {
        m_state = State::Stopped;
        m_time = 0;
    }
}

void ParticleSystem::AdvanceParticle(const SimFrame& frame, Particle& p, float dt) const {
    p.velocity += frame.gravity * dt;
    p.position += p.velocity * dt;
    if (m_rotationOverLifetime.enabled) p.rotation += m_rotationOverLifetime.angularVelocity.Evaluate(p.random) * dt;
}

void ParticleSystem::AgeParticles(const SimFrame& frame, float dt) {
    std::erase_if(m_particles, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime - kTimeEpsilon) return true;
        AdvanceParticle(frame, p, dt);
        return false;
    });
}

// Runs the emission cycle through one step: the start delay, then windows of cycle time, each
// loop of a looping system starting its bursts and rate anew.
void ParticleSystem::StepEmission(const SimFrame& frame, double dt) {
    const double duration = CycleDuration(m_main);
    double remaining = dt;
    double offset = 0;  // seconds of this step before the current window
    while (true) {
        double a = m_time;
        double b = a + remaining;
        // With duration 1, clock 0.9 and a step of 0.25, the first window is 0.9 to 1; then offset
        // becomes 0.1, remaining 0.15, and the second window is 0 to 0.15. During a start delay no
        // window opens until b is positive.
        double from = std::max(a, 0.0);
        double to = std::min(b, duration);
        if (to > from) EmitWindow(frame, from, to, offset + (from - a), dt);
        if (b < duration - kTimeEpsilon) {
            m_time = b;
            return;
        }
        if (!m_main.looping) {
            m_time = duration;
            m_emitting = false;
            return;
        }
        offset += duration - a;
        remaining = b - duration;
        m_time = 0;
        m_ratePhase = 0;
        // The step ended on the cycle boundary. A tiny negative rest stays on the clock so no time
        // is lost, and events at time 0 wait for the next step.
        if (remaining <= 0) {
            m_time = remaining;
            return;
        }
    }
}

// Emits what falls in cycle time [from, to), which starts `offset` seconds into a step of `dt`;
// each particle is aged by the rest of the step.
void ParticleSystem::EmitWindow(const SimFrame& frame, double from, double to, double offset, double dt) {
    if (!m_emission.enabled) return;
    const double duration = CycleDuration(m_main);
    // A burst at 0.05 in a window starting at 0, with offset 0.1 and a step of 0.25, gets an age
    // of 0.1. The clamp absorbs events taken slightly early.
    auto ageAt = [&](double t) { return static_cast<float>(std::clamp(dt - offset - (t - from), 0.0, dt)); };
    // Both ends shift back by the margin, so an event on the border of two windows fires once, in
    // the later one.
    auto inWindow = [&](double t) { return t >= from - kTimeEpsilon && t < to - kTimeEpsilon; };

    for (const ParticleBurst& burst : m_emission.bursts) {
        if (!std::isfinite(burst.time)) continue;
        double interval = burst.interval >= 1e-3f ? burst.interval : 1e-3;
        // Index of the first repeat not before this window: with time 0, interval 0.2 and from
        // 0.5, about 2.5 rounds up to 3, which is due at 0.6.
        double n = std::max(0.0, std::ceil((from - kTimeEpsilon - burst.time) / interval));
        for (; burst.cycles <= 0 || n < burst.cycles; n += 1) {
            double t = burst.time + n * interval;
            if (t >= to - kTimeEpsilon || t >= duration) break;
            if (!inWindow(t)) continue;
            float count = burst.count.Evaluate(m_random.Value());
            // Limiting before rounding keeps a huge count within int range, and the comparison
            // turns NaN into 0. A count of 2.5 with room to spare makes 3.
            int made = count > 0 ? static_cast<int>(std::lround(std::min<float>(count, RoomLeft()))) : 0;
            for (int i = 0; i < made; ++i) EmitOne(frame, ageAt(t));
        }
    }

    double rate = m_emission.rateOverTime.Evaluate(m_random.Value());
    if (!(rate > 0) || !std::isfinite(rate)) return;
    // Particle k (an integer) is due when the phase reaches k.
    double lo = m_ratePhase - rate * kTimeEpsilon;
    double hi = m_ratePhase + rate * (to - from - kTimeEpsilon);
    int tries = RoomLeft();  // particles dead at birth use up a try too, so this ends
    for (double k = std::ceil(lo); k < hi && tries > 0; k += 1, --tries)
        EmitOne(frame, ageAt(from + (k - m_ratePhase) / rate));
    // Carries the fraction over so the spacing survives window borders. At rate 10 from phase 0, a
    // window of 0.25 s emits at 0, 0.1 and 0.2 s and leaves phase 0.5; the next particle is then
    // due 0.05 s into the next window.
    m_ratePhase += rate * (to - from);
    m_ratePhase -= std::floor(m_ratePhase);
}

int ParticleSystem::MaxParticles() const { return std::clamp(m_main.maxParticles, 0, kHardMaxParticles); }

// Lowering maxParticles at run time can leave more alive than allowed; that counts as no room, and
// the extra particles live out their lives.
int ParticleSystem::RoomLeft() const { return std::max(0, MaxParticles() - particleCount()); }

void ParticleSystem::EmitOne(const SimFrame& frame, float age) {
    if (particleCount() >= MaxParticles()) return;
    // The draws follow a fixed order and all come before the dead-at-birth return. Adding or
    // moving one changes the particles an existing seed produces.
    float u = m_random.Value(), v = m_random.Value(), w = m_random.Value();
    Particle p;
    p.lifetime = m_main.startLifetime.Evaluate(m_random.Value());
    float speed = m_main.startSpeed.Evaluate(m_random.Value());
    p.startSize = m_main.startSize.Evaluate(m_random.Value());
    p.rotation = m_main.startRotation.Evaluate(m_random.Value());
    p.startColor = m_main.startColor.Evaluate(m_random.Value());
    p.random = m_random.Value();
    if (!(age < p.lifetime - kTimeEpsilon)) return;  // dead at birth (or no usable lifetime)

    ShapeSample s = SampleShape(m_shape, u, v, w);
    p.position = frame.emitToSim.MultiplyPoint(s.position * frame.shapeScale);
    p.velocity = frame.emitToSim.MultiplyVector(s.direction * speed);
    p.age = age;
    // Moves a particle born mid-step to its place at the end of the step; Emit passes an age of 0,
    // which moves nothing.
    AdvanceParticle(frame, p, age);
    m_particles.push_back(p);
}

// ---- drawing ----

void ParticleSystem::GetDrawData(std::vector<ParticleDrawData>& out) const {
    if (m_particles.empty()) return;
    bool world = m_main.simulationSpace == ParticleSystemSimulationSpace::World;
    Mat4 toWorld = SimulationMatrix();
    // A mirrored object has a negative scale, but a quad's size must stay positive. The object's
    // scale sizes quads in world space too, while its rotation does not turn them.
    Vec3 scale = AbsVec(SimulationScale());
    out.reserve(out.size() + m_particles.size());
    for (const Particle& p : m_particles) {
        float life = p.NormalizedAge();
        float size = p.startSize;
        if (m_sizeOverLifetime.enabled) size *= m_sizeOverLifetime.size.Evaluate(life);
        Color color = p.startColor;
        if (m_colorOverLifetime.enabled) color = color * m_colorOverLifetime.color.Evaluate(life);
        out.push_back({world ? p.position : toWorld.MultiplyPoint(p.position), Vec2{size * scale.x, size * scale.y},
                       p.rotation, color});
    }
}

}  // namespace engine
