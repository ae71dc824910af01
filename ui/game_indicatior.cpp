/*
 * Shows hint objects and particle bursts in answer to messages, and moves an eye toward the
 * pointer. While enabled, GameIndicatior listens on the Messenger; a show request passes through
 * Create the first time and reuses the stored reference afterwards. The tap and lean hints are
 * hidden by deactivating them, so the next request finds the same instance. EyeFollowMouse works
 * apart from this: Start records the rest position that Update needs in each frame.
 */
#include "ui/game_indicatior.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "ui/particle_2d_system.h"

using namespace engine;

namespace {
const char* const kTapTemplate = "TapIndicator";
const char* const kLeanTemplate = "LeanIndicator";
const char* const kStarTemplate = "UGUIStar";
const char* const kEatTemplate = "EatParticle";
const char* const kStarSound = "Sounds/Magic zing";
// Degrees: the size of the starting tilt and half the width of the swing in ShowLean.
constexpr float kLeanAngle = 10;
}  // namespace

// ---- GameIndicatior ----

void GameIndicatior::Bind(ClassBinder<GameIndicatior>& c) {
    c.field("tapIndicator", &GameIndicatior::tapIndicator)
        .field("leanIndicator", &GameIndicatior::leanIndicator)
        .field("starParticle", &GameIndicatior::starParticle)
        .field("eatParticle", &GameIndicatior::eatParticle)
        .operation("ShowTap", &GameIndicatior::ShowTap)
        .operation("HideTap", &GameIndicatior::HideTap)
        .operation("ShowLean", &GameIndicatior::ShowLean)
        .operation("HideLean", &GameIndicatior::HideLean);
}

// Each listener added here has its counterpart in OnDisable with the same event, object and
// method. Keep the two lists in step, or a disabled indicator would still be called.
void GameIndicatior::OnEnable() {
    Messenger::AddListener(EVENT_SHOW_TAP, this, &GameIndicatior::ShowTap);
    Messenger::AddListener(EVENT_HIDE_TAP, this, &GameIndicatior::HideTap);
    Messenger::AddListener(EVENT_SHOW_LEAN, this, &GameIndicatior::ShowLean);
    Messenger::AddListener(EVENT_HIDE_LEAN, this, &GameIndicatior::HideLean);
    Messenger::AddListener(EVENT_SHOW_STAR, this, &GameIndicatior::ShowStar);
    Messenger::AddListener(EVENT_SHOW_EAT_PARTICLE, this, &GameIndicatior::ShowEatParticle);
}

void GameIndicatior::OnDisable() {
    Messenger::RemoveListener(EVENT_SHOW_TAP, this, &GameIndicatior::ShowTap);
    Messenger::RemoveListener(EVENT_HIDE_TAP, this, &GameIndicatior::HideTap);
    Messenger::RemoveListener(EVENT_SHOW_LEAN, this, &GameIndicatior::ShowLean);
    Messenger::RemoveListener(EVENT_HIDE_LEAN, this, &GameIndicatior::HideLean);
    Messenger::RemoveListener(EVENT_SHOW_STAR, this, &GameIndicatior::ShowStar);
    Messenger::RemoveListener(EVENT_SHOW_EAT_PARTICLE, this, &GameIndicatior::ShowEatParticle);
}

// The position is set after parenting, so it is a world position whatever the parent's transform.
// Returns null when the template gives no object.
Ref<GameObject> GameIndicatior::Create(const std::string& path, Vec3 worldPosition) {
    Ref<GameObject> go = InstantiateTemplate(path, &transform());
    if (!go) return nullptr;
    go->transform().SetPosition(worldPosition);
    go->transform().SetLocalScale(Vec3::One());
    return go;
}

// Returns the reference the caller must store. If creation fails that is null, so the next request
// tries the template again.
Ref<Transform> GameIndicatior::ShowAt(Ref<Transform> hint, const std::string& path, Vec3 worldPosition) {
    if (!hint) {
        Ref<GameObject> go = Create(path, worldPosition);
        return go ? Ref<Transform>(&go->transform()) : nullptr;
    }
    hint->gameObject().SetActive(true);
    hint->SetPosition(worldPosition);
    return hint;
}

void GameIndicatior::ShowTap(Vec3 worldPosition) { tapIndicator = ShowAt(tapIndicator, kTapTemplate, worldPosition); }

void GameIndicatior::HideTap() {
    if (tapIndicator) tapIndicator->gameObject().SetActive(false);
}

