/*
 * Reads a skeleton document into bones, slots, skins and animations, and looks these up by name.
 * FromJson reads the four lists in that order, because later stages resolve or check names against
 * what earlier stages stored. Parents precede children, names are unique within their list, and a
 * timeline has at least one key, sorted by time; code that poses a skeleton can build on this.
 * Lookups are linear scans that give -1 or null for an unknown name. SegmentCurve::Apply shapes
 * the progress between two keys.
 */
#include "engine/anim/skeleton_data.h"

#include <algorithm>

#include "engine/anim/format_reader.h"

namespace engine {

// The result points into entries, so adding an entry can leave it dangling. Skeletons keep such
// pointers, so the skins must stay unchanged once in use.
const RegionAttachment* Skin::Find(int slot, std::string_view attachmentName) const {
    for (const Entry& e : entries)
        if (e.slot == slot && e.attachment.name == attachmentName) return &e.attachment;
    return nullptr;
}

std::vector<const RegionAttachment*> Skin::ForSlot(int slot) const {
    std::vector<const RegionAttachment*> out;
    for (const Entry& e : entries)
        if (e.slot == slot) out.push_back(&e.attachment);
    return out;
}

float SegmentCurve::Apply(float s) const {
    s = Clamp01(s);
    switch (type) {
        case Type::Linear: return s;
        // Holds at 0 even for s = 1, so a stepped segment does not blend at all.
        case Type::Stepped: return 0;
        case Type::Bezier: break;
    }
    // Find the curve parameter u whose x is s (x grows with u for control x in 0..1), then read y.
    auto bezier = [](float p1, float p2, float u) {
        float v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    // Thirty halvings narrow u to about a billionth of the range. With controls (0, 0) and (0, 1),
    // x is u cubed, so s = 0.125 leads to u = 0.5 and y = 0.375 + 0.125 = 0.5. y may leave 0..1,
    // since cy1 and cy2 are not limited.
    float lo = 0, hi = 1, u = s;
    for (int i = 0; i < 30; ++i) {
        u = (lo + hi) * 0.5f;
        if (bezier(cx1, cx2, u) < s) lo = u;
        else hi = u;
    }
    return bezier(cy1, cy2, u);
}

int SkeletonData::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const Skin& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    for (const SkeletonAnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

using animfmt::Json;
using animfmt::Reader;

void ReadBones(Reader& r, const Json& doc, SkeletonData& data) {
    const Json& list = r.List(doc, "bones", true);
    if (list.empty()) r.Fail("a skeleton needs at least one bone");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope s(r, Reader::Index("bones", i));
        const Json& j = list[i];
        r.ExpectObject(j, "a bone");
        BoneData b;
        b.name = r.RequiredText(j, "name");
        if (b.name.empty() || data.FindBone(b.name) >= 0) r.Fail("bone names are unique and not empty: '" + b.name + "'");
        std::string parent = r.Text(j, "parent");
        if (!parent.empty()) {
            // Only bones already read can match, so a parent's index is below its child's and no
            // cycle can form; a bone naming itself fails too, as it is added last.
            // UpdateWorldTransform relies on this order. A hip followed by a leg with parent hip
            // gives the leg parent 0; the reverse order is rejected.
            b.parent = data.FindBone(parent);
            if (b.parent < 0) r.Fail("the parent '" + parent + "' is not listed before this bone");
        }
        b.x = r.Number(j, "x", 0);
        b.y = r.Number(j, "y", 0);
        b.rotation = r.Number(j, "rotation", 0);
        // Scale falls back to 1, since 0 would shrink the bone and its children to a point.
        b.scaleX = r.Number(j, "scaleX", 1);
        b.scaleY = r.Number(j, "scaleY", 1);
        data.bones.push_back(std::move(b));
    }
}

void ReadSlots(Reader& r, const Json& doc, SkeletonData& data) {
    const Json& list = r.List(doc, "slots");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope s(r, Reader::Index("slots", i));
        const Json& j = list[i];
        r.ExpectObject(j, "a slot");
        SlotData slot;
        slot.name = r.RequiredText(j, "name");
        if (slot.name.empty() || data.FindSlot(slot.name) >= 0)
            r.Fail("slot names are unique and not empty: '" + slot.name + "'");
        std::string bone = r.RequiredText(j, "bone");
        slot.bone = data.FindBone(bone);
        if (slot.bone < 0) r.Fail("no bone '" + bone + "'");
        // Not checked here, as the skins are read later. A name that the skin search does not find
        // leaves the slot empty in the setup pose.
        slot.attachment = r.Text(j, "attachment");
        slot.color = r.ColorField(j, "color", Color::White());
        // The order of this list is the drawing order: ComputeQuads goes through the slots by
        // index.
        data.slots.push_back(std::move(slot));
    }
}

RegionAttachment ReadAttachment(Reader& r, const Json& j) {
    RegionAttachment a;
    a.name = r.RequiredText(j, "name");
    if (a.name.empty()) r.Fail("\"name\" must not be empty");
    // Without a texture path the attachment's name serves as one.
    a.texture = r.Text(j, "texture", a.name);
    if (j.contains("region")) {
        const Json& reg = j["region"];
        if (!reg.is_array() || reg.size() != 4) r.Fail("\"region\" must be [x, y, width, height]");
        a.region = Rect(r.NumberValue(reg[0], "region x"), r.NumberValue(reg[1], "region y"),
                        r.NumberValue(reg[2], "region width"), r.NumberValue(reg[3], "region height"));
        a.hasRegion = true;
    }
    // The size falls back to the region's, so without a region both sides must be given.
    if (!a.hasRegion && (!j.contains("width") || !j.contains("height")))
        r.Fail("an attachment without a region must give \"width\" and \"height\"");
    // The size drawn and the pixels cut are separate: a 64 x 32 region with width 128 and no
    // height is drawn 128 x 32.
    a.width = r.Number(j, "width", a.region.width);
    a.height = r.Number(j, "height", a.region.height);
    a.x = r.Number(j, "x", 0);
    a.y = r.Number(j, "y", 0);
    a.rotation = r.Number(j, "rotation", 0);
    a.scaleX = r.Number(j, "scaleX", 1);
    a.scaleY = r.Number(j, "scaleY", 1);
    a.color = r.ColorField(j, "color", Color::White());
    return a;
}

void ReadSkins(Reader& r, const Json& doc, SkeletonData& data) {
    const Json& list = r.List(doc, "skins");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope s(r, Reader::Index("skins", i));
        const Json& j = list[i];
        r.ExpectObject(j, "a skin");
        Skin skin;
        skin.name = r.RequiredText(j, "name");
        if (skin.name.empty() || data.FindSkin(skin.name)) r.Fail("skin names are unique and not empty: '" + skin.name + "'");
        const Json& atts = r.List(j, "attachments");
        for (size_t k = 0; k < atts.size(); ++k) {
            Reader::Scope sa(r, Reader::Index("attachments", k));
            r.ExpectObject(atts[k], "an attachment");
            std::string slotName = r.RequiredText(atts[k], "slot");
            int slot = data.FindSlot(slotName);
            if (slot < 0) r.Fail("no slot '" + slotName + "'");
            RegionAttachment a = ReadAttachment(r, atts[k]);
            // Unique per slot within one skin, as Find returns the first match. Other skins may
            // reuse the name, which is what lets SetSkin swap the picture behind it.
            if (skin.Find(slot, a.name)) r.Fail("the attachment '" + a.name + "' is listed twice for this slot");
            skin.entries.push_back(Skin::Entry{slot, std::move(a)});
        }
        data.skins.push_back(std::move(skin));
    }
}

