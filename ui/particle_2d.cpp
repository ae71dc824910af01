/*
 * Ages a pool of particles and writes one quad per pool slot into a mesh. The constructor sizes
 * the pool and Init supplies the transform and the mesh; each AdvanceTime then moves the living,
 * lets Emit fill free slots through InitParticle and AdvanceParticle, and hands the rewritten
 * arrays to the mesh. m_NumParticles divides the pool: slots below it are alive, slots from it on
 * are free. emissionTime drives the stages: above zero new particles come, at exactly zero the
 * living ones play out and the step that removes the last raises OnComplete.
 */
#include "ui/particle_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

// During construction the virtual CreateParticle resolves to the version of this class, not to an
// override. No mesh exists yet, so UpdateMesh fills only the arrays.
Particle2D::Particle2D() : m_random(std::random_device{}()) { SetCapacity(100); }

// ---- settings and playback ----

void Particle2D::Init(Transform& trans, bool isPlayOnAwake) {
    m_transform = trans;
    m_Mesh = std::make_shared<Mesh>();
    m_Mesh->MarkDynamic();
    UpdateMesh();
    m_FrameTime = 0;
    emitterX = 0;
    emitterY = 0;
    if (isPlayOnAwake) {
        m_IsPlayed = true;
        emissionTime = kEndless;
    }
    // Replaces a rate worked out from a config, so SetParticle2DConfigVO has to come after Init to
    // take effect.
    emissionRate = 10;
    m_bounds = Bounds{trans.position(), {5000, 5000, 0.05f}};
}

void Particle2D::SetParticle2DConfigVO(const Particle2DConfig& config, bool prewarm) {
    // Stored before SetCapacity, which goes on to UpdateUV and reads the sprite and texture from
    // here.
    m_particleConfigVO = config;
    emissionTime = config.isLooop ? kEndless : config.defaultDuration;
    SetCapacity(config.maxParticles);
    // Spreads one pool over one lifespan: 100 slots and a lifespan of 2 s give 50 particles per
    // second. m_Capacity is used because SetCapacity may have clamped maxParticles.
    if (config.lifespan > 0) emissionRate = static_cast<float>(m_Capacity) / config.lifespan;
    // One long step is enough, since Emit ages each new particle by the time since it was due; the
    // pool then holds particles of staggered ages.
    if (prewarm && config.isLooop) AdvanceTime(std::max(0.0f, Vary(config.lifespan, config.lifespanVariance)));
}

void Particle2D::Play(float duration) {
    m_IsPlayed = true;
    if (std::isnan(duration)) {
        // With a zero rate emissionTime stays as it was, though m_IsPlayed is already set.
        if (emissionRate == 0) return;
        emissionTime = m_particleConfigVO.isLooop ? kEndless : m_particleConfigVO.defaultDuration;
    } else if (emissionRate != 0) {
        emissionTime = duration;
    }
}

void Particle2D::Stop(bool clearParticles) {
    // Without clearing, the living particles finish their lives in later steps. OnComplete is
    // raised from the step and not from here.
    emissionTime = 0;
    if (clearParticles) Clear();
}

void Particle2D::Clear() {
    m_NumParticles = 0;
    // z holds the slot's depth from UpdateMesh and has to survive, because WriteQuad sets only x
    // and y.
    for (Vec3& v : m_Vertices) v = {0, 0, v.z};
    HandVerticesToMesh(false);
}

void Particle2D::SetCapacity(int value) {
    value = std::clamp(value, 0, MAX_NUM_PARTICLES);
    std::vector<PDParticle> pool;
    pool.reserve(static_cast<size_t>(value));
    // The living are packed at the front, so copying the first `kept` entries carries over no dead
    // particle. When the pool shrinks, those beyond the new size are lost.
    int kept = std::min(m_NumParticles, value);
    pool.insert(pool.end(), m_Particles.begin(), m_Particles.begin() + kept);
    while (static_cast<int>(pool.size()) < value) pool.push_back(CreateParticle());
    m_Particles = std::move(pool);
    m_NumParticles = kept;
    m_Capacity = value;
    // Leaves the quads collapsed; the particles kept show again after the next AdvanceTime.
    UpdateMesh();
}

void Particle2D::Populate(int count) {
    // Limits the count to the free slots, so 30 asked for with 100 slots and 90 living adds 10.
    int n = std::clamp(count, 0, m_Capacity - m_NumParticles);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < n; ++i) {
        PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles + i)];
        InitParticle(p);
        AdvanceParticle(p, unit(m_random) * p.totalTime);
    }
    m_NumParticles += n;
}

