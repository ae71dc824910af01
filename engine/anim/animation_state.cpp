/*
 * Plays skeleton animations on numbered tracks, each holding one current entry and a linked list
 * of entries queued behind it. Setting, queueing, clearing and updating change the tracks first
 * and only append notices to a list; Drain then runs the callbacks, so a handler meets tracks that
 * have already settled. Apply is a separate step that changes no entry: it turns the entries'
 * present times into bone, attachment and colour values, lowest track first. A frame therefore
 * calls Update and then Apply.
 */
#include "engine/anim/animation_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr double kSlack = 1e-6;  // a pass that ends this close to the step's end completes in it
constexpr double kNever = std::numeric_limits<double>::infinity();
// Bounds the loop in UpdateTrack when queued entries follow each other after no time. Time left
// over stays in the current entry, so the next update goes on from there.
constexpr int kMaxHandOversPerUpdate = 64;

// Keys must be sorted by time. A key exactly at `time` counts as passed: keys at 0, 1 and 2 with
// time 1 give index 2.
template <class Key>
size_t SegmentAt(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());  // index of the first key after `time`
}

// Progress p through the segment that holds `time`, between keys i - 1 and i; i is 0 before the
// first key and keys.size() after the last.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float time) {
    size_t i = SegmentAt(keys, time);
    if (i == 0 || i == keys.size()) return {i, 0.0f};
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float span = b.time - a.time;
    // Between sorted keys a.time <= time < b.time, so s runs from 0 up to but not including 1.
    // Keys at 1 and 3 with time 1.5 give 0.25, which the earlier key's curve then reshapes.
    float s = span > 0 ? (time - a.time) / span : 1.0f;
    return {i, a.curve.Apply(s)};
}

// Key values are relative to the setup pose: rotation and translation are added to it, scale
// multiplies it. The result is assigned rather than added to the bone's present value, so a later
// track overrides instead of accumulating. The timeline needs at least one key, as front() is read
// when `time` precedes them all.
void ApplyBoneTimeline(const BoneTimeline& tl, float time, Bone& bone) {
    auto [i, p] = Locate(tl.keys, time);
    float va, vb;
    if (i == 0 || i == tl.keys.size()) {
        const auto& k = i == 0 ? tl.keys.front() : tl.keys.back();
        va = k.a;
        vb = k.b;
    } else {
        const auto& a = tl.keys[i - 1];
        const auto& b = tl.keys[i];
        // Plain interpolation with no wrapping of angles: from 350 to 10, half way is 180, not 0.
        va = a.a + (b.a - a.a) * p;
        vb = a.b + (b.b - a.b) * p;
    }
    const BoneData& setup = bone.data();
    switch (tl.kind) {
        case BoneTimeline::Kind::Rotate: bone.rotation = setup.rotation + va; break;
        case BoneTimeline::Kind::Translate:
            bone.x = setup.x + va;
            bone.y = setup.y + vb;
            break;
        case BoneTimeline::Kind::Scale:
            bone.scaleX = setup.scaleX * va;
            bone.scaleY = setup.scaleY * vb;
            break;
    }
}

// Unlike attachments, a colour takes its first key's value even before that key's time. Needs at
// least one key.
Color SampleColor(const ColorTimeline& tl, float time) {
    auto [i, p] = Locate(tl.keys, time);
    if (i == 0) return tl.keys.front().color;
    if (i == tl.keys.size()) return tl.keys.back().color;
    return Color::LerpUnclamped(tl.keys[i - 1].color, tl.keys[i].color, p);
}

void ApplyAnimation(const SkeletonAnimationData& anim, float time, Skeleton& skeleton) {
    auto& bones = skeleton.bones();
    auto& slots = skeleton.slots();
    // Timelines for a bone or slot index past the end of this skeleton's lists are skipped, here
    // and in the loops below.
    for (const BoneTimeline& tl : anim.bones)
        if (tl.bone < static_cast<int>(bones.size())) ApplyBoneTimeline(tl, time, bones[static_cast<size_t>(tl.bone)]);
    for (const AttachmentTimeline& tl : anim.attachments) {
        size_t i = SegmentAt(tl.keys, time);
        if (i == 0 || tl.slot >= static_cast<int>(slots.size())) continue;  // before its first key
        // Attachments do not blend: the last key at or before `time` decides which one shows.
        skeleton.ShowAttachment(tl.slot, tl.keys[i - 1].name);
    }
    for (const ColorTimeline& tl : anim.colors)
        if (tl.slot < static_cast<int>(slots.size())) slots[static_cast<size_t>(tl.slot)].color = SampleColor(tl, time);
}