SegmentCurve ReadSegmentCurve(const Reader& r, const Json& key) {
    SegmentCurve c;
    auto it = key.find("curve");
    // A missing or null curve gives the default one, the same as "linear".
    if (it == key.end() || it->is_null()) return c;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (s == "linear") return c;
        if (s == "stepped") {
            c.type = SegmentCurve::Type::Stepped;
            return c;
        }
    } else if (it->is_array() && it->size() == 4) {
        c.type = SegmentCurve::Type::Bezier;
        // The x controls are clamped because the halving in Apply needs x to grow with u; the y
        // controls are free, so a curve can overshoot. [1.3, 0, 0.5, 1.4] is kept as [1, 0, 0.5,
        // 1.4].
        c.cx1 = Clamp01(r.NumberValue((*it)[0], "cx1"));
        c.cy1 = r.NumberValue((*it)[1], "cy1");
        c.cx2 = Clamp01(r.NumberValue((*it)[2], "cx2"));
        c.cy2 = r.NumberValue((*it)[3], "cy2");
        return c;
    }
    // Also reached by unknown strings and by arrays of another length. Fail must not return, as
    // there is no value to give back after it.
    r.Fail("\"curve\" must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
}

template <class Key>
void SortKeys(std::vector<Key>& keys) {
    // Stable, so keys with equal times stay in file order: 0.5, 0, 0.5 becomes 0 and then the two
    // 0.5 keys as listed.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float ReadKeyTime(const Reader& r, const Json& key) {
    r.ExpectObject(key, "a key");
    float t = r.RequiredNumber(key, "time");
    if (t < 0) r.Fail("a key time must not be negative");
    return t;
}