void Particle2D::Destroy() {
    m_particleConfigVO = Particle2DConfig{};
    m_transform = nullptr;
    m_Particles.clear();
    m_Particles.shrink_to_fit();
    m_NumParticles = 0;
    // Has to go to zero together with the arrays: a later Emit then finds the pool full and
    // touches no slot.
    m_Capacity = 0;
    m_Mesh.reset();
    m_Vertices = {};
    m_Uvs = {};
    m_Colors = {};
    m_Triangles = {};
}

// ---- the step ----

void Particle2D::AdvanceTime(float passedTime) {
    int i = 0;
    while (i < m_NumParticles) {
        PDParticle& p = m_Particles[static_cast<size_t>(i)];
        // Age is tested before the move, so a particle that reaches its end in this step is still
        // drawn once and goes in the next.
        if (p.currentTime < p.totalTime) {
            AdvanceParticle(p, passedTime);
            ++i;
            continue;
        }
        int last = m_NumParticles - 1;
        // Fills the gap with the last living particle. With 5 living and slot 1 dead, slot 4 moves
        // to slot 1 and the count drops to 4; i stays at 1 so that the moved particle gets its
        // step too.
        if (i != last) std::swap(p, m_Particles[static_cast<size_t>(last)]);
        CollapseQuad(last);
        --m_NumParticles;
        if (m_NumParticles == 0 && emissionTime == 0) RaiseComplete();
    }

    // Runs after the loop above, because Emit ages its new particles itself and they would
    // otherwise move twice.
    if (emissionTime > 0) Emit(passedTime);

    if (m_NumParticles == 0) {
        m_isOver = true;
        return;
    }
    Vec2 offset;
    Transform* t = LiveTransform();
    if (t && InWorldSpace()) {
        // The world origin in local coordinates cancels the transform's movement. With the emitter
        // at 0, 0 and an unrotated, unscaled transform at x = 10, a particle is born at 10 and
        // drawn at 10 - 10 = 0; once the transform is at 13 it is drawn at -3, the same world
        // place.
        Vec3 o = t->InverseTransformPoint({0, 0, 0});
        offset = {o.x, o.y};
    }
    Vec2 half = PictureSize() * 0.5f;
    for (int k = 0; k < m_NumParticles; ++k) WriteQuad(k, m_Particles[static_cast<size_t>(k)], offset, half);
    if (emissionTime == 0)
        for (int k = m_NumParticles; k < m_Capacity; ++k) CollapseQuad(k);
    HandVerticesToMesh(true);
    if (t) m_bounds.center = t->position();
    m_isOver = false;
}

// New particles for the time passed. A full pool takes no more: the particles due meanwhile are
// dropped at once rather than one loop turn each.
void Particle2D::Emit(float passedTime) {
    if (emissionRate > 0) {
        // m_FrameTime is the emission time still owed, and negative while the next particle is not
        // yet due. At 10 per second, 0.25 s makes particles aged 0.25, 0.15 and 0.05 and leaves
        // -0.05.
        m_FrameTime += passedTime;
        const float interval = 1.0f / emissionRate;
        while (m_FrameTime > 0) {
            if (m_NumParticles >= m_Capacity) {
                // Leaves the same remainder as the full loop would: 0.25 with an interval of 0.1
                // gives 0.05 - 0.1 = -0.05.
                float rest = std::fmod(m_FrameTime, interval);
                m_FrameTime = rest > 0 ? rest - interval : 0;
                break;
            }
            PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles)];
            InitParticle(p);
            // A particle without a lifetime is not counted, so its slot is used again, but its
            // interval is still spent and the loop ends.
            if (p.totalTime > 0) {
                AdvanceParticle(p, m_FrameTime);
                ++m_NumParticles;
            }
            m_FrameTime -= interval;
        }
    }
    // Ends at exactly 0, which the tests for the end of emission compare against; kEndless is
    // never counted down.
    if (emissionTime != kEndless) emissionTime = passedTime < emissionTime ? emissionTime - passedTime : 0;
    if (m_NumParticles == 0 && emissionTime == 0) RaiseComplete();
}

