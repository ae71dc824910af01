// Tweens: values that move from where they are to an end value over a time, with an ease.
//
//   tween::LocalMoveX(tool, 200, 0.6f).SetEase(Ease::OutBack).OnComplete(this, [this] { ShowHint(); });
//   tween::Scale(button, 1.1f, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   Sequence s = tween::NewSequence();
//   s.Append(tween::Scale(t, Vec3{1.13f, 0.87f, 1}, 0.125f)).Append(tween::Scale(t, 1, 1 / 6.0f));
//   co_await s.WaitForCompletion();
//   tween::Kill(transform());          // stops every tween of that target, without completing it
//
// Tweens run in the engine's update phase (after routines, before LateUpdate) on game time, so a
// time scale of 0 holds them. A tween made before that phase moves in the same frame: a 0.5 s tween
// made between frames ends in the 30th frame of 1/60 s after it. Each tween is bound to a target
// (the component or object it moves, exactly: a transform's tweens belong to the transform, not to
// its game object) through a weak handle and dies silently, without callbacks, once the target is
// destroyed.
// The start value is read when the tween starts (after its delay). A tween with no ease set uses
// the default ease, out-quad. Handles are small weak values: once the tween is gone (completed,
// killed or dead with its target) every call on it does nothing and IsActive() reads false.
//
// Other modules wrap the generic form in one line, keeping the component as the target:
//   Tween Fade(Image& image, float alpha, float duration) {
//       Ref<Image> r(image);
//       return tween::ToAlpha(&image, [r] { return r->color(); }, [r](Color c) { r->SetColor(c); },
//                             alpha, duration);
//   }
//
// A completion that uses an object other than the target (most often `this`, for a tween of a
// child or of another object) is bound to that owner, as callback lists are: OnComplete(owner, fn)
// is skipped once the owner is destroyed, while the tween itself lives on with its target.
//
// Sequences hold tweens and callbacks on a time line. A tween put in a sequence is driven by it
// and not controlled on its own any more. Kill(target) stops, as a whole, every sequence that
// holds a tween of that target; a sequence whose tweens lose a target dies silently too.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class RectTransform;

namespace detail {
class TweenCore;
}

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop plays backwards
};

enum class RotateMode {
    Shortest,   // each angle turns the short way to the end (at most 180 degrees)
    Beyond360,  // the angles go to the end values as given: from 0 to z 720 turns twice
    Relative,   // the end values are added to the present angles: a relative 360 turns once
};

enum class PathKind { Linear, CatmullRom };

class Tween {
public:
    Tween() = default;

    // ---- settings (chainable; before the start unless said otherwise) ----
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;
    // `loops` plays in all (-1: without end). Yoyo loops play every second one backwards.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is taken as an offset from the start value.
    Tween SetRelative(bool relative = true) const;
    // Goes from the given value to the present one instead: the given value is applied at once
    // (added to the present one when `relative`).
    Tween From(bool relative = false) const;
    // A completed tween is removed unless auto kill is off (then it stays, complete, until killed).
    Tween SetAutoKill(bool autoKill) const;
    // Runs on real time, whatever the time scale.
    Tween SetUnscaled(bool unscaled = true) const;
    // The object the tween belongs to (the factories set it): Kill(target) finds it, and it dies
    // with it.
    Tween SetTarget(const Object* target) const;

    // ---- callbacks (exceptions are caught and logged; the other tweens go on) ----
    Tween OnStart(std::function<void()> fn) const;         // when the delay is over
    Tween OnUpdate(std::function<void()> fn) const;        // after every change of the value
    Tween OnStepComplete(std::function<void()> fn) const;  // at the end of every loop
    Tween OnComplete(std::function<void()> fn) const;      // once, at the end of the last loop
    Tween OnComplete(const Object* owner, std::function<void()> fn) const;  // the same while `owner` lives
    Tween OnKill(std::function<void()> fn) const;          // when removed (killed or completed)

    // ---- control ----
    void Pause() const;
    void Play() const;
    // Back to the start values and playing again from the start (with the delay when asked).
    void Restart(bool includeDelay = true) const;
    // Jumps to the end and runs the completion callbacks (an endless tween ends its present loop).
    void Complete() const;
    // Removes the tween; with `complete`, it first jumps to its end as Complete does.
    void Kill(bool complete = false) const;

    // ---- state ----
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since the delay ended (of all loops, or of the present one).
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity when endless); without the delay.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    // For a routine: `co_await tween.WaitForCompletion();` goes on once the tween has completed
    // or is gone.
    WaitAwaiter WaitForCompletion() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return m_id == o.m_id; }
    uint64_t id() const { return m_id; }

protected:
    friend class detail::TweenCore;
    friend class Sequence;
    Tween(uint64_t id, uint32_t slot) : m_id(id), m_slot(slot) {}
    detail::TweenCore* Core() const;  // none once gone
    uint64_t m_id = 0;
    uint32_t m_slot = 0;
};

// A time line of tweens and callbacks, played as one tween.
class Sequence : public Tween {
public:
    Sequence() = default;

