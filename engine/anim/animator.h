// The keyframe animation controller component: plays the states of an AnimatorController on its
// object and the object's descendants.
//
// - The animation system advances every active and enabled animator once a frame, after the
//   routines and before LateUpdate, by the frame's game time times `speed` times the state's speed
//   (a time scale of 0 holds it). A disabled animator keeps its state and pose.
// - On enable (or when a controller is set) an animator with no state enters the default state.
// - Play switches at once: the state info reads the new state, and the new pose is written at the
//   next advance. Playing the current state without a time keeps it running; with a normalised
//   time it restarts there.
// - CrossFade also switches the current state at once and blends from the old pose to the new one
//   over `normalizedDuration` times the old state's clip length (seconds of animator time). A
//   property that only one of the two clips animates blends with the value it had when the fade
//   began. Only the current (incoming) state's event keys fire.
// - Properties that the current clip does not animate are left as they are.
// - normalizedTime counts passes: 1.5 is half-way through the second pass of a looping state;
//   a clip that does not loop holds its last frame while the count grows past 1.
// - There is one layer: the layer argument is -1 or 0.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

template <class T>
class ClassBinder;

struct AnimatorStateInfo {
    std::string name;        // empty when no state plays
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;        // of the state's clip, seconds
    float speed = 1;         // the state's own speed
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1;
};

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    static int StringToHash(std::string_view name) { return StateNameHash(name); }

    const std::shared_ptr<AnimatorController>& controller() const { return m_controller; }
    void SetController(std::shared_ptr<AnimatorController> controller);

    float speed = 1;

    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void CrossFade(int stateNameHash, float normalizedDuration, int layer = -1, float normalizedTime = kKeepTime);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The current state's clip (weight 1), or nothing when no state or no clip plays.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, int stateNameHash) const;

    // Moves playback on by `deltaTime` seconds (times `speed`), writes the pose, then fires the
    // event keys passed. The animation system calls this once a frame.
    void Advance(float deltaTime);
    // Looks the animated objects and components up again (after the hierarchy changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<Animator>& c);

private:
    struct Playing {
        int state = -1;
        double time = 0;     // seconds into the state, not wrapped
        bool fresh = false;  // nothing played yet: an event at the start time still fires
    };
    // One animated property, looked up on first use and again when its target is gone.
    struct Binding {
        enum class Kind { Unresolved, Missing, LocalPosition, LocalEuler, LocalScale, AnchoredPosition, SizeDelta,
                          AnchorMin, AnchorMax, Pivot, Active, Field };
        CurveBinding source;
        Kind kind = Kind::Unresolved;
        int channel = -1;  // vector channel 0..2; -1: all of them
        std::string fieldChannel;
        const FieldInfo* field = nullptr;
        Ref<Component> component;
        Ref<GameObject> object;
        int euler = -1;  // entry of m_eulers
        bool warned = false;
    };
    // Euler angles last written to a transform, so that one channel can be set without reading
    // the others back from the rotation (which may give another triple of the same rotation).
    struct EulerCache {
        Ref<Transform> transform;
        Quat written;
        Vec3 euler;
        bool valid = false;
    };
    struct BoundCurve {
        int binding;
        const AnimationCurve* curve;
    };

    void PlayIndex(int state, float normalizedTime);
    void CrossFadeIndex(int state, float normalizedDuration, float normalizedTime);
    bool CheckLayer(int layer) const;
    void NoState(const std::string& which, const char* what) const;
    void EnterDefaultState();
    const AnimatorState* StateAt(int index) const;
    float ClipLength(int state) const;
    float SampleTime(const Playing& p) const;
    void PlayByName(std::string stateName) { Play(stateName); }

    using Curves = std::shared_ptr<const std::vector<BoundCurve>>;
    Curves CurvesOf(const AnimationClip& clip);
    int BindingIndex(const CurveBinding& b);
    void Resolve(Binding& b);
    void Unresolvable(Binding& b, const std::string& why);
    int EulerEntry(Transform& t);
    bool Write(Binding& b, float value);
    bool Read(Binding& b, float& value);
    // The rectangle property a binding of one of the rectangle kinds animates.
    static Vec2 RectProperty(const RectTransform& r, Binding::Kind kind);
    static void SetRectProperty(RectTransform& r, Binding::Kind kind, Vec2 v);
    void ApplyPose();
    void ApplyBlend(const AnimationClip* from, float fromTime, const AnimationClip* to, float toTime, float weight);
    void TakeSnapshot();
    void FireEvents(int state, double from, double to, bool inclusive);
    void Dispatch(const AnimationEvent& e);

    std::shared_ptr<AnimatorController> m_controller;
    Playing m_current;
    Playing m_previous;  // the state faded out of, while a fade runs
    bool m_fading = false;
    float m_fadeDuration = 0;
    float m_fadeElapsed = 0;

    uint64_t m_playSerial = 0;  // grows with every Play and CrossFade
    std::vector<Binding> m_bindings;
    std::vector<EulerCache> m_eulers;
    std::vector<const AnimationEvent*> m_eventScratch;
    std::unordered_map<std::string, int> m_bindingIndex;
    std::unordered_map<const AnimationClip*, Curves> m_clipCurves;
    // Grows when the controller or the bindings are replaced: a hook run by a write (an object
    // turned on or off) may do that, and the pose being written then stops.
    uint64_t m_bindingSerial = 0;
    std::vector<float> m_snapshot;  // values at the start of the fade, by binding
    std::vector<float> m_blendFrom, m_blendTo;
    std::vector<uint32_t> m_blendMark;  // 1: from set, 2: to set
    std::vector<int> m_blendTouched;
};

}  // namespace engine