void Particle2D::InitParticle(PDParticle& p) {
    const Particle2DConfig& c = m_particleConfigVO;
    float life = Vary(c.lifespan, c.lifespanVariance);
    p.currentTime = 0;
    p.totalTime = std::max(life, 0.0f);
    // The changes per second below divide by life, so a zero or negative life stops here.
    if (life <= 0) return;

    float ex = emitterX, ey = emitterY;
    Transform* t = LiveTransform();
    if (t && InWorldSpace()) {
        Vec3 e = t->InverseTransformPoint({emitterX, emitterY, 0});
        ex = -e.x;
        ey = -e.y;
    }
    p.x = Vary(ex, c.emitterXVariance);
    p.y = Vary(ey, c.emitterYVariance);
    p.startX = ex;
    p.startY = ey;

    float angle = Vary(c.emitAngle, c.emitAngleVariance);
    float speed = Vary(c.speed, c.speedVariance);
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);

    p.emitRadius = Vary(c.maxRadius, c.maxRadiusVariance);
    // The radius runs from the maximum to the minimum over the life: from 100 to 20 in 2 s is -40
    // per second.
    p.emitRadiusDelta = (Vary(c.minRadius, c.minRadiusVariance) - p.emitRadius) / life;
    p.emitRotation = Vary(c.emitAngle, c.emitAngleVariance);
    p.emitRotationDelta = Vary(c.rotatePerSecond, c.rotatePerSecondVariance);
    p.radialAcceleration = Vary(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = Vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);

    float s0 = std::max(0.1f, Vary(c.startSize, c.startSizeVariance));
    float s1 = std::max(0.1f, Vary(c.endSize, c.endSizeVariance));
    if (c.texture || c.sprite) {
        float w = PictureSize().x;
        // Scale is relative to the picture's width: size 32 with a picture 64 wide gives 0.5. The
        // height takes the same factor, which keeps the proportions.
        p.scale = s0 / w;
        p.scaleDelta = (s1 - s0) / life / w;
    } else {
        p.scale = 1;
        p.scaleDelta = 0;
    }

    Color start = VaryColor(c.startColor, c.startColorVariance);
    Color end = VaryColor(c.endColor, c.endColorVariance);
    p.colorArgb = start;
    p.colorArgbDelta = (end - start) * (1.0f / life);
    p.color = start;

    p.rotation = Vary(c.startRotation, c.startRotationVariance);
    p.rotationDelta = c.enableEndRotation ? (Vary(c.endRotation, c.endRotationVariance) - p.rotation) / life : 0;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime) {
    // Cuts the step at the end of life, so the linear changes stop on their end values however
    // long the step is.
    float dt = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += dt;
    if (m_particleConfigVO.emitterType == EmitterType::RADIAL) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // Radial position comes straight from angle and radius, so the velocity and start position
        // from InitParticle play no part.
        p.x = emitterX - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        float dx = p.x - p.startX, dy = p.y - p.startY;
        // The lower bound avoids dividing by zero while the particle is still on its start point.
        float n = std::max(0.01f, std::sqrt(dx * dx + dy * dy));
        float rx = dx / n, ry = dy / n;
        // (rx, ry) points away from the start point and (-ry, rx) is at right angles to it. For an
        // offset of (3, 4) that is (0.6, 0.8) and (-0.8, 0.6).
        p.velocityX += dt * (rx * p.radialAcceleration - ry * p.tangentialAcceleration + m_particleConfigVO.gravityX);
        p.velocityY += dt * (ry * p.radialAcceleration + rx * p.tangentialAcceleration + m_particleConfigVO.gravityY);
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.scale += p.scaleDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.colorArgb = p.colorArgb + p.colorArgbDelta * dt;
    p.color = p.colorArgb;
}

// ---- the mesh ----

void Particle2D::WriteQuad(int slot, const PDParticle& p, Vec2 offset, Vec2 halfSize) {
    const Particle2DConfig& c = m_particleConfigVO;
    Color tinted = color * p.color;
    // The gradient is read at the share of life passed: 0.5 s of 2 s reads it at 0.25.
    if (c.enableLifeColor && p.totalTime > 0) tinted = tinted * c.lifeColors.Evaluate(p.currentTime / p.totalTime);
    Color32 c32 = Color32::From(tinted);

    float hx = halfSize.x * p.scale, hy = halfSize.y * p.scale;
    Vec2 corners[4] = {{-hx, hy}, {-hx, -hy}, {hx, -hy}, {hx, hy}};
    if (p.rotation != 0) {
        float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        for (Vec2& q : corners) q = {q.x * cs - q.y * sn, q.x * sn + q.y * cs};
    }
    float cx = p.x + offset.x, cy = p.y + offset.y;
    size_t v = static_cast<size_t>(slot) * 4;
    for (size_t k = 0; k < 4; ++k) {
        m_Vertices[v + k].x = corners[k].x + cx;
        m_Vertices[v + k].y = corners[k].y + cy;
        m_Colors[v + k] = c32;
    }
}