void ReadBoneTimelines(Reader& r, const Json& bones, const SkeletonData& data, SkeletonAnimationData& anim) {
    for (const auto& [boneName, timelines] : bones.items()) {
        Reader::Scope s(r, boneName);
        int bone = data.FindBone(boneName);
        if (bone < 0) r.Fail("no bone '" + boneName + "'");
        r.ExpectObject(timelines, "a bone's timelines");
        for (const auto& [kindName, keys] : timelines.items()) {
            Reader::Scope sk(r, kindName);
            BoneTimeline tl;
            tl.bone = bone;
            if (kindName == "rotate") tl.kind = BoneTimeline::Kind::Rotate;
            else if (kindName == "translate") tl.kind = BoneTimeline::Kind::Translate;
            else if (kindName == "scale") tl.kind = BoneTimeline::Kind::Scale;
            else r.Fail("a bone timeline must be rotate, translate or scale");
            if (!keys.is_array() || keys.empty()) r.Fail("a timeline must be a list of at least one key");
            // The neutral value for a coordinate left out: a key with only x = 2 means (2, 1) for
            // scale and (2, 0) for translate.
            float fallback = tl.kind == BoneTimeline::Kind::Scale ? 1.0f : 0.0f;
            for (size_t i = 0; i < keys.size(); ++i) {
                Reader::Scope si(r, Reader::Index("", i));
                BoneTimeline::Key k;
                k.time = ReadKeyTime(r, keys[i]);
                if (tl.kind == BoneTimeline::Kind::Rotate) {
                    // "angle" wins when both are present; without either the angle is 0.
                    k.a = keys[i].contains("angle") ? r.RequiredNumber(keys[i], "angle") : r.Number(keys[i], "value", 0);
                } else {
                    k.a = r.Number(keys[i], "x", fallback);
                    k.b = r.Number(keys[i], "y", fallback);
                }
                k.curve = ReadSegmentCurve(r, keys[i]);
                tl.keys.push_back(k);
            }
            SortKeys(tl.keys);
            // After sorting, the last key is the latest, and back() is valid because empty lists
            // were refused. The duration grows to the latest key of the whole animation: a bone
            // timeline ending at 1.2 and a colour timeline ending at 0.8 give 1.2.
            anim.duration = std::max(anim.duration, tl.keys.back().time);
            anim.bones.push_back(std::move(tl));
        }
    }
}

