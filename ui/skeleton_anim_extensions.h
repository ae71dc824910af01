// Operations over a skeleton animation (the skeletal runtime's component): play, queue or play once
// with a completion callback on track 0, look animations and slots up, switch what a slot shows.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/events.h"

namespace GameUtils {

// A missing argument; `paramName` names it.
class ArgumentException : public std::invalid_argument {
public:
    ArgumentException(const std::string& message, std::string paramName)
        : std::invalid_argument(message), m_paramName(std::move(paramName)) {}
    const std::string& paramName() const { return m_paramName; }

private:
    std::string m_paramName;
};

class SkeletonAnimExtensions {
public:
    using Callback = std::function<void()>;

    // Track 0 plays the animation, replacing what played there.
    static void PlayAnimation(engine::SkeletonAnimation& skeleton, const std::string& animationName, bool loop);
    // Queues the animation on track 0 after the current one, `delay` seconds moved.
    static void CrossAnimation(engine::SkeletonAnimation& skeleton, const std::string& animationName, bool loop,
                               float delay);
    // Track 0 plays the animation once; when the skeleton next completes an animation the callback
    // runs once. A newer call for the same skeleton takes the place of a pending one.
    static void PlayAnimation(engine::SkeletonAnimation& skeleton, const std::string& animationName,
                              Callback callBackOnce);
    static const engine::SkeletonAnimationData* GetAnimation(engine::SkeletonAnimation& skeleton,
                                                             const std::string& animName);
    // The name of the data's animation number animIndex; empty outside the list.
    static std::string GetAnimationNameByIndex(engine::SkeletonAnimation& skeleton, int animIndex);
    // Shows the default skin's attachment number attachmentIndex for the slot; negative: nothing.
    // Throws when the slot has no attachments or the index is too large, and an ArgumentException
    // when no slot name is given; a slot the skeleton lacks changes nothing.
    static void ChangeSlotDisplay(engine::SkeletonAnimation& skeleton, const std::string& slotName,
                                  int attachmentIndex);
    // Shows the slot's attachment of that name (its skin first, then the default skin); an empty
    // name shows nothing. Throws when there is no such attachment.
    static void ChangeSlotDisplay(engine::SkeletonAnimation& skeleton, const std::string& slotName,
                                  const std::string& attachmentName);
    static engine::Slot* GetSlot(engine::SkeletonAnimation& skeleton, const std::string& slotName);

    // Skeleton -> the completion handler of its pending callback.
    static inline std::unordered_map<uint64_t, engine::CallbackToken> completeEntryDic;

private:
    static uint64_t Key(const engine::SkeletonAnimation& skeleton);
    static void Unregister(engine::SkeletonAnimation& skeleton);
};

}  // namespace GameUtils
