/*
 * Plays, queues and inspects skeleton animations and changes slot attachments through static
 * functions that take the skeleton as an argument. The only state kept is completeEntryDic, which
 * maps a skeleton's id to the token of its one pending completion handler. Playing with a callback
 * removes the old handler, adds a new one and then starts the animation; the handler unregisters
 * itself when it fires. Skeletons without data are tolerated, while a missing slot name or
 * attachment throws.
 */
#include "ui/skeleton_anim_extensions.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

using namespace engine;

namespace GameUtils {

namespace {

constexpr int kTrack = 0;

void RequireSlotName(const std::string& slotName) {
    if (slotName.empty()) throw ArgumentException("slotName cannot be null.", "slotName");
}

bool Ready(SkeletonAnimation& skeleton, const char* what) {
    if (skeleton.valid()) return true;
    Log::Warning("SkeletonAnimExtensions: the skeleton on '" + skeleton.gameObject().name() + "' has no data to " +
                 what);
    return false;
}

}  // namespace

// Index in the high half, generation in the low half: index 3 with generation 2 gives
// 0x0000000300000002. An index reused with a new generation therefore gets a different key. The
// sweep in PlayAnimation unpacks the same layout.
uint64_t SkeletonAnimExtensions::Key(const SkeletonAnimation& skeleton) {
    ObjectId id = skeleton.id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

void SkeletonAnimExtensions::PlayAnimation(SkeletonAnimation& skeleton, const std::string& animationName, bool loop) {
    if (Ready(skeleton, "play")) skeleton.state()->SetAnimation(kTrack, animationName, loop);
}

void SkeletonAnimExtensions::CrossAnimation(SkeletonAnimation& skeleton, const std::string& animationName, bool loop,
                                            float delay) {
    if (Ready(skeleton, "queue")) skeleton.state()->AddAnimation(kTrack, animationName, loop, delay);
}

void SkeletonAnimExtensions::Unregister(SkeletonAnimation& skeleton) {
    auto it = completeEntryDic.find(Key(skeleton));
    if (it == completeEntryDic.end()) return;
    // The token is only needed while there is a state to remove it from; the map entry goes either
    // way.
    if (skeleton.state()) skeleton.state()->Complete.Remove(it->second);
    completeEntryDic.erase(it);
}

void SkeletonAnimExtensions::PlayAnimation(SkeletonAnimation& skeleton, const std::string& animationName,
                                           Callback callBackOnce) {
    if (!Ready(skeleton, "play")) return;
    // One handler per skeleton: a pending one goes first, so it cannot fire as well.
    Unregister(skeleton);
    // Drops the entries of skeletons that no longer exist, since no completion of theirs will come
    // to remove them.
    std::erase_if(completeEntryDic, [](const auto& entry) {
        return !ObjectTable::Resolve(
            ObjectId{static_cast<uint32_t>(entry.first >> 32), static_cast<uint32_t>(entry.first)});
    });
    Ref<SkeletonAnimation> target(&skeleton);
    CallbackToken token = skeleton.state()->Complete.Add(&skeleton, [target, callBackOnce](TrackEntry& entry) {
        if (callBackOnce) callBackOnce();
        // The Ref is tested after the callback, which may have destroyed the skeleton.
        if (target) Unregister(*target);
        Log::Info("remove: " + entry.animationName());
    });
    completeEntryDic[Key(skeleton)] = token;
    skeleton.state()->SetAnimation(kTrack, animationName, false);
}

const SkeletonAnimationData* SkeletonAnimExtensions::GetAnimation(SkeletonAnimation& skeleton,
                                                                  const std::string& animName) {
    return skeleton.valid() ? skeleton.skeleton()->data().FindAnimation(animName) : nullptr;
}

std::string SkeletonAnimExtensions::GetAnimationNameByIndex(SkeletonAnimation& skeleton, int animIndex) {
    if (!skeleton.valid()) return {};
    const auto& animations = skeleton.skeleton()->data().animations;
    // The size is cast to int so that a negative index compares as negative. With three
    // animations, 0 to 2 are valid.
    if (animIndex < 0 || animIndex >= static_cast<int>(animations.size())) return {};
    return animations[static_cast<size_t>(animIndex)].name;
}

Slot* SkeletonAnimExtensions::GetSlot(SkeletonAnimation& skeleton, const std::string& slotName) {
    // Checked before the skeleton, so an empty name throws even when there is no data to search.
    RequireSlotName(slotName);
    return skeleton.valid() ? skeleton.skeleton()->FindSlot(slotName) : nullptr;
}

void SkeletonAnimExtensions::ChangeSlotDisplay(SkeletonAnimation& skeleton, const std::string& slotName,
                                               int attachmentIndex) {
    Slot* slot = GetSlot(skeleton, slotName);
    // Null also stands for a skeleton without data, so the dereference below is reached only with
    // a valid one.
    if (!slot) return;
    Skeleton& s = *skeleton.skeleton();
    int slotIndex = s.data().FindSlot(slotName);
    const Skin* skin = s.data().defaultSkin();
    auto attachments = skin ? skin->ForSlot(slotIndex) : std::vector<const RegionAttachment*>{};
    const std::string where = std::to_string(attachmentIndex) + ", for slot: " + slotName;
    // Comes before the test for a negative index, so hiding by index also throws for a slot with
    // no attachments in the default skin. With two attachments, 0 and 1 are accepted and 2 is out
    // of range.
    if (attachments.empty()) throw std::runtime_error("Attachment not found, attachmentIndex: " + where);
    if (attachmentIndex < 0) {
        s.ShowAttachment(slotIndex, static_cast<const RegionAttachment*>(nullptr));
        return;
    }
    if (attachmentIndex >= static_cast<int>(attachments.size()))
        throw std::out_of_range("AttachmentIndex is out of range, attachmentIndex: " + where);
    s.ShowAttachment(slotIndex, attachments[static_cast<size_t>(attachmentIndex)]);
}

void SkeletonAnimExtensions::ChangeSlotDisplay(SkeletonAnimation& skeleton, const std::string& slotName,
                                               const std::string& attachmentName) {
    Slot* slot = GetSlot(skeleton, slotName);
    if (!slot) return;
    Skeleton& s = *skeleton.skeleton();
    int slotIndex = s.data().FindSlot(slotName);
    if (attachmentName.empty()) {
        s.ShowAttachment(slotIndex, static_cast<const RegionAttachment*>(nullptr));
        return;
    }
    const RegionAttachment* attachment = s.GetAttachment(slotIndex, attachmentName);
    // Thrown before ShowAttachment, so a wrong name leaves the slot showing what it showed.
    if (!attachment) throw std::runtime_error("Attachment not found: " + attachmentName + ", for slot: " + slotName);
    s.ShowAttachment(slotIndex, attachment);
}

}  // namespace GameUtils