    // Adds a tween at the end.
    Sequence Append(Tween tween) const;
    // Adds a tween starting with the one added before it.
    Sequence Join(Tween tween) const;
    // Adds a tween starting at `time` seconds.
    Sequence Insert(float time, Tween tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float time, std::function<void()> fn) const;

    Sequence SetDelay(float seconds) const { Tween::SetDelay(seconds); return *this; }
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const { Tween::SetLoops(loops, type); return *this; }
    Sequence SetAutoKill(bool autoKill) const { Tween::SetAutoKill(autoKill); return *this; }
    Sequence SetUnscaled(bool unscaled = true) const { Tween::SetUnscaled(unscaled); return *this; }
    Sequence SetTarget(const Object* target) const { Tween::SetTarget(target); return *this; }
    Sequence OnStart(std::function<void()> fn) const { Tween::OnStart(std::move(fn)); return *this; }
    Sequence OnUpdate(std::function<void()> fn) const { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence OnStepComplete(std::function<void()> fn) const { Tween::OnStepComplete(std::move(fn)); return *this; }
    Sequence OnComplete(std::function<void()> fn) const { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence OnComplete(const Object* owner, std::function<void()> fn) const {
        Tween::OnComplete(owner, std::move(fn));
        return *this;
    }
    Sequence OnKill(std::function<void()> fn) const { Tween::OnKill(std::move(fn)); return *this; }

private:
    friend class detail::TweenCore;
    Sequence(uint64_t id, uint32_t slot) : Tween(id, slot) {}
    Sequence Add(double time, Tween tween, bool setsJoinPoint) const;
};

namespace tween {

// ---- generic: any value through a getter and a setter, bound to `target` (may be none) ----
Tween To(const Object* target, std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(const Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
Tween To(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
Tween To(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// The alpha of a colour alone (fades); the other channels are read fresh every frame.
Tween ToAlpha(const Object* target, std::function<Color()> get, std::function<void(Color)> set, float alpha,
              float duration);
// Types `text` after what the field holds when the tween starts, over `duration`.
Tween Text(const Object* target, std::function<std::string()> get, std::function<void(std::string)> set,
           std::string text, float duration, bool richText = true);
// Hops to `end` in `jumps` parabolic jumps `power` high (on y).
Tween Jump(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float power,
           int jumps, float duration);
// Runs through `points` (from where it is) at an even speed.
Tween Path(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, std::vector<Vec3> points,
           float duration, PathKind kind = PathKind::Linear);
// Shakes around where it is and comes back there: `vibrato` shakes per second, `randomness`
// (0..180 degrees) bends each shake's direction, `fadeOut` makes them smaller towards the end.
// Shakes run on linear time unless an ease is set.
Tween Shake(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, float duration,
            Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);

// ---- transforms ----
Tween Move(Transform& t, Vec3 end, float duration);  // world position
Tween MoveX(Transform& t, float end, float duration);
Tween MoveY(Transform& t, float end, float duration);
Tween MoveZ(Transform& t, float end, float duration);
Tween LocalMove(Transform& t, Vec3 end, float duration);
Tween LocalMoveX(Transform& t, float end, float duration);
Tween LocalMoveY(Transform& t, float end, float duration);
Tween LocalMoveZ(Transform& t, float end, float duration);
Tween Scale(Transform& t, float end, float duration);  // local scale, all three axes
Tween Scale(Transform& t, Vec3 end, float duration);
Tween Rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);  // world
Tween LocalRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
Tween Jump(Transform& t, Vec3 worldEnd, float power, int jumps, float duration);
Tween LocalJump(Transform& t, Vec3 localEnd, float power, int jumps, float duration);
Tween Path(Transform& t, std::vector<Vec3> worldPoints, float duration, PathKind kind = PathKind::Linear);
Tween LocalPath(Transform& t, std::vector<Vec3> localPoints, float duration, PathKind kind = PathKind::Linear);
// Local position; a single strength shakes x and y (z stays, it orders the drawing).
Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
// Local Euler angles; a single strength turns about z.
Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
// Local scale; a single strength shakes every axis.
Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// ---- UI rectangles: the anchored position ----
Tween AnchorPos(RectTransform& t, Vec2 end, float duration);
Tween AnchorPosX(RectTransform& t, float end, float duration);
Tween AnchorPosY(RectTransform& t, float end, float duration);
Tween AnchorJump(RectTransform& t, Vec2 end, float power, int jumps, float duration);
Tween ShakeAnchorPos(RectTransform& t, float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);
Tween ShakeAnchorPos(RectTransform& t, float duration, float strength = 100, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);

// ---- sequences and the running set ----
Sequence NewSequence();
// Kills every tween of `target` and every sequence holding one (completing them first when
// asked); returns how many were killed.
int Kill(const Object* target, bool complete = false);
inline int Kill(const Object& target, bool complete = false) { return Kill(&target, complete); }
void KillAll(bool complete = false);
// Whether a running tween (or a sequence holding one) belongs to `target`.
bool IsTweening(const Object* target);
// The number of running tweens and sequences (those in sequences not counted).
size_t ActiveCount();

}  // namespace tween

}  // namespace engine