void ReadSlotTimelines(Reader& r, const Json& slots, const SkeletonData& data, SkeletonAnimationData& anim) {
    for (const auto& [slotName, timelines] : slots.items()) {
        Reader::Scope s(r, slotName);
        int slot = data.FindSlot(slotName);
        if (slot < 0) r.Fail("no slot '" + slotName + "'");
        r.ExpectObject(timelines, "a slot's timelines");
        for (const auto& [kindName, keys] : timelines.items()) {
            Reader::Scope sk(r, kindName);
            if (kindName != "attachment" && kindName != "color") r.Fail("a slot timeline must be attachment or color");
            if (!keys.is_array() || keys.empty()) r.Fail("a timeline must be a list of at least one key");
            if (kindName == "attachment") {
                AttachmentTimeline tl;
                tl.slot = slot;
                for (size_t i = 0; i < keys.size(); ++i) {
                    Reader::Scope si(r, Reader::Index("", i));
                    float t = ReadKeyTime(r, keys[i]);
                    std::string name = r.Text(keys[i], "name");
                    // A match in one skin is enough, since the skin in use is only known at run
                    // time; the current skin may therefore lack the name. An empty name needs no
                    // match, as it stands for showing nothing.
                    bool known = name.empty() || std::any_of(data.skins.begin(), data.skins.end(), [&](const Skin& skin) {
                                     return skin.Find(slot, name) != nullptr;
                                 });
                    if (!known) r.Fail("no skin has an attachment '" + name + "' for this slot");
                    tl.keys.push_back(AttachmentTimeline::Key{t, std::move(name)});
                }
                SortKeys(tl.keys);
                anim.duration = std::max(anim.duration, tl.keys.back().time);
                anim.attachments.push_back(std::move(tl));
            } else {
                ColorTimeline tl;
                tl.slot = slot;
                for (size_t i = 0; i < keys.size(); ++i) {
                    Reader::Scope si(r, Reader::Index("", i));
                    ColorTimeline::Key k;
                    k.time = ReadKeyTime(r, keys[i]);
                    // Without this check the white fallback below would hide a forgotten colour.
                    if (!keys[i].contains("color")) r.Fail("\"color\" is missing");
                    k.color = r.ColorField(keys[i], "color", Color::White());
                    k.curve = ReadSegmentCurve(r, keys[i]);
                    tl.keys.push_back(k);
                }
                SortKeys(tl.keys);
                anim.duration = std::max(anim.duration, tl.keys.back().time);
                anim.colors.push_back(std::move(tl));
            }
        }
    }
}

void ReadAnimations(Reader& r, const Json& doc, SkeletonData& data) {
    const Json& list = r.List(doc, "animations");
    for (size_t i = 0; i < list.size(); ++i) {
        Reader::Scope s(r, Reader::Index("animations", i));
        const Json& j = list[i];
        r.ExpectObject(j, "an animation");
        SkeletonAnimationData anim;
        anim.name = r.RequiredText(j, "name");
        if (anim.name.empty() || data.FindAnimation(anim.name))
            r.Fail("animation names are unique and not empty: '" + anim.name + "'");
        // Either table may be absent; an animation with neither is kept, with no timelines.
        if (const Json* bones = r.Table(j, "bones")) {
            Reader::Scope sb(r, "bones");
            ReadBoneTimelines(r, *bones, data, anim);
        }
        if (const Json* slots = r.Table(j, "slots")) {
            Reader::Scope ss(r, "slots");
            ReadSlotTimelines(r, *slots, data, anim);
        }
        data.animations.push_back(std::move(anim));
    }
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const std::string& text, const std::string& file) {
    auto data = std::make_shared<SkeletonData>();
    bool ok = animfmt::ReadDocument(text, file, [&](Reader& r, const Json& doc) {
        data->scale = r.Number(doc, "scale", 0.01f);
        // Written as a negated test so that NaN fails as well as zero and negative values.
        if (!(data->scale > 0)) r.Fail("\"scale\" must be above 0");
        ReadBones(r, doc, *data);
        ReadSlots(r, doc, *data);
        ReadSkins(r, doc, *data);
        ReadAnimations(r, doc, *data);
    });
    // A failed read gives null, so a half-filled skeleton does not reach the caller.
    return ok ? data : nullptr;
}

}  // namespace engine