// Puts all four corners on one point, so the quad covers no area. The triangle list can thus stay
// fixed while the number of living particles changes.
void Particle2D::CollapseQuad(int slot) {
    size_t v = static_cast<size_t>(slot) * 4;
    for (size_t k = v; k < v + 4; ++k) m_Vertices[k] = {0, 0, m_Vertices[k].z};
}

void Particle2D::UpdateMesh() {
    size_t n = static_cast<size_t>(m_Capacity);
    m_Vertices.resize(n * 4);
    m_Colors.assign(n * 4, Color32{255, 255, 255, 255});
    m_Triangles.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        // Each slot gets its own depth, so overlapping quads do not share a plane; slot 100 lies
        // at -0.004.
        for (size_t k = 0; k < 4; ++k) m_Vertices[i * 4 + k] = {0, 0, -0.00004f * static_cast<float>(i)};
        int v = static_cast<int>(i * 4);
        int* tri = &m_Triangles[i * 6];
        tri[0] = v + 2, tri[1] = v + 1, tri[2] = v;
        tri[3] = v, tri[4] = v + 3, tri[5] = v + 2;
    }
    UpdateUV();
    if (!m_Mesh) return;
    m_Mesh->Clear();
    HandVerticesToMesh(true);
    // UpdateUV has set these already, but before the Clear, so they are given again.
    m_Mesh->uv = m_Uvs;
    m_Mesh->SetTriangles(m_Triangles);
}

void Particle2D::UpdateUV() {
    const Particle2DConfig& c = m_particleConfigVO;
    if (c.sprite) {
        Rect r = c.sprite->rect();
        Vec2 size = c.texture ? Vec2{static_cast<float>(c.texture->width()), static_cast<float>(c.texture->height())}
                              : Vec2{static_cast<float>(c.sprite->texture()->width()),
                                     static_cast<float>(c.sprite->texture()->height())};
        float tw = std::max(size.x, 1.0f), th = std::max(size.y, 1.0f);
        // Turns the pixel rectangle into shares of the texture: x from 64 to 128 in a width of 256
        // becomes 0.25 to 0.5.
        m_CellUv = {Vec2{r.xMax() / tw, r.yMax() / th}, Vec2{r.xMax() / tw, r.yMin() / th},
                    Vec2{r.xMin() / tw, r.yMin() / th}, Vec2{r.xMin() / tw, r.yMax() / th}};
    } else {
        m_CellUv = {Vec2{0, 1}, Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}};
    }
    // Sized by m_Vertices, which therefore has to be resized first.
    m_Uvs.resize(m_Vertices.size());
    for (size_t i = 0; i < m_Uvs.size(); ++i) m_Uvs[i] = m_CellUv[i % 4];
    if (m_Mesh) m_Mesh->uv = m_Uvs;
}

void Particle2D::HandVerticesToMesh(bool withColors) {
    if (!m_Mesh) return;
    m_Mesh->vertices = m_Vertices;
    if (withColors) m_Mesh->SetColors32(m_Colors);
}

// ---- helpers ----

float Particle2D::Vary(float value, float variance) {
    std::uniform_real_distribution<float> unit(0, 1);
    // Maps 0..1 to -1..1, so the sign of the variance does not matter: 10 with variance 2 and a
    // draw of 0.25 gives 9.
    return value + variance * (2 * unit(m_random) - 1);
}

Color Particle2D::VaryColor(Color value, Color variance) {
    auto channel = [this](float v, float spread) { return spread != 0 ? Vary(v, spread) : v; };
    return {channel(value.r, variance.r), channel(value.g, variance.g), channel(value.b, variance.b),
            channel(value.a, variance.a)};
}

Vec2 Particle2D::PictureSize() const {
    const Particle2DConfig& c = m_particleConfigVO;
    if (c.sprite) return c.sprite->rect().size();
    if (c.texture) return {static_cast<float>(c.texture->width()), static_cast<float>(c.texture->height())};
    return {2, 2};
}

bool Particle2D::InWorldSpace() const {
    // Radial particles are placed around the emitter anew in each step, so they cannot stay behind
    // in the world.
    return simulationSpace == SimulationSpace::World && m_particleConfigVO.emitterType == EmitterType::GRAVITY;
}

Transform* Particle2D::LiveTransform() const { return m_transform.get(); }

void Particle2D::RaiseComplete() {
    if (OnComplete) OnComplete();
}