// When an entry's queued successor starts: its delay, or the end of the entry's current pass.
double TrackComplete(const TrackEntry& e) {
    double duration = e.duration();
    double time = e.trackTime();
    if (duration > 0) {
        // The end of the pass now running: with a duration of 2, time 3 gives 4. The slack counts
        // a time just short of 4 as a finished pass, so it gives 6, in line with how Advance
        // counts passes.
        if (e.loop) return duration * (std::floor(time / duration + kSlack) + 1);
        if (time < duration) return duration;
    }
    // No length, or a non-looping entry already past its end: completion lies behind, so the
    // successor is due now.
    return time;
}

}  // namespace

// ---- entries ----

TrackEntry::TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletonAnimationData& animation, int track,
                       bool loop_)
    : loop(loop_), m_data(std::move(data)), m_animation(&animation), m_track(track) {}

float TrackEntry::animationTime() const {
    double duration = m_animation->duration;
    if (duration <= 0) return 0;
    // Exactly at a pass's end this shows time 0, not the last frame. The max keeps a negative
    // track time from giving a negative remainder.
    if (loop) return static_cast<float>(std::fmod(std::max(m_time, 0.0), duration));
    return static_cast<float>(std::clamp(m_time, 0.0, duration));
}

// ---- state ----

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {}

// Makes an entry without placing it on a track, so a failed call leaves the tracks and their
// queues as they were.
std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, std::string_view animationName, bool loop) {
    if (track < 0) {
        Log::Error("Skeleton '" + m_data->name() + "': track " + std::to_string(track) + " does not exist");
        return nullptr;
    }
    const SkeletonAnimationData* anim = m_data->FindAnimation(animationName);
    if (!anim) {
        Log::Error("Skeleton '" + m_data->name() + "' has no animation '" + std::string(animationName) + "'");
        return nullptr;
    }
    // The constructor is private, which make_shared could not reach.
    return std::shared_ptr<TrackEntry>(new TrackEntry(m_data, *anim, track, loop));
}

// Puts `entry` on the track, or empties it when `entry` is null, growing the track list as needed.
// End of the old entry is queued before Start of the new one. Callers must Drain afterwards.
void AnimationState::Replace(int track, std::shared_ptr<TrackEntry> entry) {
    auto index = static_cast<size_t>(track);
    if (index >= m_tracks.size()) m_tracks.resize(index + 1);
    std::shared_ptr<TrackEntry> old = std::move(m_tracks[index]);
    if (old) {
        old->m_next.reset();  // what was queued behind it never starts
        Queue(Notice::End, old);
    }
    m_tracks[index] = entry;
    if (entry) Queue(Notice::Start, std::move(entry));
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
    auto entry = NewEntry(track, animationName, loop);
    if (!entry) return nullptr;
    Replace(track, entry);
    // Start is delivered before the return, so callbacks added to the returned entry come too late
    // for it. When called from a handler, the drain already running delivers it after the return.
    Drain();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view animationName, bool loop,
                                                         float delay) {
    auto entry = NewEntry(track, animationName, loop);
    if (!entry) return nullptr;
    std::shared_ptr<TrackEntry> last = GetCurrent(track);
    while (last && last->m_next) last = last->m_next;
    if (!last) {
        entry->m_delay = std::max(delay, 0.0f);
        Replace(track, entry);
        Drain();
        return entry;
    }
    // Becomes a fixed track time of `last`. If that loops over 2 seconds and stands at 3, a delay
    // of -0.5 gives 4 - 0.5 = 3.5. A queued entry that has not started counts from time 0.
    if (delay <= 0) delay = static_cast<float>(std::max(0.0, TrackComplete(*last) + delay));
    entry->m_delay = delay;
    last->m_next = entry;
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= trackCount() || !m_tracks[static_cast<size_t>(track)]) return;
    Replace(track, nullptr);
    Drain();
}

// Empties all tracks before draining, so no End handler sees a half-cleared state from this call.
// The track count stays the same.
void AnimationState::ClearTracks() {
    for (int t = 0; t < trackCount(); ++t)
        if (m_tracks[static_cast<size_t>(t)]) Replace(t, nullptr);
    Drain();
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= trackCount()) return nullptr;
    return m_tracks[static_cast<size_t>(track)];
}

