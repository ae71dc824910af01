/*
 * Poses a skeleton and works out where its pictures lie. Bones and slots are built in the data's
 * order, so an index into the data also serves here, and both keep pointers into the data, which
 * the shared pointer holds alive. Callers change local poses, then call UpdateWorldTransform, then
 * read world matrices or ComputeQuads; a local change does not show before that. Attachments are
 * found by slot index and name, first in the current skin and then in the default one.
 */
#include "engine/anim/skeleton.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Measures the direction of the bone's world x axis, (a, c): a = 0, c = 1 gives 90 degrees. A
// negative scale that flips this axis turns the result by half a turn.
float Bone::WorldRotation() const { return std::atan2(c, a) * kRad2Deg; }

void Bone::SetToSetupPose() {
    x = m_data->x;
    y = m_data->y;
    rotation = m_data->rotation;
    scaleX = m_data->scaleX;
    scaleY = m_data->scaleY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    m_bones.reserve(m_data->bones.size());
    for (const BoneData& b : m_data->bones) m_bones.push_back(Bone(b));
    m_slots.reserve(m_data->slots.size());
    for (const SlotData& s : m_data->slots) m_slots.push_back(Slot(s));
    // The Bone and Slot constructors set neither world matrices nor shown attachments, so both
    // follow here. No skin is chosen yet, so the names resolve in the default skin.
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = m_data->FindBone(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = m_data->FindSlot(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}

bool Skeleton::SetSkin(std::string_view skinName) {
    const Skin* next = nullptr;
    if (!skinName.empty()) {
        next = m_data->FindSkin(skinName);
        if (!next) {
            Log::Error("Skeleton '" + m_data->name() + "' has no skin '" + std::string(skinName) + "'");
            return false;
        }
    }
    const Skin* old = m_skin;
    // Set before the loop because GetAttachment searches m_skin. An unknown name has already
    // returned, with skin and slots untouched.
    m_skin = next;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        std::string name = slot.m_attachmentName;
        if (name.empty() && !old) name = slot.data().attachment;  // a first skin shows the setup pictures
        if (name.empty()) continue;
        // A slot whose name is in neither the new nor the default skin keeps the attachment it
        // showed.
        if (const RegionAttachment* a = GetAttachment(static_cast<int>(i), name)) {
            slot.m_attachment = a;
            slot.m_attachmentName = name;
        }
    }
    return true;
}

const RegionAttachment* Skeleton::GetAttachment(int slot, std::string_view attachmentName) const {
    if (m_skin)
        if (const RegionAttachment* a = m_skin->Find(slot, attachmentName)) return a;
    if (const Skin* def = m_data->defaultSkin(); def && def != m_skin) return def->Find(slot, attachmentName);
    return nullptr;
}

bool Skeleton::ShowAttachment(int slot, std::string_view attachmentName) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    if (attachmentName.empty()) {
        s.m_attachment = nullptr;
        s.m_attachmentName.clear();
        return true;
    }
    // Skips the search when the name is already shown, so an attachment picked by pointer stays if
    // its name matches.
    if (s.m_attachment && s.m_attachmentName == attachmentName) return true;
    const RegionAttachment* a = GetAttachment(slot, attachmentName);
    if (!a) return false;
    s.m_attachment = a;
    s.m_attachmentName = std::string(attachmentName);
    return true;
}

void Skeleton::ShowAttachment(int slot, const RegionAttachment* attachment) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    s.m_attachment = attachment;
    s.m_attachmentName = attachment ? attachment->name : std::string();
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    int slot = m_data->FindSlot(slotName);
    if (slot < 0) {
        Log::Error("Skeleton '" + m_data->name() + "' has no slot '" + std::string(slotName) + "'");
        return false;
    }
    if (ShowAttachment(slot, attachmentName)) return true;
    Log::Error("Skeleton '" + m_data->name() + "' has no attachment '" + std::string(attachmentName) +
               "' for slot '" + std::string(slotName) + "'");
    return false;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : m_bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& s = m_slots[i];
        s.color = s.data().color;
        // Cleared first, so that ShowAttachment searches again instead of stopping at an equal
        // name, and a setup name that is not found leaves the slot empty.
        s.m_attachment = nullptr;
        s.m_attachmentName.clear();
        if (!s.data().attachment.empty()) ShowAttachment(static_cast<int>(i), s.data().attachment);
    }
}

void Skeleton::UpdateWorldTransform() {
    for (Bone& bone : m_bones) {
        float r = bone.rotation * kDeg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        float la = cs * bone.scaleX, lb = -sn * bone.scaleY, lc = sn * bone.scaleX, ld = cs * bone.scaleY;
        if (bone.parent() < 0) {
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        // The parent's matrix must be up to date here; ReadBones accepts a parent only if it is
        // listed earlier, so one pass is enough. With a parent at (10, 0) turned 90 degrees, a
        // child at x = 5 lands at (10, 5).
        const Bone& p = m_bones[static_cast<size_t>(bone.parent())];
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    }
}

void Skeleton::ComputeQuads(const Mat4& objectToWorld, std::vector<SkeletonQuad>& out) const {
    out.clear();
    const float scale = m_data->scale;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        const RegionAttachment* a = slot.attachment();
        if (!a) continue;
        const Bone& bone = m_bones[static_cast<size_t>(slot.bone())];
        float hw = a->width * 0.5f * a->scaleX, hh = a->height * 0.5f * a->scaleY;
        float r = a->rotation * kDeg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        const Vec2 local[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
        SkeletonQuad q;
        for (int k = 0; k < 4; ++k) {
            // Turns the corner about the attachment's centre, then moves it to (x, y) in the
            // bone's space. A picture 100 wide has corners 50 to either side, and with a data
            // scale of 0.01 it spans 1 world unit if nothing else scales it.
            Vec2 p{a->x + local[k].x * cs - local[k].y * sn, a->y + local[k].x * sn + local[k].y * cs};
            Vec2 w = bone.LocalToWorld(p);
            q.corners[static_cast<size_t>(k)] = objectToWorld.MultiplyPoint(Vec3{w.x * scale, w.y * scale, 0});
        }
        q.color = color * slot.color * a->color;
        q.attachment = a;
        q.slot = static_cast<int>(i);
        out.push_back(q);
    }
}

}  // namespace engine
