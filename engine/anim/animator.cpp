/*
 * Plays an AnimatorController's states on one layer, writing clip curves into transforms, rects,
 * active flags and component fields, and calls event keys on the object's components. Play and
 * CrossFade only choose states and times; Advance then moves the times, writes the pose and fires
 * the events passed, in that order. Curves reach their targets through a shared table of bindings,
 * resolved on first use and addressed by index. Writes and events can run other code that changes
 * this animator, so two serial numbers, one for playback and one for bindings, tell running loops
 * to stop.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"

namespace engine {

namespace {

constexpr double kEventSlack = 1e-6;  // keys this close to the end of a step fire in that step
// Bounds the passes FireEvents scans when a step is huge beside a short looping clip; keys in
// passes beyond it do not fire.
constexpr long kMaxPassesPerStep = 1000;

// "m_LocalPosition" -> "localPosition"; other names unchanged.
std::string WithoutPrefix(std::string_view name) {
    std::string s(name);
    if (s.size() > 2 && s.starts_with("m_")) {
        s.erase(0, 2);
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    }
    return s;
}

// "color" -> "m_Color".
std::string WithPrefix(std::string_view name) {
    std::string s = "m_" + std::string(name);
    if (s.size() > 2) s[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[2])));
    return s;
}

// Tries the name as given, then its other spelling: "m_Color" also finds "color", and "color" also
// finds "m_Color". Null when neither exists.
const FieldInfo* FindFieldLoose(const ClassInfo& cls, std::string_view name) {
    if (const FieldInfo* f = cls.FindField(name)) return f;
    std::string other = name.starts_with("m_") ? WithoutPrefix(name) : WithPrefix(name);
    return cls.FindField(other);
}

// Returns -1 for no channel, meaning the whole vector, and -2 for a name that is not a channel.
int VectorChannel(std::string_view ch) {
    if (ch.empty()) return -1;
    if (ch == "x") return 0;
    if (ch == "y") return 1;
    if (ch == "z") return 2;
    return -2;
}

// A negative channel sets every component to the same value; a channel the vector lacks is
// ignored.
template <class V>
void SetChannel(V& v, int channel, float value) {
    constexpr int n = std::is_same_v<V, Vec2> ? 2 : 3;
    // Indexing from x relies on the components being consecutive floats.
    float* p = &v.x;
    if (channel < 0) {
        for (int i = 0; i < n; ++i) p[i] = value;
    } else if (channel < n) {
        p[channel] = value;
    }
}

template <class V>
float GetChannel(const V& v, int channel) {
    // With no channel given, x stands for the whole vector.
    return (&v.x)[std::max(channel, 0)];
}

}  // namespace

// ---- designer side ----

void Animator::Bind(ClassBinder<Animator>& c) {
    c.property("controller", &Animator::controller, &Animator::SetController)
        .field("speed", &Animator::speed)
        .operation("Play", &Animator::PlayByName);
}

// Drops everything derived from the old controller. The curve lists point into its clips and are
// keyed by clip address, so none may outlive the change. Raising both serials stops a pose or
// event loop that is running when a handler calls this.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    m_current = {};
    m_previous = {};
    m_fading = false;
    m_bindings.clear();
    m_bindingIndex.clear();
    m_clipCurves.clear();
    m_eulers.clear();
    ++m_playSerial;
    ++m_bindingSerial;
    EnterDefaultState();
}

void Animator::OnEnable() {
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Track(*this);
    // An animator that already has a state resumes it where it stood; only one without a state
    // enters the default.
    if (m_current.state < 0) EnterDefaultState();
}

void Animator::OnDisable() {
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Untrack(*this);
}

void Animator::EnterDefaultState() {
    if (!m_controller || m_controller->defaultState < 0) return;
    // The last member marks the state as fresh, so that an event key exactly at its start time
    // still fires.
    m_current = Playing{m_controller->defaultState, 0, true};
}

// ---- playing ----

bool Animator::CheckLayer(int layer) const {
    // Both -1 and 0 mean the single layer.
    if (layer == -1 || layer == 0) return true;
    Log::Error("Animator on '" + name() + "' has one layer; layer " + std::to_string(layer) + " does not exist");
    return false;
}

// The pointer leads into the controller's own list, so it is good only while that controller is
// held. Null for no controller or an index out of range, such as the -1 of no state.
const AnimatorState* Animator::StateAt(int index) const {
    if (!m_controller || index < 0 || index >= static_cast<int>(m_controller->states.size())) return nullptr;
    return &m_controller->states[static_cast<size_t>(index)];
}

float Animator::ClipLength(int state) const {
    const AnimatorState* st = StateAt(state);
    // A state without a clip has length 0, which makes normalized times start at 0 and a
    // cross-fade out of it immediate.
    return st && st->clip ? st->clip->length : 0.0f;
}

void Animator::NoState(const std::string& which, const char* what) const {
    if (!m_controller) Log::Warning("Animator on '" + name() + "' has no controller: no state " + which + " to " + what);
    else Log::Warning("Animator on '" + name() + "': no state " + which + " to " + what);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckLayer(layer)) return;
    int index = m_controller ? m_controller->FindState(stateName) : -1;
    if (index < 0) {
        NoState("'" + std::string(stateName) + "'", "play");
        return;
    }
    PlayIndex(index, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (!CheckLayer(layer)) return;
    int index = m_controller ? m_controller->FindState(stateNameHash) : -1;
    if (index < 0) {
        NoState("with hash " + std::to_string(stateNameHash), "play");
        return;
    }
    PlayIndex(index, normalizedTime);
}

// Switches at once, ending any fade. The serial rises even when the state stays the same, so the
// remaining event keys of a running step are dropped.
void Animator::PlayIndex(int state, float normalizedTime) {
    bool keep = normalizedTime == kKeepTime;
    m_fading = false;
    ++m_playSerial;
    // Keeping the time of the state already playing lets it run on without a restart. For another
    // state, keeping the time means starting at 0.
    if (keep && state == m_current.state) return;
    // Normalized time is a fraction of the target clip: 0.25 of a 2 second clip starts at 0.5
    // seconds.
    m_current = Playing{state, keep ? 0.0 : static_cast<double>(normalizedTime) * ClipLength(state), true};
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTime) {
    if (!CheckLayer(layer)) return;
    int index = m_controller ? m_controller->FindState(stateName) : -1;
    if (index < 0) {
        NoState("'" + std::string(stateName) + "'", "cross-fade to");
        return;
    }
    CrossFadeIndex(index, normalizedDuration, normalizedTime);
}

void Animator::CrossFade(int stateNameHash, float normalizedDuration, int layer, float normalizedTime) {
    if (!CheckLayer(layer)) return;
    int index = m_controller ? m_controller->FindState(stateNameHash) : -1;
    if (index < 0) {
        NoState("with hash " + std::to_string(stateNameHash), "cross-fade to");
        return;
    }
    CrossFadeIndex(index, normalizedDuration, normalizedTime);
}

// Starts a blend from the current state to `state`. The duration is a fraction of the current
// clip's length, so 0.25 during a 2 second clip fades for 0.5 seconds, while the start time is a
// fraction of the target's.
void Animator::CrossFadeIndex(int state, float normalizedDuration, float normalizedTime) {
    bool keep = normalizedTime == kKeepTime;
    if (keep && state == m_current.state && !m_fading) return;  // already there
    double duration = static_cast<double>(normalizedDuration) * ClipLength(m_current.state);
    // Nothing to fade from or no time to fade in: play directly. Written as !(duration > 0) so
    // that NaN also lands here.
    if (m_current.state < 0 || !(duration > 0)) {
        PlayIndex(state, normalizedTime);
        return;
    }
    // A fade begun during another fade drops the older state and starts from the one that was
    // fading in.
    m_previous = m_current;
    m_current = Playing{state, keep ? 0.0 : static_cast<double>(normalizedTime) * ClipLength(state), true};
    m_fading = true;
    m_fadeDuration = static_cast<float>(duration);
    m_fadeElapsed = 0;
    ++m_playSerial;
    // Must come after both states are set, since it collects the bindings of both clips.
    TakeSnapshot();
}

// ---- state read-out ----

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!CheckLayer(layer)) return info;
    const AnimatorState* st = StateAt(m_current.state);
    if (!st) return info;
    info.name = st->name;
    info.shortNameHash = st->nameHash;
    info.length = ClipLength(m_current.state);
    // Not wrapped: 5 seconds into a 2 second clip reads 2.5, two full passes and a half.
    info.normalizedTime = info.length > 0 ? static_cast<float>(m_current.time / info.length) : 0.0f;
    info.speed = st->speed;
    info.loop = st->loop;
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!CheckLayer(layer)) return {};
    const AnimatorState* st = StateAt(m_current.state);
    if (!st || !st->clip) return {};
    // During a fade only the incoming state's clip is reported, at full weight.
    return {AnimatorClipInfo{st->clip, 1.0f}};
}

bool Animator::IsInTransition(int layer) const { return CheckLayer(layer) && m_fading; }

bool Animator::HasState(int layer, int stateNameHash) const {
    // Tests the layer itself instead of using CheckLayer, so asking about another layer logs no
    // error.
    return (layer == 0 || layer == -1) && m_controller && m_controller->FindState(stateNameHash) >= 0;
}

// ---- advancing ----

float Animator::SampleTime(const Playing& p) const {
    const AnimatorState* st = StateAt(p.state);
    double length = ClipLength(p.state);
    if (!st || length <= 0) return 0;
    if (st->loop) {
        // fmod keeps the sign of the time, so playing backwards needs the correction: -0.5 in a 2
        // second loop gives 1.5.
        double t = std::fmod(p.time, length);
        return static_cast<float>(t < 0 ? t + length : t);
    }
    return static_cast<float>(std::clamp(p.time, 0.0, length));
}

// Runs one step: moves the times, writes the pose, then fires the event keys between the old and
// new time. The pose comes first so that event handlers see the object as it stands at the new
// time.
void Animator::Advance(float deltaTime) {
    std::shared_ptr<AnimatorController> hold = m_controller;  // a handler may replace it
    if (!hold) return;
    if (m_current.state < 0) EnterDefaultState();
    const AnimatorState* current = StateAt(m_current.state);
    if (!current) return;
    double step = static_cast<double>(deltaTime) * speed;
    double from = m_current.time;
    m_current.time += step * current->speed;
    if (m_fading) {
        if (const AnimatorState* prev = StateAt(m_previous.state)) m_previous.time += step * prev->speed;
        // The fade follows the animator's speed but not the states' own, and takes the absolute
        // value so that it also finishes when playing backwards.
        m_fadeElapsed += static_cast<float>(std::fabs(step));
    }
    // Writing the pose can activate objects and call setters, and code run from there may play
    // another state or swap the controller. Either raises a serial, and the rest of this step then
    // no longer applies.
    uint64_t bindings = m_bindingSerial, plays = m_playSerial;
    ApplyPose();
    if (bindings != m_bindingSerial || plays != m_playSerial) return;  // a hook took over
    // Ended only after the pose is written, so the last blended frame is written at full weight.
    if (m_fading && m_fadeElapsed >= m_fadeDuration) m_fading = false;
    // Keys fire only when time moves forward. A step of zero leaves the state fresh, so its first
    // key still waits for the first real step.
    if (m_current.time > from) {
        bool inclusive = m_current.fresh;
        // Cleared before the events fire: a handler that plays a state sets a new fresh flag,
        // which must survive.
        m_current.fresh = false;
        FireEvents(m_current.state, from, m_current.time, inclusive);
    }
}

void Animator::ApplyPose() {
    const AnimatorState* current = StateAt(m_current.state);
    if (!current) return;
    if (m_fading) {
        const AnimatorState* prev = StateAt(m_previous.state);
        float w = m_fadeDuration > 0 ? std::clamp(m_fadeElapsed / m_fadeDuration, 0.0f, 1.0f) : 1.0f;
        ApplyBlend(prev ? prev->clip.get() : nullptr, SampleTime(m_previous), current->clip.get(),
                   SampleTime(m_current), w);
        return;
    }
    if (!current->clip) return;
    float t = SampleTime(m_current);
    // Holding the shared list keeps it alive if a write leads to SetController, which clears the
    // map that owns it.
    Curves curves = CurvesOf(*current->clip);
    uint64_t bindings = m_bindingSerial;
    for (const BoundCurve& bc : *curves) {
        Write(m_bindings[static_cast<size_t>(bc.binding)], bc.curve->Evaluate(t));
        // The binding table was emptied or rebuilt, so the remaining indexes no longer fit. A mere
        // change of state lets the pose finish, and Advance stops afterwards.
        if (bindings != m_bindingSerial) return;
    }
}

// Blends each binding that either clip drives. A side without a curve for it uses the value
// captured when the fade began, so a property only one clip animates moves smoothly from or to
// that value. Either clip may be null.
void Animator::ApplyBlend(const AnimationClip* from, float fromTime, const AnimationClip* to, float toTime,
                          float weight) {
    static const std::vector<BoundCurve> kNone;
    Curves fromHeld = from ? CurvesOf(*from) : nullptr;
    Curves toHeld = to ? CurvesOf(*to) : nullptr;
    const auto& fromCurves = fromHeld ? *fromHeld : kNone;
    const auto& toCurves = toHeld ? *toHeld : kNone;
    size_t n = m_bindings.size();
    m_blendFrom.resize(n);
    m_blendTo.resize(n);
    m_blendMark.resize(n, 0);
    m_snapshot.resize(n, 0);
    m_blendTouched.clear();
    for (const BoundCurve& bc : fromCurves) {
        // Bit 1 marks a value from the old clip, bit 2 one from the new. Testing for an empty mark
        // first lists a binding once even if both clips drive it.
        if (!m_blendMark[bc.binding]) m_blendTouched.push_back(bc.binding);
        m_blendMark[bc.binding] |= 1;
        m_blendFrom[bc.binding] = bc.curve->Evaluate(fromTime);
    }
    for (const BoundCurve& bc : toCurves) {
        if (!m_blendMark[bc.binding]) m_blendTouched.push_back(bc.binding);
        m_blendMark[bc.binding] |= 2;
        m_blendTo[bc.binding] = bc.curve->Evaluate(toTime);
    }
    // All results are worked out before the first write, because a write can run code that uses
    // the shared scratch members again. The list of touched bindings is copied below for the same
    // reason.
    std::vector<float> values(m_blendTouched.size());
    for (size_t i = 0; i < m_blendTouched.size(); ++i) {
        auto b = static_cast<size_t>(m_blendTouched[i]);
        float a = (m_blendMark[b] & 1) ? m_blendFrom[b] : m_snapshot[b];
        float z = (m_blendMark[b] & 2) ? m_blendTo[b] : m_snapshot[b];
        // Back to zero for the next call, which relies on finding every mark empty.
        m_blendMark[b] = 0;
        // From 2 to 6 at weight 0.25 gives 3.
        values[i] = a + (z - a) * weight;
    }
    std::vector<int> touched = m_blendTouched;
    uint64_t bindings = m_bindingSerial;
    for (size_t i = 0; i < touched.size(); ++i) {
        Write(m_bindings[static_cast<size_t>(touched[i])], values[i]);
        if (bindings != m_bindingSerial) return;
    }
}

// Records the present value of every binding at the start of a fade, for ApplyBlend to use where a
// clip has no curve. Values that cannot be read stay 0.
void Animator::TakeSnapshot() {
    const AnimatorState* prev = StateAt(m_previous.state);
    const AnimatorState* cur = StateAt(m_current.state);
    for (const AnimatorState* st : {prev, cur})
        if (st && st->clip) CurvesOf(*st->clip);
    m_snapshot.assign(m_bindings.size(), 0);
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        float v = 0;
        if (Read(m_bindings[i], v)) m_snapshot[i] = v;
    }
}

// ---- event keys ----

void Animator::FireEvents(int state, double from, double to, bool inclusive) {
    // Collects the keys passed between `from` and `to`, then dispatches them. Collecting first
    // means that no handler runs while the clip's keys are being scanned.
    const AnimatorState* st = StateAt(state);
    if (!st || !st->clip || st->clip->events.empty()) return;
    const AnimationClip& clip = *st->clip;
    const double length = clip.length;
    auto passed = [&](double t) {
        // The window excludes its start and includes its end, both shifted by the slack. A key at
        // 0.5 fires in a step from 0 to 0.5 and not again in the step from 0.5 to 1. `inclusive`
        // adds a key at the very start, for a fresh state.
        return (t > from + kEventSlack || (inclusive && t >= from - kEventSlack)) && t <= to + kEventSlack;
    };
    m_eventScratch.clear();
    if (!st->loop || length <= 0) {
        // The time of a non-looping state keeps growing past the end; keys placed beyond the
        // clip's length are left out.
        for (const AnimationEvent& e : clip.events)
            if (e.time <= length + kEventSlack && passed(e.time)) m_eventScratch.push_back(&e);
    } else {
        // Times here are unwrapped, so each pass is tested at its own offset. With a length of 1
        // and a step from 0.9 to 2.1, passes 0 to 2 are scanned: a key at 0 fires at 1 and 2, a
        // key at 0.5 only at 1.5. Subtracting the slack also scans the earlier pass when `from`
        // lies on a boundary, for a key at that pass's end.
        long first = static_cast<long>(std::floor((from - kEventSlack) / length));
        long last = std::min(static_cast<long>(std::floor((to + kEventSlack) / length)), first + kMaxPassesPerStep);
        for (long pass = first; pass <= last; ++pass)
            for (const AnimationEvent& e : clip.events)
                if (passed(pass * length + e.time)) m_eventScratch.push_back(&e);
    }
    if (m_eventScratch.empty()) return;
    // A handler may play another state or destroy the object: the keys after it then no longer fire.
    std::vector<const AnimationEvent*> due;
    // Moved to a local list, since a handler may cause the member to be filled again.
    due.swap(m_eventScratch);
    uint64_t serial = m_playSerial;
    // The collected pointers lead into this clip, which must outlive a handler that replaces the
    // controller.
    auto keepAlive = st->clip;
    for (const AnimationEvent* e : due) {
        if (IsDestroyed() || serial != m_playSerial) break;
        Dispatch(*e);
    }
}

// Offers the event to every component of the object. Within a component the first operation of
// that name that accepts the call takes it, so each component receives the event at most once. An
// error is logged if none does.
void Animator::Dispatch(const AnimationEvent& e) {
    const Arg record = Arg::Any(e);
    const Arg text(e.stringParameter), number(e.floatParameter), whole(e.intParameter);
    // The order in which a one-parameter operation is offered its argument: the whole event, then
    // its text, float and integer. The first one accepted ends the search.
    const Arg* candidates[] = {&record, &text, &number, &whole};
    bool received = false;
    for (Component* c : gameObject().components()) {
        for (const OperationInfo* op : c->classInfo().FindOperations(e.functionName)) {
            bool called = false;
            Engine::Guard(c, "an animation event", [&] {
                if (op->arity == 0) {
                    called = op->call(*c, {});
                    return;
                }
                // Operations with more than one parameter cannot receive events.
                if (op->arity != 1) return;
                for (const Arg* a : candidates)
                    if ((called = op->call(*c, std::span<const Arg>(a, 1)))) return;
            });
            if (called) {
                received = true;
                break;
            }
        }
        // A handler may have destroyed this animator, so neither the component list nor the
        // missing-receiver error is touched after that.
        if (IsDestroyed()) return;
    }
    if (!received)
        Log::Error("Animation event '" + e.functionName + "' on '" + name() + "' has no receiver");
}

// ---- bindings ----

void Animator::Rebind() {
    // Marks every binding to be looked up again at its next read or write. The entries keep their
    // places, so the indexes in cached curve lists stay good, and `warned` is kept, so a target
    // still missing is not logged twice.
    for (Binding& b : m_bindings) {
        b.kind = Binding::Kind::Unresolved;
        b.component.Reset();
        b.object.Reset();
    }
    // Indexes into this list go stale here; Resolve assigns new ones before they are used.
    m_eulers.clear();
}

// Translates a clip's curves to binding indexes once and reuses the list afterwards. The entries
// point at curves inside the clip, so the clip must outlive them.
Animator::Curves Animator::CurvesOf(const AnimationClip& clip) {
    auto it = m_clipCurves.find(&clip);
    if (it != m_clipCurves.end()) return it->second;
    auto out = std::make_shared<std::vector<BoundCurve>>();
    out->reserve(clip.curves.size());
    for (const ClipCurve& c : clip.curves) out->push_back(BoundCurve{BindingIndex(c.binding), &c.curve});
    return m_clipCurves.emplace(&clip, std::move(out)).first->second;
}

int Animator::BindingIndex(const CurveBinding& b) {
    // Clips that animate the same property of the same object share one index, which is how
    // ApplyBlend pairs their curves. The line breaks keep the parts apart, so "a" with "bc"
    // differs from "ab" with "c".
    std::string key = b.path + '\n' + b.component + '\n' + b.property;
    auto it = m_bindingIndex.find(key);
    if (it != m_bindingIndex.end()) return it->second;
    int index = static_cast<int>(m_bindings.size());
    Binding binding;
    binding.source = b;
    m_bindings.push_back(std::move(binding));
    m_bindingIndex.emplace(std::move(key), index);
    return index;
}

void Animator::Unresolvable(Binding& b, const std::string& why) {
    // Missing is lasting: reads and writes then return at once without another lookup, until
    // Rebind or a new controller. A component added later is therefore not picked up by itself.
    b.kind = Binding::Kind::Missing;
    if (b.warned) return;
    b.warned = true;
    std::string path = b.source.path.empty() ? "itself" : "'" + b.source.path + "'";
    Log::Warning("Animator on '" + name() + "' cannot animate " + b.source.component + "." + b.source.property +
                 " of " + path + ": " + why);
}

// One cache per transform, shared by the separate x, y and z bindings, so each sees the angles the
// others wrote.
int Animator::EulerEntry(Transform& t) {
    for (size_t i = 0; i < m_eulers.size(); ++i)
        if (m_eulers[i].transform.get() == &t) return static_cast<int>(i);
    m_eulers.push_back(EulerCache{Ref<Transform>(&t), {}, {}, false});
    return static_cast<int>(m_eulers.size()) - 1;
}

// Finds the object by path, empty meaning the animator's own, and then the target by component
// name: the active flag, a transform property or a registered component's field. The kind is set
// last, after all checks, and every failure ends as Missing through Unresolvable.
void Animator::Resolve(Binding& b) {
    using Kind = Binding::Kind;
    b.component.Reset();
    b.object.Reset();
    b.field = nullptr;
    Transform* t = b.source.path.empty() ? &transform() : transform().Find(b.source.path);
    if (!t) return Unresolvable(b, "no such object");
    GameObject& go = t->gameObject();
    const std::string& property = b.source.property;
    size_t dot = property.find('.');
    // Splits at the first dot: "m_LocalPosition.x" gives base "m_LocalPosition" and channel "x".
    // Without a dot the whole name is the base and the channel is empty.
    std::string base = property.substr(0, dot);
    std::string channel = dot == std::string::npos ? std::string() : property.substr(dot + 1);
    const std::string& cls = b.source.component;

    if (cls == "GameObject") {
        // "m_IsActive" is compared unstripped, because without its prefix it would read
        // "isActive".
        if (WithoutPrefix(base) != "active" && base != "m_IsActive") return Unresolvable(b, "only \"active\" is animated");
        b.kind = Kind::Active;
        b.object = Ref<GameObject>(&go);
        return;
    }
    if (cls == "Transform" || cls == "RectTransform") {
        static const std::pair<const char*, Kind> kProps[] = {
            {"localPosition", Kind::LocalPosition}, {"localEulerAngles", Kind::LocalEuler},
            {"localEulerAnglesRaw", Kind::LocalEuler}, {"localScale", Kind::LocalScale},
            {"anchoredPosition", Kind::AnchoredPosition}, {"sizeDelta", Kind::SizeDelta},
            {"anchorMin", Kind::AnchorMin}, {"anchorMax", Kind::AnchorMax}, {"pivot", Kind::Pivot}};
        std::string n = WithoutPrefix(base);
        Kind kind = Kind::Missing;
        for (const auto& [propName, k] : kProps)
            if (n == propName) kind = k;
        if (kind == Kind::Missing) return Unresolvable(b, "no such transform property");
        // Relies on the rect kinds standing together in the enum, from AnchoredPosition to Pivot.
        bool rect = kind >= Kind::AnchoredPosition && kind <= Kind::Pivot;
        if (rect && !t->isRect()) return Unresolvable(b, "the object has no RectTransform");
        int ch = VectorChannel(channel);
        // Rect properties have two components, so z is refused for them.
        if (ch == -2 || (rect && ch == 2)) return Unresolvable(b, "no channel '" + channel + "'");
        b.kind = kind;
        b.channel = ch;
        b.component = Ref<Component>(t);
        if (kind == Kind::LocalEuler) b.euler = EulerEntry(*t);
        return;
    }
    const ClassInfo* info = Registry::Get().Find(cls);
    if (!info) return Unresolvable(b, "no component class of that name");
    Component* c = go.GetComponent(*info);
    if (!c) return Unresolvable(b, "the object has no such component");
    const FieldInfo* field = FindFieldLoose(c->classInfo(), base);
    if (!field) return Unresolvable(b, "no such field");
    // Reads the field once now, so that a wrong channel is reported here and not met again at
    // every write.
    if (!field->setNumber || !field->getNumber || !field->getNumber(*c, channel))
        return Unresolvable(b, "not a number or no channel '" + channel + "'");
    b.kind = Kind::Field;
    b.field = field;
    b.fieldChannel = channel;
    b.component = Ref<Component>(c);
}

// Sets one target, resolving it first if needed; false when there is nothing to write to.
bool Animator::Write(Binding& b, float value) {
    using Kind = Binding::Kind;
    if (b.kind == Kind::Unresolved) Resolve(b);
    if (b.kind == Kind::Missing) return false;
    bool alive = b.kind == Kind::Active ? b.object.IsAlive() : b.component.IsAlive();
    if (!alive) {
        // The target is gone, but another object may now stand at the same path, so it is looked
        // up once more. If that fails, the binding becomes Missing.
        Resolve(b);
        if (b.kind == Kind::Missing) return false;
    }
    if (b.kind == Kind::Active) {
        // A blended flag switches once it passes half way. SetActive is called only on a change,
        // not on every frame.
        bool on = value > 0.5f;
        if (b.object->activeSelf() != on) b.object->SetActive(on);
        return true;
    }
    if (b.kind == Kind::Field) return b.field->setNumber(*b.component, b.fieldChannel, value);
    // Resolve stores a Transform for every kind that gets this far, which makes the cast valid.
    auto* t = static_cast<Transform*>(b.component.get());
    switch (b.kind) {
        case Kind::LocalPosition: {
            // Read, change one channel, write back: the x, y and z curves are separate bindings
            // and must not disturb each other.
            Vec3 p = t->localPosition();
            SetChannel(p, b.channel, value);
            t->SetLocalPosition(p);
            break;
        }
        case Kind::LocalScale: {
            Vec3 s = t->localScale();
            SetChannel(s, b.channel, value);
            t->SetLocalScale(s);
            break;
        }
        case Kind::LocalEuler: {
            EulerCache& ec = m_eulers[static_cast<size_t>(b.euler)];
            // One rotation has several sets of angles: (180, 0, 0) equals (0, 180, 180). Reading
            // angles back between the x, y and z writes could mix two sets, so the last written
            // angles are used as long as the rotation is still the one they produced. If something
            // else turned the transform, they are read afresh.
            Vec3 e = ec.valid && t->localRotation() == ec.written ? ec.euler : t->localEulerAngles();
            SetChannel(e, b.channel, value);
            t->SetLocalEulerAngles(e);
            // Stores the rotation as read back after the write, since that is what the next
            // comparison will see.
            ec = EulerCache{Ref<Transform>(t), t->localRotation(), e, true};
            break;
        }
        // Only the rect kinds remain here.
        default: {
            RectTransform* r = t->AsRect();
            if (!r) return false;
            Vec2 v = RectProperty(*r, b.kind);
            SetChannel(v, b.channel, value);
            SetRectProperty(*r, b.kind, v);
        }
    }
    return true;
}

Vec2 Animator::RectProperty(const RectTransform& r, Binding::Kind kind) {
    using Kind = Binding::Kind;
    switch (kind) {
        case Kind::AnchoredPosition: return r.anchoredPosition();
        case Kind::SizeDelta: return r.sizeDelta();
        case Kind::AnchorMin: return r.anchorMin();
        case Kind::AnchorMax: return r.anchorMax();
        // Pivot: callers pass rect kinds only. SetRectProperty follows the same mapping.
        default: return r.pivot();
    }
}

void Animator::SetRectProperty(RectTransform& r, Binding::Kind kind, Vec2 v) {
    using Kind = Binding::Kind;
    switch (kind) {
        case Kind::AnchoredPosition: r.SetAnchoredPosition(v); break;
        case Kind::SizeDelta: r.SetSizeDelta(v); break;
        case Kind::AnchorMin: r.SetAnchorMin(v); break;
        case Kind::AnchorMax: r.SetAnchorMax(v); break;
        default: r.SetPivot(v); break;
    }
}

// The counterpart of Write, used for the snapshot. It does not look up a target that has died, and
// on false `value` is left as it was.
bool Animator::Read(Binding& b, float& value) {
    using Kind = Binding::Kind;
    if (b.kind == Kind::Unresolved) Resolve(b);
    if (b.kind == Kind::Missing) return false;
    if (b.kind == Kind::Active) {
        if (!b.object) return false;
        value = b.object->activeSelf() ? 1.0f : 0.0f;
        return true;
    }
    Component* c = b.component.get();
    if (!c) return false;
    if (b.kind == Kind::Field) {
        auto v = b.field->getNumber(*c, b.fieldChannel);
        if (v) value = *v;
        return v.has_value();
    }
    auto* t = static_cast<Transform*>(c);
    switch (b.kind) {
        case Kind::LocalPosition: value = GetChannel(t->localPosition(), b.channel); return true;
        case Kind::LocalScale: value = GetChannel(t->localScale(), b.channel); return true;
        case Kind::LocalEuler: {
            const EulerCache& ec = m_eulers[static_cast<size_t>(b.euler)];
            // Uses the same cached angles as Write, so a snapshot continues the angles the curves
            // wrote and not an equivalent set.
            value = GetChannel(ec.valid && t->localRotation() == ec.written ? ec.euler : t->localEulerAngles(), b.channel);
            return true;
        }
        default: {
            const RectTransform* r = t->AsRect();
            if (!r) return false;
            value = GetChannel(RectProperty(*r, b.kind), b.channel);
            return true;
        }
    }
}

}  // namespace engine
