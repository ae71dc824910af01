/*
 * Turns chained calls on small handles into changes on tween objects reached through the current
 * TweenSystem, and creates those objects. A factory checks its getter and setter, has the system
 * make a tween of the right kind, fills in its fields and returns a handle made of an id and a
 * slot. Later calls look the tween up afresh through Core() and do nothing when it is gone.
 * Sequence::Add puts a tween on a time line, after which control calls on it are refused with a
 * warning. Add has to come before the sequence starts, and From before the tween does.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"

namespace engine {

using detail::SequenceCore;
using detail::TweenCore;
using detail::TweenSystem;

namespace {

// The tween a control call may act on: a tween inside a sequence is played by its sequence.
TweenCore* Controllable(TweenCore* c, const char* what) {
    // A null core skips this branch and is returned as null, so control calls on a dead handle
    // stay silent; only a nested tween earns the warning.
    if (c && c->parent) {
        Log::Warning(std::string("A tween in a sequence is played by its sequence: ") + what + " ignored");
        return nullptr;
    }
    return c;
}

// On failure the factories return a default handle with id 0, so a caller can still chain settings
// and callbacks on the result without a check of its own.
TweenSystem* SystemForNewTween() {
    TweenSystem* s = TweenSystem::Current();
    if (!s) Log::Error("A tween was made with no running engine with tweens; it does nothing");
    return s;
}

}  // namespace

// ---- handle ----

TweenCore* Tween::Core() const {
    // Id 0 marks a default-made handle, such as a failed factory returns, and needs no lookup.
    if (m_id == 0) return nullptr;
    TweenSystem* s = TweenSystem::Current();
    TweenCore* c = s ? s->Resolve(m_id, m_slot) : nullptr;
    // A tween whose target is gone reads as gone at once; the system drops it on its next update.
    return c && !c->IsGone() && c->Root().TargetsAlive() ? c : nullptr;
}

Tween Tween::SetDelay(float seconds) const {
    if (TweenCore* c = Core()) {
        // Sequence::Add has already sized the sequence from this tween's FullDuration, so a new
        // delay would no longer match the time line.
        if (c->parent) Log::Warning("The delay of a tween in a sequence is fixed when it is added; ignored");
        else c->delay = std::max(0.0f, seconds);
    }
    return *this;
}

// Unlike the delay and the loops, the ease of a nested tween can still be changed here, since it
// has no effect on how long the tween takes.
Tween Tween::SetEase(Ease ease) const {
    if (TweenCore* c = Core()) {
        if (c->IsSequence()) Log::Warning("A sequence plays its tweens with their own eases; SetEase ignored");
        else c->ease = ease;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (TweenCore* c = Core()) {
        if (c->parent) {
            Log::Warning("The loops of a tween in a sequence are fixed when it is added; ignored");
        } else {
            // Keeps loops at either -1 (endless) or at least 1: SetLoops(-5) stores -1 and
            // SetLoops(0) stores 1, so a tween set to no loops still plays once.
            c->loops = loops < 0 ? -1 : std::max(loops, 1);
            c->loopType = type;
        }
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (TweenCore* c = Core()) c->relative = relative;
    return *this;
}

// The swap happens during this call and not at the start: a tween from 2 to 5 puts the value at 5
// now and later runs back to 2. That is why it is refused once the tween has started, when the
// start value has already been read.
Tween Tween::From(bool relative) const {
    if (TweenCore* c = Core()) {
        if (c->started) Log::Warning("From() on a tween that has started; ignored");
        else if (c->TargetsAlive()) c->MakeFrom(relative);
    }
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (TweenCore* c = Core()) c->autoKill = autoKill;
    return *this;
}

Tween Tween::SetUnscaled(bool unscaled) const {
    if (TweenCore* c = Core()) c->unscaled = unscaled;
    return *this;
}

// Keeps the target's id and not its pointer, so the tween never holds a dangling address. Null
// unbinds the tween: hasTarget goes false together with the id, which tells "no target" apart from
// a target that has died.
Tween Tween::SetTarget(const Object* target) const {
    if (TweenCore* c = Core()) {
        c->hasTarget = target != nullptr;
        c->target = target ? target->id() : ObjectId{};
    }
    return *this;
}

// Each event has a single slot, so a second OnStart replaces the first instead of adding to it.
// The same goes for the other callback setters below.
Tween Tween::OnStart(std::function<void()> fn) const {
    if (TweenCore* c = Core()) c->onStart = std::move(fn);
    return *this;
}
Tween Tween::OnUpdate(std::function<void()> fn) const {
    if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
    return *this;
}
Tween Tween::OnStepComplete(std::function<void()> fn) const {
    if (TweenCore* c = Core()) c->onStepComplete = std::move(fn);
    return *this;
}
Tween Tween::OnComplete(std::function<void()> fn) const {
    if (TweenCore* c = Core()) c->onComplete = std::move(fn);
    return *this;
}
// Wraps fn in a check made when the tween completes, not now: the lambda holds the owner's id and
// skips fn if that id no longer resolves. It fills the same slot as the plain OnComplete, so the
// later of the two calls wins. A null owner means no check at all.
Tween Tween::OnComplete(const Object* owner, std::function<void()> fn) const {
    if (!owner) return OnComplete(std::move(fn));
    return OnComplete([id = owner->id(), fn = std::move(fn)] {
        if (ObjectTable::Resolve(id)) fn();
    });
}
Tween Tween::OnKill(std::function<void()> fn) const {
    if (TweenCore* c = Core()) c->onKill = std::move(fn);
    return *this;
}

// Only sets a flag on the tween; its time and value stay as they are, so Play goes on from the
// same point.
void Tween::Pause() const {
    if (TweenCore* c = Controllable(Core(), "Pause")) c->paused = true;
}

void Tween::Play() const {
    if (TweenCore* c = Controllable(Core(), "Play")) c->paused = false;
}

void Tween::Restart(bool includeDelay) const {
    if (TweenCore* c = Controllable(Core(), "Restart")) c->Restart(includeDelay);
}

void Tween::Complete() const {
    TweenCore* c = Controllable(Core(), "Complete");
    // A tween kept after its end by SetAutoKill(false) is already complete here; leaving early
    // keeps its completion callbacks from running a second time.
    if (!c || c->complete) return;
    // With auto kill off the tween must outlive its completion, so it is completed in place and
    // the handle stays valid. Otherwise completing and removing are one step, left to the system's
    // Kill.
    if (!c->autoKill) {
        if (c->TargetsAlive()) c->CompleteNow();
        return;
    }
    c->system->Kill(*c, true);
}

void Tween::Kill(bool complete) const {
    if (TweenCore* c = Controllable(Core(), "Kill")) c->system->Kill(*c, complete);
}

bool Tween::IsActive() const { return Core() != nullptr; }

// The paused flag is read from the root, because a nested tween moves only when its outermost
// sequence does. Whether the tween has started is not asked, so one still in its delay, or waiting
// for its turn in a sequence, reads as playing.
bool Tween::IsPlaying() const {
    TweenCore* c = Core();
    if (!c) return false;
    TweenCore& root = c->Root();
    return !root.paused && !root.complete && !c->complete;
}

bool Tween::IsComplete() const {
    TweenCore* c = Core();
    return c && c->complete;
}

float Tween::Elapsed(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    // The tween's time includes the delay, so that is taken off first, and the clamp gives 0
    // during the delay. With a delay of 1, a duration of 2, 3 loops and a time of 6, played is 5;
    // with two loops done, the present loop has run 5 - 2 x 2 = 1 second.
    double played = std::clamp(c->time - c->delay, 0.0, c->LoopsDuration());
    if (includeLoops) return static_cast<float>(played);
    // A complete tween reports one full loop, not what is left after subtracting the finished
    // ones.
    if (c->complete) return static_cast<float>(c->duration);
    return static_cast<float>(std::max(0.0, played - c->loop * c->duration));
}

float Tween::Duration(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    return static_cast<float>(includeLoops ? c->LoopsDuration() : c->duration);
}

int Tween::CompletedLoops() const {
    TweenCore* c = Core();
    if (!c) return 0;
    return c->complete ? c->loops : c->loop;
}

// Polls a copy of the handle, so the routine needs no hold on the tween itself. A tween that is
// gone counts as finished: with auto kill on it may be removed before the condition is next
// tested, and a killed one would otherwise keep the routine waiting forever.
WaitAwaiter Tween::WaitForCompletion() const {
    Tween self = *this;
    return WaitUntil([self] { return !self.IsActive() || self.IsComplete(); });
}

// ---- sequences ----

Sequence Sequence::Add(double time, Tween tween, bool setsJoinPoint) const {
    // Core() gives the base type. The cast yields null for a handle that is gone, and the call
    // then returns without touching the tween passed in.
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    if (!seq) return *this;
    if (!seq->CanChange()) {
        Log::Error("A sequence cannot change once it has started");
        return *this;
    }
    TweenCore* child = tween.Core();
    if (!child) {
        Log::Error("A sequence was given a tween that is gone");
        return *this;
    }
    // A tween with a parent is turned down first, so the child can only be a root. Comparing it
    // with this sequence's root is then enough to stop a loop: if A holds B, adding A to B finds
    // that B's root is A. It also stops a sequence from being added to itself.
    if (child->parent || child->started || &seq->Root() == child) {
        Log::Error("A tween can join one sequence only, before it starts");
        return *this;
    }
    // An endless child would have an infinite FullDuration and stretch the sequence without end,
    // so it is cut to one play before the duration is worked out below.
    if (child->loops < 0) {
        Log::Error("An endless tween cannot play in a sequence; it plays once");
        child->loops = 1;
    }
    seq->system->Nest(*child, *seq);
    time = std::max(0.0, time);
    seq->Add({time, child, {}});
    // Remembers where this tween starts, for a later Join.
    if (setsJoinPoint) seq->lastStart = time;
    // The duration only ever grows. In a 2 second sequence, a 1 second tween put at 0.5 ends at
    // 1.5 and changes nothing, while at 1.5 it ends at 2.5 and makes the sequence that long.
    seq->duration = std::max(seq->duration, time + child->FullDuration());
    return *this;
}

// Starts at the present end of the whole time line, not at the end of the last tween added. Append
// a 1 second tween, Join a 2 second one, and the next Append starts at 2.
Sequence Sequence::Append(Tween tween) const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    return seq ? Add(seq->duration, tween, true) : *this;
}

// Starts where the last added tween starts and leaves that point unchanged, so several Joins in a
// row begin together. After an Insert, it is the inserted time that counts.
Sequence Sequence::Join(Tween tween) const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    return seq ? Add(seq->lastStart, tween, true) : *this;
}

Sequence Sequence::Insert(float time, Tween tween) const { return Add(time, tween, true); }

// Puts nothing on the time line and only moves its end, so a following Append starts later. The
// join point stays, so a Join after an interval still starts with the tween before it. An interval
// at the very end lengthens each loop.
Sequence Sequence::AppendInterval(float seconds) const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    if (!seq) return *this;
    if (!seq->CanChange()) Log::Error("A sequence cannot change once it has started");
    else seq->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    return seq ? InsertCallback(static_cast<float>(seq->duration), std::move(fn)) : *this;
}

// Adds an entry with no tween, only a function. The join point is left alone, so callbacks can
// stand between an Append and its Join. A time past the end extends the sequence up to the
// callback, and a negative one becomes 0.
Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    if (!seq) return *this;
    if (!seq->CanChange()) {
        Log::Error("A sequence cannot change once it has started");
        return *this;
    }
    double at = std::max(0.0f, time);
    seq->Add({at, nullptr, std::move(fn)});
    seq->duration = std::max(seq->duration, at);
    return *this;
}

namespace tween {

namespace {

// Shared by the factories that blend one value of type T. The checks come before Make, so a
// refused call leaves no half-filled tween in the system. The getter is not called here: the start
// value is read when the tween starts.
template <class T>
Tween MakeValue(const Object* target, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    TweenSystem* s = SystemForNewTween();
    if (!s) return {};
    if (!get || !set) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    auto& c = s->Make<detail::ValueTween<T>>(target, duration);
    c.get = std::move(get);
    c.set = std::move(set);
    c.end = end;
    return c.Handle();
}

// Like MakeValue, for the kinds that work on a Vec3 and have more fields to fill in. The functions
// are taken by reference and moved from only on success. The caller must test for null before
// setting its own fields.
template <class C>
C* MakeVec3Kind(const Object* target, std::function<Vec3()>& get, std::function<void(Vec3)>& set, float duration) {
    TweenSystem* s = SystemForNewTween();
    if (!s) return nullptr;
    if (!get || !set) {
        Log::Error("A tween needs both a getter and a setter");
        return nullptr;
    }
    auto& c = s->Make<C>(target, duration);
    c.get = std::move(get);
    c.set = std::move(set);
    return &c;
}

Tween MakeRotation(Transform& t, Vec3 end, float duration, RotateMode mode, bool world) {
    TweenSystem* s = SystemForNewTween();
    if (!s) return {};
    // The lambdas outlive this call, so they capture a Ref by value and not the parameter t.
    Ref<Transform> r(t);
    auto& c = s->Make<detail::RotationTween>(&t, duration);
    // World and local rotation differ only in which angles are read and written; the mode decides
    // how the tween gets from the present angles to the end.
    if (world) {
        c.get = [r] { return r->eulerAngles(); };
        c.set = [r](Vec3 v) { r->SetEulerAngles(v); };
    } else {
        c.get = [r] { return r->localEulerAngles(); };
        c.set = [r](Vec3 v) { r->SetLocalEulerAngles(v); };
    }
    c.end = end;
    c.mode = mode;
    return c.Handle();
}

std::function<Vec3()> WorldPos(Ref<Transform> r) {
    return [r] { return r->position(); };
}
std::function<void(Vec3)> SetWorldPos(Ref<Transform> r) {
    return [r](Vec3 v) { r->SetPosition(v); };
}
std::function<Vec3()> LocalPos(Ref<Transform> r) {
    return [r] { return r->localPosition(); };
}
std::function<void(Vec3)> SetLocalPos(Ref<Transform> r) {
    return [r](Vec3 v) { r->SetLocalPosition(v); };
}
// Widens the 2D anchored position to a Vec3, so that the jump and shake tweens, which work on Vec3
// only, can move UI rectangles too. The setter drops z again.
std::function<Vec3()> AnchoredPos3(Ref<RectTransform> r) {
    return [r] { return Vec3(r->anchoredPosition()); };
}
std::function<void(Vec3)> SetAnchoredPos3(Ref<RectTransform> r) {
    return [r](Vec3 v) { r->SetAnchoredPosition(v.xy()); };
}

// One axis of a position, the other two read fresh every frame.
Tween MoveAxis(Transform& t, int axis, float end, float duration, bool world) {
    Ref<Transform> r(t);
    std::function<float()> get;
    std::function<void(float)> set;
    if (world) {
        get = [r, axis] { return r->position()[axis]; };
        // Reads the whole position, replaces one axis and writes it back. This lets MoveX and
        // MoveY run on the same transform together; with a position stored at the start, each
        // would undo the other's axis.
        set = [r, axis](float v) {
            Vec3 p = r->position();
            p[axis] = v;
            r->SetPosition(p);
        };
    } else {
        get = [r, axis] { return r->localPosition()[axis]; };
        set = [r, axis](float v) {
            Vec3 p = r->localPosition();
            p[axis] = v;
            r->SetLocalPosition(p);
        };
    }
    return MakeValue<float>(&t, std::move(get), std::move(set), end, duration);
}

Tween MakeShake(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
                Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    auto* c = MakeVec3Kind<detail::ShakeTween>(target, get, set, duration);
    if (!c) return {};
    c->strength = strength;
    // At least one shake per second, even when zero or a negative number is given.
    c->vibrato = std::max(vibrato, 1);
    c->randomness = randomness;
    c->fadeOut = fadeOut;
    // Set outright, because an unset ease would mean the default out-quad. A later SetEase on the
    // handle still replaces it.
    c->ease = Ease::Linear;
    return c->Handle();
}

}  // namespace

Tween To(const Object* target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeValue<float>(target, std::move(get), std::move(set), end, duration);
}
Tween To(const Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return MakeValue<Vec2>(target, std::move(get), std::move(set), end, duration);
}
Tween To(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return MakeValue<Vec3>(target, std::move(get), std::move(set), end, duration);
}
Tween To(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end,
         float duration) {
    return MakeValue<Color>(target, std::move(get), std::move(set), end, duration);
}

Tween ToAlpha(const Object* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
              float duration) {
    // Tested here because MakeValue would only see the two lambdas below, which are never empty,
    // and an empty getter would then fail at its first call.
    if (!get || !set) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    auto readAlpha = [get] { return get().a; };
    // Takes the colour as it is at each write and changes only its alpha, so something else may
    // change the other channels during a fade.
    auto writeAlpha = [get, set](float a) { set(get().WithAlpha(a)); };
    return MakeValue<float>(target, readAlpha, writeAlpha, alpha, duration);
}

Tween Text(const Object* target, std::function<std::string()> get, std::function<void(std::string)> set,
           std::string text, float duration, bool richText) {
    TweenSystem* s = SystemForNewTween();
    if (!s) return {};
    if (!get || !set) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    auto& c = s->Make<detail::TextTween>(target, duration);
    c.get = std::move(get);
    c.set = std::move(set);
    c.text = std::move(text);
    c.richText = richText;
    return c.Handle();
}

Tween Jump(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float power,
           int jumps, float duration) {
    auto* c = MakeVec3Kind<detail::JumpTween>(target, get, set, duration);
    if (!c) return {};
    c->end = end;
    c->power = power;
    // Zero or a negative count becomes a single jump, so the tween has at least one arc.
    c->jumps = std::max(jumps, 1);
    return c->Handle();
}

Tween Path(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, std::vector<Vec3> points,
           float duration, PathKind kind) {
    // Checked before the tween is made, so an empty path leaves nothing running. One point is
    // enough, since the path begins at the present position.
    if (points.empty()) {
        Log::Error("A path tween needs at least one point");
        return {};
    }
    auto* c = MakeVec3Kind<detail::PathTween>(target, get, set, duration);
    if (!c) return {};
    c->points = std::move(points);
    c->kind = kind;
    return c->Handle();
}

Tween Shake(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
            Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(target, std::move(get), std::move(set), duration, strength, vibrato, randomness, fadeOut);
}

// ---- transforms ----

Tween Move(Transform& t, Vec3 end, float duration) {
    Ref<Transform> r(t);
    return MakeValue<Vec3>(&t, WorldPos(r), SetWorldPos(r), end, duration);
}
// The axis number indexes the position vector: 0 is x, 1 is y and 2 is z. The last argument picks
// world or local space.
Tween MoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration, true); }
Tween MoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration, true); }
Tween MoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration, true); }

Tween LocalMove(Transform& t, Vec3 end, float duration) {
    Ref<Transform> r(t);
    return MakeValue<Vec3>(&t, LocalPos(r), SetLocalPos(r), end, duration);
}
Tween LocalMoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, end, duration, false); }
Tween LocalMoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, end, duration, false); }
Tween LocalMoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, end, duration, false); }

Tween Scale(Transform& t, float end, float duration) { return Scale(t, Vec3{end, end, end}, duration); }
Tween Scale(Transform& t, Vec3 end, float duration) {
    Ref<Transform> r(t);
    return MakeValue<Vec3>(
        &t, [r] { return r->localScale(); }, [r](Vec3 v) { r->SetLocalScale(v); }, end, duration);
}

Tween Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
    return MakeRotation(t, endEuler, duration, mode, true);
}
Tween LocalRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode) {
    return MakeRotation(t, endEuler, duration, mode, false);
}

Tween Jump(Transform& t, Vec3 worldEnd, float power, int jumps, float duration) {
    Ref<Transform> r(t);
    return Jump(&t, WorldPos(r), SetWorldPos(r), worldEnd, power, jumps, duration);
}
Tween LocalJump(Transform& t, Vec3 localEnd, float power, int jumps, float duration) {
    Ref<Transform> r(t);
    return Jump(&t, LocalPos(r), SetLocalPos(r), localEnd, power, jumps, duration);
}

Tween Path(Transform& t, std::vector<Vec3> worldPoints, float duration, PathKind kind) {
    Ref<Transform> r(t);
    return Path(&t, WorldPos(r), SetWorldPos(r), std::move(worldPoints), duration, kind);
}
Tween LocalPath(Transform& t, std::vector<Vec3> localPoints, float duration, PathKind kind) {
    Ref<Transform> r(t);
    return Path(&t, LocalPos(r), SetLocalPos(r), std::move(localPoints), duration, kind);
}

// Works on the local position, so a moving parent still carries the shaken object along.
Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Ref<Transform> r(t);
    return MakeShake(&t, LocalPos(r), SetLocalPos(r), duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakePosition(t, duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Ref<Transform> r(t);
    return MakeShake(
        &t, [r] { return r->localEulerAngles(); }, [r](Vec3 v) { r->SetLocalEulerAngles(v); }, duration, strength,
        vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    // Turns about z only, which keeps a flat object in its plane.
    return ShakeRotation(t, duration, Vec3{0, 0, strength}, vibrato, randomness, fadeOut);
}

Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Ref<Transform> r(t);
    return MakeShake(
        &t, [r] { return r->localScale(); }, [r](Vec3 v) { r->SetLocalScale(v); }, duration, strength, vibrato,
        randomness, fadeOut);
}
Tween ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// ---- UI rectangles ----

Tween AnchorPos(RectTransform& t, Vec2 end, float duration) {
    Ref<RectTransform> r(t);
    return MakeValue<Vec2>(
        &t, [r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, end, duration);
}

// Only x is blended; y is read again at each write, so an AnchorPosY tween can run on the same
// rectangle at the same time.
Tween AnchorPosX(RectTransform& t, float end, float duration) {
    Ref<RectTransform> r(t);
    return MakeValue<float>(
        &t, [r] { return r->anchoredPosition().x; },
        [r](float v) { r->SetAnchoredPosition({v, r->anchoredPosition().y}); }, end, duration);
}

Tween AnchorPosY(RectTransform& t, float end, float duration) {
    Ref<RectTransform> r(t);
    return MakeValue<float>(
        &t, [r] { return r->anchoredPosition().y; },
        [r](float v) { r->SetAnchoredPosition({r->anchoredPosition().x, v}); }, end, duration);
}

Tween AnchorJump(RectTransform& t, Vec2 end, float power, int jumps, float duration) {
    Ref<RectTransform> r(t);
    return Jump(&t, AnchoredPos3(r), SetAnchoredPos3(r), Vec3(end), power, jumps, duration);
}

Tween ShakeAnchorPos(RectTransform& t, float duration, Vec2 strength, int vibrato, float randomness, bool fadeOut) {
    Ref<RectTransform> r(t);
    return MakeShake(&t, AnchoredPos3(r), SetAnchoredPos3(r), duration, Vec3(strength), vibrato, randomness, fadeOut);
}
Tween ShakeAnchorPos(RectTransform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeAnchorPos(t, duration, Vec2{strength, strength}, vibrato, randomness, fadeOut);
}

// ---- sequences and the running set ----

Sequence NewSequence() {
    TweenSystem* s = SystemForNewTween();
    if (!s) return {};
    // Starts with no target and no length; Add, AppendInterval and InsertCallback extend it.
    // Kill(target) can still reach it through the tweens it holds.
    return s->Make<SequenceCore>(nullptr, 0).SequenceHandle();
}

int Kill(const Object* target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    // A null target kills nothing and returns 0; it does not stand for the tweens made without a
    // target.
    return s && target ? s->KillTarget(target->id(), complete) : 0;
}

void KillAll(bool complete) {
    if (TweenSystem* s = TweenSystem::Current()) s->KillAll(complete);
}

bool IsTweening(const Object* target) {
    TweenSystem* s = TweenSystem::Current();
    return s && target && s->IsTweening(target->id());
}

size_t ActiveCount() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->ActiveCount() : 0;
}

}  // namespace tween

}  // namespace engine
