/*
 * Steps tweens and sequences once per frame and writes the values they produce through setter
 * functions. OnUpdate calls Advance for top-level tweens; Advance calls Seek, which works out the
 * loop and position, has the concrete kind Render it, and fires callbacks. A sequence's Render in
 * turn seeks its child tweens. The system owns the tweens in m_slots, while m_running holds plain
 * pointers. Killing just sets a flag, and Compact frees memory after the pass, so pointers stay
 * valid while callbacks run. Capture has to run before the first ordinary Render, because it
 * settles the start and end values.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <climits>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/tween/text_typing.h"

namespace engine::detail {

namespace {

// Frames are stepped in float seconds; a tween whose end is this close counts as there.
constexpr double kTimeEpsilon = 1e-5;
// Loops crossed in one step beyond this many are skipped without their callbacks.
constexpr int kMaxLoopsPerStep = 64;

// Ids are not reused although slots are, so TweenSystem::Resolve can tell an old handle from the
// tween now in its slot.
uint64_t NextTweenId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

// Climbs to the nearest ancestor that has a target, so an error in a nested tween without one is
// logged against its sequence's target. The result is null if there is none or it is not a
// Component.
const Component* TargetComponent(const TweenCore& core) {
    const TweenCore* c = &core;
    while (c->parent && !c->hasTarget) c = c->parent;
    return c->hasTarget ? dynamic_cast<const Component*>(ObjectTable::Resolve(c->target)) : nullptr;
}

void LogTweenException(const TweenCore& core, const char* what, const char* message) {
    Engine::LogException(TargetComponent(core), what, message);
}

}  // namespace

// ---- time ----

void TweenCore::Fire(std::function<void()>& fn, const char* what) {
    if (!fn) return;
    // Run a moved-out copy, so the callback may replace itself or kill its tween safely.
    std::function<void()> running;
    // While the callback runs, fn is empty, so a nested Fire of the same callback does nothing.
    running.swap(fn);
    try {
        running();
    } catch (const std::exception& e) {
        LogTweenException(*this, what, e.what());
    } catch (...) {
        LogTweenException(*this, what, "unknown exception");
    }
    // Puts the callback back for its next use, unless it installed a replacement, which is then
    // kept.
    if (!fn) fn.swap(running);
}

// Odd Yoyo loops are mirrored: with a duration of 2, position 0.5 of loop 1 renders as 1.5.
void TweenCore::RenderLoop(int loopIndex, double pos) {
    bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    Render(backwards ? duration - pos : pos);
}

// Converts a time including the delay into a loop index and a position in that loop. Going forward
// it visits the loop ends in between; going backward it jumps straight to the target loop. With
// delay 1, duration 2 and 3 loops, t = 4.5 gives local 3.5, so loop 1 at position 1.5.
void TweenCore::Seek(double t) {
    const bool forward = t >= time;
    time = t;
    // A callback may move this tween itself (complete or kill it); the outer move then stops.
    const uint64_t stamp = ++seekStamp;
    // Checked after each step that can run user code. A nested Seek raises seekStamp, and carrying
    // on after it would overwrite the newer position with an older one.
    auto interrupted = [&] { return IsGone() || seekStamp != stamp; };
    const double local = t - delay;
    if (local < 0) {
        // Only a sequence rewinding through this tween's delay gets here after the start.
        if (started && !forward) {
            loop = 0;
            complete = false;
            RenderLoop(0, 0);
        }
        return;
    }
    if (!started) {
        started = true;
        Capture();
        if (forward) {
            Fire(onStart, "tween OnStart");
            if (interrupted()) return;
        }
    }

    const double total = LoopsDuration();
    bool atEnd;
    int targetLoop;
    double pos;
    // Avoids dividing by zero and plays all finite loops at once. Position 0 still shows the end
    // value, since Progress evaluates the ease at 1 when the duration is 0.
    if (duration <= 0) {
        atEnd = true;
        targetLoop = std::max(loops, 1) - 1;
        pos = 0;
    } else if (local >= total - kTimeEpsilon) {
        atEnd = true;
        targetLoop = loops - 1;
        pos = duration;
    } else {
        atEnd = false;
        // The epsilon moves a time just short of a boundary into the next loop: with duration 2,
        // local 1.999995 gives loop 1, and the clamp below turns the slightly negative position
        // into 0. The cap keeps the cast to int in range for endless tweens.
        targetLoop = static_cast<int>(std::min<double>(std::floor((local + kTimeEpsilon) / duration), INT_MAX - 1));
        pos = std::clamp(local - targetLoop * duration, 0.0, duration);
    }

    if (forward) {
        // Going from loop 0 to loop 100 sets loop to 99, so one boundary is still played and
        // OnStepComplete fires once for it.
        if (targetLoop - loop > kMaxLoopsPerStep) loop = targetLoop - 1;
        while (loop < targetLoop) {
            // Shows the exact end of the loop before its callback runs; for a sequence this also
            // plays the items remaining in that loop.
            RenderLoop(loop, duration);
            Fire(onStepComplete, "tween OnStepComplete");
            if (interrupted()) return;
            ++loop;
            if (loopType == LoopType::Restart) OnLoopRestart();
        }
    } else {
        loop = targetLoop;
        // Clearing the flag lets the completion callbacks fire again when the tween next reaches
        // its end.
        if (!atEnd) complete = false;
    }
    RenderLoop(loop, pos);
    if (interrupted()) return;
    Fire(onUpdate, "tween OnUpdate");
    if (interrupted()) return;
    // The loop above covers boundaries between loops, so the last loop's OnStepComplete comes from
    // here: 3 loops give two there and one here. The flag is set first, so CompleteNow called from
    // a callback returns at once.
    if (forward && atEnd && !complete) {
        complete = true;
        Fire(onStepComplete, "tween OnStepComplete");
        if (interrupted()) return;
        Fire(onComplete, "tween OnComplete");
    }
}

void TweenCore::CompleteNow() {
    if (complete) return;
    // Gives an endless tween a finite end: during loop index 4, loops becomes 5. Otherwise
    // FullDuration would be infinite.
    if (loops < 0) loops = loop + 1;
    Seek(std::max(time, FullDuration()));
}

// Leaves started set, so the captured values are used again and OnStart does not fire a second
// time.
void TweenCore::Restart(bool includeDelay) {
    if (started) {
        loop = 0;
        complete = false;
        RenderLoop(0, 0);
    }
    time = includeDelay ? 0 : delay;
    paused = false;
}

void TweenCore::MakeFrom(bool) { Log::Warning("From() has no meaning for this kind of tween; ignored"); }

// ---- kinds ----

void RotationTween::Capture() {
    // MakeFrom has already settled both ends; reading the present value again would replace the
    // chosen start.
    if (fromSet) return;
    start = get();
    if (mode == RotateMode::Relative || relative) {
        end = start + end;
    } else if (mode == RotateMode::Shortest) {
        // The end may leave the 0 to 360 range so that plain interpolation turns the short way:
        // from 350 to 10, a DeltaAngle of 20 makes the end 370.
        for (int i = 0; i < 3; ++i) end[i] = start[i] + DeltaAngle(start[i], end[i]);
    }
}

void RotationTween::MakeFrom(bool relativeFrom) {
    Vec3 present = get();
    bool rel = relativeFrom || relative || mode == RotateMode::Relative;
    start = rel ? present + end : end;
    // Shifts the start instead of the end, so the tween finishes on exactly the present angles.
    // From 350 with 10 present, a difference of 20 gives a start of -10.
    if (!rel && mode == RotateMode::Shortest)
        for (int i = 0; i < 3; ++i) start[i] = present[i] - DeltaAngle(start[i], present[i]);
    end = present;
    fromSet = true;
    set(start);
}

void JumpTween::Capture() {
    start = get();
    if (relative) end = start + end;
}

void JumpTween::Render(double pos) {
    float t = duration > 0 ? static_cast<float>(pos / duration) : 1.0f;
    Vec3 p = start + (end - start) * Progress(pos);
    // Travel follows the ease but the hops follow linear time. The parabola below peaks at power
    // when phase is 0.5; with 2 jumps that is at t = 0.25 and 0.75.
    float phase = t * static_cast<float>(jumps);
    phase -= std::floor(phase);
    if (t >= 1) phase = 0;
    p.y += 4.0f * power * phase * (1.0f - phase);
    set(p);
}

void PathTween::Capture() {
    Vec3 start = get();
    // Each point is an offset from the start position, not from the point before it.
    if (relative)
        for (Vec3& p : points) p += start;
    points.insert(points.begin(), start);
    m_lengths.clear();
    float total = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        if (kind == PathKind::Linear) {
            total += Vec3::Distance(points[k], points[k + 1]);
        } else {
            // A curved segment's length is approximated by the sum of 10 straight chords.
            constexpr int kSamples = 10;
            Vec3 prev = points[k];
            for (int s = 1; s <= kSamples; ++s) {
                Vec3 p = PointOnSegment(k, static_cast<float>(s) / kSamples);
                total += Vec3::Distance(prev, p);
                prev = p;
            }
        }
        m_lengths.push_back(total);
    }
}

// For curves this is a Catmull-Rom spline, which passes through p1 at u = 0 and p2 at u = 1. At
// either end of the path the missing neighbour is replaced by the end point itself.
Vec3 PathTween::PointOnSegment(size_t k, float u) const {
    const Vec3& p1 = points[k];
    const Vec3& p2 = points[k + 1];
    if (kind == PathKind::Linear) return Vec3::LerpUnclamped(p1, p2, u);
    const Vec3& p0 = points[k > 0 ? k - 1 : k];
    const Vec3& p3 = points[std::min(k + 2, points.size() - 1)];
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

void PathTween::Render(double pos) {
    if (m_lengths.empty() || m_lengths.back() <= 0) {
        set(points.back());
        return;
    }
    // Progress is turned into distance, so long segments take proportionally more time. With
    // cumulative lengths 3 and 7, d = 5 picks segment 1 at u = (5 - 3) / 4 = 0.5. The clamp keeps
    // an overshooting ease on the path.
    float d = Clamp01(Progress(pos)) * m_lengths.back();
    size_t k = std::lower_bound(m_lengths.begin(), m_lengths.end(), d) - m_lengths.begin();
    k = std::min(k, m_lengths.size() - 1);
    float before = k > 0 ? m_lengths[k - 1] : 0.0f;
    float length = m_lengths[k] - before;
    set(PointOnSegment(k, length > 0 ? (d - before) / length : 1.0f));
}

void ShakeTween::Capture() {
    m_start = get();
    m_offsets.clear();
    // Vibrato is shakes per second: 10 over 0.5 s gives 5 offsets, four random and a final zero
    // one. The minimum of 2 also keeps the division by n - 1 below valid.
    const int n = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto& rng = system->random();
    float angle = unit(rng) * 360.0f;
    for (int i = 0; i < n - 1; ++i) {
        float size = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
        float depth = (i % 2 == 0 ? 1.0f : -1.0f) * (1.0f - spread / 180.0f * unit(rng));
        Vec3 dir{std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad), depth};
        m_offsets.push_back(dir * strength * size);
        // Each shake heads roughly opposite to the last, off by up to spread degrees; a spread of
        // 0 swings back and forth along one line.
        angle += 180.0f + (unit(rng) * 2.0f - 1.0f) * spread;
    }
    m_offsets.push_back({});
}

void ShakeTween::Render(double pos) {
    float t = Clamp01(Progress(pos));
    if (t >= 1 || m_offsets.empty()) {
        set(m_start);
        return;
    }
    const int n = static_cast<int>(m_offsets.size());
    // Whole part picks the offset to head for, fraction how far along: with 5 offsets, t = 0.5
    // gives s = 2.5, halfway from offset 1 to offset 2.
    float s = t * static_cast<float>(n);
    int k = std::min(static_cast<int>(s), n - 1);
    Vec3 a = k > 0 ? m_offsets[k - 1] : Vec3{};
    set(m_start + Vec3::LerpUnclamped(a, m_offsets[k], s - static_cast<float>(k)));
}

void TextTween::Capture() {
    m_before = get();
    m_total = VisibleLength(text, richText);
    // Matches no real count, so the first Render writes the text even when nothing is visible yet.
    m_shown = SIZE_MAX;
}

void TextTween::Render(double pos) {
    float e = Clamp01(Progress(pos));
    // The small addition stops rounding from holding back a character whose moment has come, such
    // as 2.99995 counting as 2.
    size_t count = e >= 1 ? m_total : std::min(m_total, static_cast<size_t>(std::floor(e * m_total + 1e-4)));
    if (count == m_shown) return;
    m_shown = count;
    set(m_before + (count >= m_total ? text : TypedPrefixCount(text, count, richText)));
}

// ---- sequences ----

void SequenceCore::Add(Item item) {
    auto at = std::upper_bound(m_items.begin(), m_items.end(), item.at,
                               [](double t, const Item& i) { return t < i.at; });
    m_items.insert(at, std::move(item));
}

// One lost target anywhere inside, nested sequences included, makes the whole sequence count as
// dead.
bool SequenceCore::TargetsAlive() const {
    if (!TweenCore::TargetsAlive()) return false;
    for (const Item& i : m_items)
        if (i.tween && !i.tween->TargetsAlive()) return false;
    return true;
}

bool SequenceCore::HoldsTarget(ObjectId id) const {
    if (TweenCore::HoldsTarget(id)) return true;
    for (const Item& i : m_items)
        if (i.tween && i.tween->HoldsTarget(id)) return true;
    return false;
}

void SequenceCore::MakeFrom(bool) { Log::Warning("From() has no meaning for a sequence; ignored"); }

void SequenceCore::Render(double pos) {
    if (pos >= m_pos) Forward(pos);
    else Backward(pos);
}

// Plays items in start order up to pos. Callbacks fire when their time lies in (from, pos], so
// moving from 1 to 2 runs one at 2 but not one at 1 again. Tweens that were passed entirely are
// still sought to their end.
void SequenceCore::Forward(double pos) {
    const double from = m_pos;
    m_pos = pos;
    const uint64_t stamp = ++m_stamp;
    for (Item& item : m_items) {
        if (item.at > pos) break;
        if (item.tween) {
            TweenCore& c = *item.tween;
            double local = std::min(pos - item.at, c.FullDuration());
            // The started test lets a tween begin at local time 0, where its time is not yet
            // behind.
            if (c.time < local || !c.started) c.Seek(local);
        } else if (item.at > from) {
            Fire(item.callback, "sequence callback");
        }
        if (IsGone() || m_stamp != stamp) return;  // a callback moved the sequence itself
    }
}

// Rewinds in reverse start order, so where tweens share a value, the earliest one writes last and
// its start value remains. Callback items are skipped.
void SequenceCore::Backward(double pos) {
    m_pos = pos <= 0 ? -1 : pos;  // at the start, callbacks at time 0 run again on the way forward
    const uint64_t stamp = ++m_stamp;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->tween || !it->tween->started) continue;
        TweenCore& c = *it->tween;
        double local = std::clamp(pos - it->at, 0.0, c.FullDuration());
        if (c.time > local) c.Seek(local);
        if (IsGone() || m_stamp != stamp) return;
    }
}

// ---- the system ----

TweenSystem::TweenSystem() { m_slots.emplace_back(); }
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Adopt(std::unique_ptr<TweenCore> core, const Object* target, double duration) {
    // Written as a negated comparison so that NaN is caught along with negative durations.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        Log::Error("A tween was given a duration of " + std::to_string(duration) + " s; it ends at once");
        duration = 0;
    }
    core->id = NextTweenId();
    core->system = this;
    core->duration = duration;
    if (target) {
        core->target = target->id();
        core->hasTarget = true;
    }
    uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    core->slot = slot;
    m_running.push_back(core.get());
    m_slots[slot] = std::move(core);
}

void TweenSystem::OnUpdate(Engine& engine) {
    const double dt = engine.time().deltaTime;
    const double realDt = engine.time().unscaledDeltaTime;
    // Tweens made during this pass start with the next frame.
    const size_t n = m_running.size();
    // Goes by index up to a fixed count because callbacks may create tweens, which can reallocate
    // m_running.
    for (size_t i = 0; i < n; ++i) {
        TweenCore* c = m_running[i];
        if (!c->parent) Advance(*c, c->unscaled ? realDt : dt);
    }
    Compact();
}

void TweenSystem::Advance(TweenCore& core, double dt) {
    if (core.killed || core.paused || core.complete || dt <= 0) return;
    if (!core.TargetsAlive()) {
        core.killed = true;  // dies with its target, silently
        return;
    }
    try {
        core.Seek(core.time + dt);
    } catch (const std::exception& e) {
        // Fire handles exceptions from callbacks, so what arrives here comes from elsewhere, such
        // as a getter or setter. The tween is dropped without OnKill rather than failing every
        // frame.
        LogTweenException(core, "tween update", e.what());
        core.killed = true;
        return;
    }
    if (core.complete && core.autoKill && !core.killed) {
        core.killed = true;
        core.Fire(core.onKill, "tween OnKill");
    }
}

// The child stays listed in m_running until the next Compact; until then its parent pointer makes
// OnUpdate pass over it.
void TweenSystem::Nest(TweenCore& child, SequenceCore& sequence) { child.parent = &sequence; }

void TweenSystem::Kill(TweenCore& core, bool complete) {
    // A nested tween cannot be killed alone: the request goes to its outermost sequence.
    TweenCore& root = core.Root();
    if (root.killed) return;
    if (!root.TargetsAlive()) {
        root.killed = true;  // its target is gone: it dies silently
        return;
    }
    if (complete && !root.complete) {
        try {
            root.CompleteNow();
        } catch (const std::exception& e) {
            LogTweenException(root, "tween completion", e.what());
        }
        if (root.killed) return;  // its callbacks killed it
    }
    // Set before OnKill fires, so a Kill made from that callback returns at once.
    root.killed = true;
    root.Fire(root.onKill, "tween OnKill");
}

int TweenSystem::KillTarget(ObjectId target, bool complete) {
    if (target.IsNull()) return 0;
    // Matches are collected first, since callbacks run by Kill may add to m_running during the
    // walk.
    std::vector<TweenCore*> found;
    for (TweenCore* c : m_running)
        if (!c->parent && !c->killed && c->HoldsTarget(target)) found.push_back(c);
    for (TweenCore* c : found) Kill(*c, complete);
    return static_cast<int>(found.size());
}

void TweenSystem::KillAll(bool complete) {
    std::vector<TweenCore*> all;
    for (TweenCore* c : m_running)
        if (!c->parent && !c->killed) all.push_back(c);
    for (TweenCore* c : all) Kill(*c, complete);
}

bool TweenSystem::IsTweening(ObjectId target) const {
    for (TweenCore* c : m_running)
        if (!c->parent && !c->killed && c->HoldsTarget(target)) return true;
    return false;
}

// Paused tweens count, as do finished ones kept because autoKill is off.
size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (TweenCore* c : m_running)
        if (!c->parent && !c->killed) ++n;
    return n;
}

void TweenSystem::Compact() {
    // First drop the entries, then free: a sequence frees its tweens, which may still be listed
    // here when they joined it this frame.
    std::vector<TweenCore*> dead;
    size_t w = 0;
    for (TweenCore* c : m_running) {
        if (c->parent) continue;  // now driven by its sequence
        if (c->killed) dead.push_back(c);
        else m_running[w++] = c;
    }
    m_running.resize(w);
    for (TweenCore* c : dead) Release(*c);
}

// Frees nested tweens first, while the sequence's item list still exists, then returns the slot
// for reuse.
void TweenSystem::Release(TweenCore& core) {
    if (auto* seq = dynamic_cast<SequenceCore*>(&core))
        for (const auto& item : seq->items())
            if (item.tween) Release(*item.tween);
    uint32_t slot = core.slot;
    m_slots[slot].reset();
    m_free.push_back(slot);
}

}  // namespace engine::detail
