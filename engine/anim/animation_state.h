// Tracks of skeleton animations: what plays on each track, what is queued after it, and the
// notices of entries starting, ending and completing.
//
// - SetAnimation replaces what a track plays (and drops what was queued there) at once.
// - AddAnimation queues after the last entry of a track. With delay > 0 the entry starts when the
//   entry before it has played that many seconds; with delay <= 0 it starts when the entry before
//   it completes (the end of the current pass for a loop), moved by the delay. On an empty track
//   it starts at once and waits `delay` seconds before its time runs.
// - Complete: at each loop end of a looping entry (at most once per Update), and once when a
//   non-looping entry reaches its end; that entry then holds its last frame until replaced.
// - Start when an entry becomes current; End when it is replaced, cleared or followed by a queued
//   entry. Notices go to the entry's own callbacks first, then to the state's.
// - Apply poses bones from the setup pose each time some track plays; with no track playing the
//   skeleton keeps its pose. Slot attachments and colours change only where a timeline keys them.
// - Later tracks override what earlier tracks set.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/events.h"

namespace engine {

class TrackEntry {
public:
    const SkeletonAnimationData& animation() const { return *m_animation; }
    const std::string& animationName() const { return m_animation->name; }
    float duration() const { return m_animation->duration; }
    int trackIndex() const { return m_track; }

    bool loop = false;
    float timeScale = 1;

    // Seconds played since the entry started, not wrapped.
    float trackTime() const { return static_cast<float>(m_time); }
    // The animation time shown: wrapped for a loop, held at the end otherwise.
    float animationTime() const;
    // Current entry: seconds before its time starts to run. Queued entry: the track time of the
    // entry before it at which it starts.
    float delay() const { return m_delay; }
    // A non-looping entry that reached its end.
    bool isComplete() const { return !loop && m_completeCount > 0; }

    Callbacks<TrackEntry&> Start, End, Complete;

private:
    friend class AnimationState;
    TrackEntry(std::shared_ptr<const SkeletonData> data, const SkeletonAnimationData& animation, int track, bool loop);

    std::shared_ptr<const SkeletonData> m_data;  // keeps the animation alive
    const SkeletonAnimationData* m_animation;
    int m_track;
    double m_time = 0;
    float m_delay = 0;
    long m_completeCount = 0;  // passes completed
    std::shared_ptr<TrackEntry> m_next;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    float timeScale = 1;

    // None (and an error logged) for a negative track or an unknown animation.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view animationName, bool loop);
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view animationName, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    // What a track plays now, or none.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(m_tracks.size()); }

    // Moves every track on by `deltaTime` seconds (times timeScale and each entry's timeScale).
    void Update(float deltaTime);
    // Poses the skeleton's bones and slots; false (pose untouched) when no track plays.
    bool Apply(Skeleton& skeleton) const;

    // Notices for every entry of this state.
    Callbacks<TrackEntry&> Start, End, Complete;

private:
    enum class Notice { Start, End, Complete };

    std::shared_ptr<TrackEntry> NewEntry(int track, std::string_view animationName, bool loop);
    void Replace(int track, std::shared_ptr<TrackEntry> entry);
    void Advance(const std::shared_ptr<TrackEntry>& entry, double seconds, double upTo);
    void UpdateTrack(size_t track, double seconds);
    void Queue(Notice notice, std::shared_ptr<TrackEntry> entry);
    void Drain();

    std::shared_ptr<const SkeletonData> m_data;
    std::vector<std::shared_ptr<TrackEntry>> m_tracks;
    std::vector<std::pair<Notice, std::shared_ptr<TrackEntry>>> m_notices;
    bool m_draining = false;
};

}  // namespace engine