// Moves an entry's time and queues Complete if a pass ended. `upTo` is the track time at which the
// successor takes over: passes ending after it do not count. The time itself is not cut there,
// because UpdateTrack hands the excess on.
void AnimationState::Advance(const std::shared_ptr<TrackEntry>& entry, double seconds, double upTo) {
    TrackEntry& e = *entry;
    double before = e.m_time;
    e.m_time += seconds;
    double end = std::min(e.m_time, upTo);
    double duration = e.duration();
    bool completed = false;
    if (e.loop && duration > 0) {
        auto passes = static_cast<long>(std::floor((end + kSlack) / duration));
        // Several passes in one step give one notice: with a duration of 1, going from 0.9 to 3.2
        // raises the count from 0 to 3 and queues a single Complete. The count never falls here,
        // so time running backwards repeats nothing.
        if (passes > e.m_completeCount) {
            e.m_completeCount = passes;
            completed = true;
        }
    } else if (e.loop) {
        completed = end > before;  // a loop of no length completes whenever it runs
        e.m_completeCount += completed ? 1 : 0;
    } else if (e.m_completeCount == 0 && end + kSlack >= duration) {
        e.m_completeCount = 1;
        completed = true;
    }
    if (completed) Queue(Notice::Complete, entry);
}

void AnimationState::UpdateTrack(size_t track, double seconds) {
    // A copy of the pointer, since the track's slot is overwritten during a hand-over.
    std::shared_ptr<TrackEntry> e = m_tracks[track];
    if (!e) return;
    seconds *= e->timeScale;
    if (e->m_delay > 0) {
        e->m_delay -= static_cast<float>(seconds);
        if (e->m_delay > 0) return;
        // Only the part of the step after the wait is played: a delay of 0.3 and a step of 0.5
        // leave 0.2.
        seconds = -e->m_delay;
        e->m_delay = 0;
    }
    std::shared_ptr<TrackEntry> next = e->m_next;
    Advance(e, seconds, next ? next->m_delay : kNever);
    for (int guard = 0; next && e->m_time + kSlack >= next->m_delay && guard < kMaxHandOversPerUpdate; ++guard) {
        // The rest of the step, in the next entry's time.
        double over = std::max(0.0, e->m_time - next->m_delay);
        // Converts the excess back to unscaled seconds, then to the next entry's pace: 1 second
        // over at scale 2 is 0.5 unscaled, or 0.25 at scale 0.5. A scale of 0 carries nothing and
        // avoids the division.
        double carry = e->timeScale != 0 ? over / e->timeScale * next->timeScale : 0.0;
        e->m_next.reset();
        // While queued this was a track time of the entry before; on a current entry it would be
        // taken as a wait.
        next->m_delay = 0;
        m_tracks[track] = next;
        // Advance has already queued any Complete of the old entry, so handlers see Complete, End,
        // Start in that order.
        Queue(Notice::End, e);
        Queue(Notice::Start, next);
        e = next;
        next = e->m_next;
        Advance(e, carry, next ? next->m_delay : kNever);
    }
}

void AnimationState::Update(float deltaTime) {
    double seconds = static_cast<double>(deltaTime) * timeScale;
    for (size_t t = 0; t < m_tracks.size(); ++t) UpdateTrack(t, seconds);
    // Handlers run only after every track has moved, so they cannot resize the track list during
    // the loop.
    Drain();
}

bool AnimationState::Apply(Skeleton& skeleton) const {
    bool playing = std::any_of(m_tracks.begin(), m_tracks.end(), [](const auto& e) { return e != nullptr; });
    if (!playing) return false;
    // Bones that no current timeline keys go back to setup instead of keeping the last animation's
    // pose. Entries still waiting out a delay are posed too, at time 0.
    skeleton.SetBonesToSetupPose();
    for (const auto& e : m_tracks)
        if (e) ApplyAnimation(e->animation(), e->animationTime(), skeleton);
    return true;
}

// ---- notices ----

void AnimationState::Queue(Notice notice, std::shared_ptr<TrackEntry> entry) {
    m_notices.emplace_back(notice, std::move(entry));
}

void AnimationState::Drain() {
    if (m_draining) return;  // the outer drain delivers what handlers add
    m_draining = true;
    // Handlers may append notices, so the size is read again on each turn and each pair is copied
    // out: growth of the vector would leave a reference dangling. The copy also keeps a replaced
    // entry alive during its callbacks.
    for (size_t i = 0; i < m_notices.size(); ++i) {
        auto [notice, entry] = m_notices[i];
        switch (notice) {
            case Notice::Start:
                entry->Start.Invoke(*entry);
                Start.Invoke(*entry);
                break;
            case Notice::End:
                entry->End.Invoke(*entry);
                End.Invoke(*entry);
                break;
            case Notice::Complete:
                entry->Complete.Invoke(*entry);
                Complete.Invoke(*entry);
                break;
        }
    }
    m_notices.clear();
    m_draining = false;
}

}  // namespace engine
