// Small visual helpers that scenes place on their objects: the hint layer (GameIndicatior) that
// shows a tap hint, a tilt hint, a star burst and an eating burst at world positions on request
// through the event bus; the marker of the tap-hint template; an eye that follows the finger; and
// a development aid that removes its object on a key press.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"

namespace engine {
class ParticleSystem;
}
class Particle2DUGUI;

class GameIndicatior : public engine::Component {
public:
    static inline const std::string EVENT_SHOW_TAP = "EVENT_SHOW_TAP";
    static inline const std::string EVENT_HIDE_TAP = "EVENT_HIDE_TAP";
    static inline const std::string EVENT_SHOW_LEAN = "EVENT_SHOW_LEAN";
    static inline const std::string EVENT_HIDE_LEAN = "EVENT_HIDE_LEAN";
    static inline const std::string EVENT_SHOW_STAR = "EVENT_SHOW_STAR";
    static inline const std::string EVENT_SHOW_EAT_PARTICLE = "EVENT_SHOW_EAT_PARTICLE";

    // Made from their templates on first use, children of this object, then reused.
    engine::Ref<engine::Transform> tapIndicator;
    engine::Ref<engine::Transform> leanIndicator;
    engine::Ref<Particle2DUGUI> starParticle;
    engine::Ref<engine::ParticleSystem> eatParticle;

    void ShowTap(engine::Vec3 worldPosition);
    void HideTap();
    // Mirrored and swinging about -10..+10 degrees when pointing right, +10..+30 otherwise.
    void ShowLean(engine::Vec3 worldPosition, bool directionRight);
    void HideLean();

    static void Bind(engine::ClassBinder<GameIndicatior>& c);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowStar(engine::Vec3 worldPosition);
    void ShowEatParticle(engine::Vec3 worldPosition);
    // The template's instance below this object at the world position, at local scale 1.
    engine::Ref<engine::GameObject> Create(const std::string& path, engine::Vec3 worldPosition);
    // The existing hint shown again at the position, or a new one.
    engine::Ref<engine::Transform> ShowAt(engine::Ref<engine::Transform> hint, const std::string& path,
                                          engine::Vec3 worldPosition);
};

// The marker of the tap-hint template: its area and finger rectangles.
class TapIndicator : public engine::Component {
public:
    engine::Ref<engine::RectTransform> area;
    engine::Ref<engine::RectTransform> finger;
    static void Bind(engine::ClassBinder<TapIndicator>& c);
};

// A pupil that moves inside a small box towards the finger while the screen is touched, and eases
// back to rest when it is not.
class EyeFollowMouse : public engine::Component {
public:
    float radiusX = 1;  // half sizes of the box, local units
    float radiusY = 1;
    float followDamp = 2;  // approach rates per second
    float backDamp = 10;

    static void Bind(engine::ClassBinder<EyeFollowMouse>& c);

    void Start() override;
    void Update() override;

private:
    engine::Vec3 m_Pos;  // rest position
    float m_MinX = 0, m_MinY = 0, m_MaxX = 0, m_MaxY = 0;
};

// Removes its object when x, z or c is pressed: a development aid of debug builds only.
class DestroyEffect : public engine::Component {
public:
    void Update() override;
};
