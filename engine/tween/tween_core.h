// The inside of the tween module: running tweens, sequences and the system that updates them.
// Game code uses engine/tween/tween.h.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine::detail {

class TweenSystem;

// One running tween or sequence. Time `time` counts from its creation (or restart), delay included.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    uint64_t id = 0;
    uint32_t slot = 0;
    TweenSystem* system = nullptr;
    ObjectId target;
    bool hasTarget = false;
    TweenCore* parent = nullptr;  // the sequence that drives it

    double delay = 0;
    double duration = 0;  // one loop
    int loops = 1;        // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    bool relative = false;
    bool autoKill = true;
    bool unscaled = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    double time = 0;
    int loop = 0;  // index of the loop played now
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    uint64_t seekStamp = 0;  // counts moves, to notice one made from inside a callback

    // Moves to `t` seconds since creation, applying values and running the callbacks it passes
    // (callbacks run only when going forwards).
    void Seek(double t);
    // Jumps to the end (an endless tween ends its present loop).
    void CompleteNow();
    // Back to the start values, time 0 (or just after the delay).
    void Restart(bool includeDelay);

    double LoopsDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
    }
    double FullDuration() const { return delay + LoopsDuration(); }
    TweenCore& Root() {
        TweenCore* c = this;
        while (c->parent) c = c->parent;
        return *c;
    }
    bool IsGone() { return Root().killed; }
    void Fire(std::function<void()>& fn, const char* what);

    virtual bool TargetsAlive() const { return !hasTarget || ObjectTable::Resolve(target) != nullptr; }
    virtual bool HoldsTarget(ObjectId id) const { return hasTarget && target == id; }
    virtual bool IsSequence() const { return false; }
    // From(): the given end becomes the start, applied at once; the present value the end.
    virtual void MakeFrom(bool relativeFrom);

    // Handles for game code.
    Tween Handle() const { return Tween(id, slot); }
    Sequence SequenceHandle() const { return Sequence(id, slot); }

protected:
    // Reads the start values when the tween first starts.
    virtual void Capture() {}
    // Applies the pose at `pos` seconds into a forward loop (0..duration).
    virtual void Render(double pos) = 0;
    // Called when a restart loop begins again.
    virtual void OnLoopRestart() {}
    // Eased progress at `pos` seconds into a loop.
    float Progress(double pos) const {
        return Evaluate(ease, duration > 0 ? static_cast<float>(pos / duration) : 1.0f);
    }

private:
    void RenderLoop(int loopIndex, double pos);
};

template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T start{};
    T end{};
    bool fromSet = false;

    void MakeFrom(bool relativeFrom) override {
        T present = get();
        start = (relativeFrom || relative) ? present + end : end;
        end = present;
        fromSet = true;
        set(start);
    }

protected:
    void Capture() override {
        if (fromSet) return;
        start = get();
        if (relative) end = start + end;
    }
    void Render(double pos) override { set(start + (end - start) * Progress(pos)); }
};

class RotationTween final : public ValueTween<Vec3> {
public:
    RotateMode mode = RotateMode::Shortest;
    void MakeFrom(bool relativeFrom) override;

protected:
    void Capture() override;
};

class JumpTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    Vec3 start, end;
    float power = 1;
    int jumps = 1;

protected:
    void Capture() override;
    void Render(double pos) override;
};

class PathTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    std::vector<Vec3> points;  // given; the start is put in front when the tween starts
    PathKind kind = PathKind::Linear;

protected:
    void Capture() override;
    void Render(double pos) override;

private:
    Vec3 PointOnSegment(size_t segment, float u) const;
    std::vector<float> m_lengths;  // cumulative length at the end of each segment
};

class ShakeTween final : public TweenCore {
public:
    std::function<Vec3()> get;
    std::function<void(Vec3)> set;
    Vec3 strength;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;

protected:
    void Capture() override;
    void Render(double pos) override;

private:
    Vec3 m_start;
    std::vector<Vec3> m_offsets;  // where each shake goes, the last back to 0
};

class TextTween final : public TweenCore {
public:
    std::function<std::string()> get;
    std::function<void(std::string)> set;
    std::string text;
    bool richText = true;

protected:
    void Capture() override;
    void Render(double pos) override;

private:
    std::string m_before;  // what the field held at the start
    size_t m_total = 0;
    size_t m_shown = SIZE_MAX;
};

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double at = 0;
        TweenCore* tween = nullptr;  // or a callback
        std::function<void()> callback;
    };

    // Adds an item keeping the list ordered by start time (equal times in the order added).
    void Add(Item item);
    bool CanChange() const { return !started; }
    const std::vector<Item>& items() const { return m_items; }
    double lastStart = 0;  // where Join puts the next tween

    bool TargetsAlive() const override;
    bool HoldsTarget(ObjectId id) const override;
    bool IsSequence() const override { return true; }
    void MakeFrom(bool) override;

protected:
    void Render(double pos) override;
    void OnLoopRestart() override { Render(0); }

private:
    void Forward(double pos);
    void Backward(double pos);
    std::vector<Item> m_items;
    double m_pos = -1;  // where the last render left the time line (-1: before its start)
    uint64_t m_stamp = 0;
};

class TweenSystem final : public System {
public:
    TweenSystem();
    ~TweenSystem() override;

    void OnUpdate(Engine& engine) override;

    // The tween system of the current engine, or none (logged) when there is none.
    static TweenSystem* Current();

    template <class C>
    C& Make(const Object* target, double duration) {
        auto core = std::make_unique<C>();
        C& ref = *core;
        Adopt(std::move(core), target, duration);
        return ref;
    }
    TweenCore* Resolve(uint64_t id, uint32_t slot) const {
        if (slot >= m_slots.size() || !m_slots[slot]) return nullptr;
        TweenCore* c = m_slots[slot].get();
        return c->id == id ? c : nullptr;
    }

    // `child` leaves the running set and is driven by `sequence` from now on.
    void Nest(TweenCore& child, SequenceCore& sequence);
    void Kill(TweenCore& core, bool complete);
    int KillTarget(ObjectId target, bool complete);
    void KillAll(bool complete);
    bool IsTweening(ObjectId target) const;
    size_t ActiveCount() const;
    std::minstd_rand& random() { return m_random; }

private:
    void Adopt(std::unique_ptr<TweenCore> core, const Object* target, double duration);
    void Advance(TweenCore& core, double dt);
    void Compact();
    void Release(TweenCore& core);

    std::vector<std::unique_ptr<TweenCore>> m_slots;  // by slot; slot 0 unused
    std::vector<uint32_t> m_free;
    std::vector<TweenCore*> m_running;  // top-level tweens in creation order
    std::minstd_rand m_random{20240611u};
};

}  // namespace engine::detail
