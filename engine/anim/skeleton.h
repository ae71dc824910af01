// A posed instance of skeleton data: bones with local and world transforms, slots showing
// attachments, the current skin, and the quads its attachments cover.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/math.h"

namespace engine {

class Bone {
public:
    const BoneData& data() const { return *m_data; }
    const std::string& name() const { return m_data->name; }
    int parent() const { return m_data->parent; }

    // Local pose relative to the parent bone (skeleton units, degrees).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

    // World pose in skeleton space, as of the last UpdateWorldTransform:
    // world point = (a * px + b * py + worldX, c * px + d * py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float WorldRotation() const;  // degrees
    Vec2 LocalToWorld(Vec2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }

    void SetToSetupPose();

private:
    friend class Skeleton;
    explicit Bone(const BoneData& data) : m_data(&data) { SetToSetupPose(); }
    const BoneData* m_data;
};

class Slot {
public:
    const SlotData& data() const { return *m_data; }
    const std::string& name() const { return m_data->name; }
    int bone() const { return m_data->bone; }

    Color color = Color::White();
    const RegionAttachment* attachment() const { return m_attachment; }
    // The name of the shown attachment; empty when it shows nothing.
    const std::string& attachmentName() const { return m_attachmentName; }

private:
    friend class Skeleton;
    explicit Slot(const SlotData& data) : m_data(&data) {}
    const SlotData* m_data;
    const RegionAttachment* m_attachment = nullptr;
    std::string m_attachmentName;
};

// One attachment's picture in world space, for drawing: corners bottom-left, top-left, top-right,
// bottom-right of the picture.
struct SkeletonQuad {
    std::array<Vec3, 4> corners;
    Color color;  // skeleton x slot x attachment
    const RegionAttachment* attachment = nullptr;  // texture and region
    int slot = 0;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return m_data; }

    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    Color color = Color::White();

    // The skin in use, or none (the default skin only).
    const Skin* skin() const { return m_skin; }
    // Switches skins; the slots' attachments are looked up again by name in the new skin. An
    // empty name goes back to the default skin only. False (and an error logged) when no skin has
    // that name.
    bool SetSkin(std::string_view skinName);

    // The attachment of that name for a slot: from the current skin, else from the default skin.
    const RegionAttachment* GetAttachment(int slot, std::string_view attachmentName) const;
    // Shows an attachment in a slot; an empty name shows nothing. False (and an error logged) for
    // an unknown slot or attachment.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);
    // The same by slot index, without logging; false when the attachment is unknown.
    bool ShowAttachment(int slot, std::string_view attachmentName);
    // Shows exactly this attachment of the data's skins (none: nothing), as listed by Skin::ForSlot.
    void ShowAttachment(int slot, const RegionAttachment* attachment);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // Recomputes the bones' world transforms from their local poses.
    void UpdateWorldTransform();

    // The quads of the shown attachments in drawing order, placed by `objectToWorld` (the skeleton
    // object's transform; skeleton units are first multiplied by the data's scale).
    void ComputeQuads(const Mat4& objectToWorld, std::vector<SkeletonQuad>& out) const;

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    const Skin* m_skin = nullptr;
};

}  // namespace engine