// The tilt is reset first because the tween is relative: from -10 a turn of +20 ends at +10, and
// from +10 it ends at +30. The yoyo loop has no end, so HideLean has to stop it.
void GameIndicatior::ShowLean(Vec3 worldPosition, bool directionRight) {
    leanIndicator = ShowAt(leanIndicator, kLeanTemplate, worldPosition);
    if (!leanIndicator) return;
    Transform& t = *leanIndicator;
    t.SetLocalEulerAngles({0, 0, directionRight ? -kLeanAngle : kLeanAngle});
    tween::LocalRotate(t, {0, 0, 2 * kLeanAngle}, 0.5f, RotateMode::Relative)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
    // x is set to -1 or 1 outright rather than multiplied, so repeated calls do not flip the hint
    // back and forth; y and z keep their values.
    Vec3 scale = t.localScale();
    t.SetLocalScale({directionRight ? -1.0f : 1.0f, scale.y, scale.z});
}

void GameIndicatior::HideLean() {
    if (!leanIndicator) return;
    // Killed before hiding, since the endless swing would otherwise remain on the inactive hint
    // and add to the one the next ShowLean starts.
    tween::Kill(*leanIndicator);
    leanIndicator->gameObject().SetActive(false);
}

// The sound plays on each request, even when the star cannot be created. On reuse the particle
// object itself is moved, not the root of its template.
void GameIndicatior::ShowStar(Vec3 worldPosition) {
    AudioManager::Instance().PlaySoundEffect(kStarSound, 1, 0);
    if (!starParticle) {
        Ref<GameObject> go = Create(kStarTemplate, worldPosition);
        if (go) starParticle = go->GetComponentInChildren<Particle2DUGUI>(true);
    } else {
        starParticle->gameObject().SetActive(true);
        starParticle->transform().SetPosition(worldPosition);
    }
    if (starParticle) starParticle->Play();
}

void GameIndicatior::ShowEatParticle(Vec3 worldPosition) {
    if (!eatParticle) {
        Ref<GameObject> go = Create(kEatTemplate, worldPosition);
        if (go) eatParticle = go->GetComponentInChildren<ParticleSystem>(true);
        return;
    }
    // A burst still playing is left to finish where it is and the new request is dropped.
    // Otherwise leftover particles are cleared before the restart.
    if (eatParticle->isPlaying()) return;
    eatParticle->Clear();
    eatParticle->Play();
    eatParticle->transform().SetPosition(worldPosition);
}

// ---- TapIndicator ----

void TapIndicator::Bind(ClassBinder<TapIndicator>& c) {
    c.field("area", &TapIndicator::area).field("finger", &TapIndicator::finger);
}

// ---- EyeFollowMouse ----

void EyeFollowMouse::Bind(ClassBinder<EyeFollowMouse>& c) {
    c.field("radiusX", &EyeFollowMouse::radiusX)
        .field("radiusY", &EyeFollowMouse::radiusY)
        .field("followDamp", &EyeFollowMouse::followDamp)
        .field("backDamp", &EyeFollowMouse::backDamp);
}

void EyeFollowMouse::Start() { m_Pos = transform().localPosition(); }

void EyeFollowMouse::Update() {
    // The limits are worked out again in each frame, so a radius changed at run time takes effect
    // at once.
    m_MinX = m_Pos.x - radiusX;
    m_MaxX = m_Pos.x + radiusX;
    m_MinY = m_Pos.y - radiusY;
    m_MaxY = m_Pos.y + radiusY;
    Vec3 local = transform().localPosition();
    float dt = Time::deltaTime();
    Ref<Camera> cam = Camera::main();
    if (Input::GetMouseButton(0) && cam) {
        Vec3 screen = Input::mousePosition();
        Vec3 pointer = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        // The goal lies one unit from the eye toward the pointer, then is clamped to the box, and
        // z is kept. With rest x 0, radiusX 1 and the eye at 0.5, a pointer far to the right gives
        // 1.5, clamped to 1; at followDamp 2 and a 0.02 s frame the eye covers 4% of the gap, to
        // 0.52.
        Vec3 goal = local + (pointer - local).Normalized();
        goal = {std::max(m_MinX, std::min(goal.x, m_MaxX)), std::max(m_MinY, std::min(goal.y, m_MaxY)), local.z};
        transform().SetLocalPosition(Vec3::Lerp(local, goal, followDamp * dt));
    } else {
        // Also taken when there is no main camera. At backDamp 10 and a 0.02 s frame, a fifth of
        // the way back is covered.
        transform().SetLocalPosition(Vec3::Lerp(local, m_Pos, backDamp * dt));
    }
}

// ---- DestroyEffect ----

void DestroyEffect::Update() {
#ifndef NDEBUG
    if (Input::GetKeyDown(KeyCode::X) || Input::GetKeyDown(KeyCode::Z) || Input::GetKeyDown(KeyCode::C))
        engine::Destroy(&gameObject());
#endif
}
