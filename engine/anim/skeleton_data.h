// Skeleton data: bones, slots, skins of picture attachments, and animations on them.
//
// File format ("Name.skeleton.json" under the packaged resources, Resources::Load<SkeletonData>):
//
//   { "scale": 0.01,      object units per skeleton unit; default 0.01 (100 skeleton units = 1)
//     "bones": [ { "name": "root" },                                   parents come first
//                { "name": "arm", "parent": "root", "x": 0, "y": 40,   setup pose, skeleton units
//                  "rotation": 0, "scaleX": 1, "scaleY": 1 } ],         degrees counter-clockwise
//     "slots": [ { "name": "arm", "bone": "arm",                        drawn in this order, back first
//                  "attachment": "arm",                                 shown at setup; default none
//                  "color": "#FFFFFFFF" } ],                            default white
//     "skins": [ { "name": "default",                                   the skin every look-up falls back to
//                  "attachments": [ { "slot": "arm", "name": "arm",
//                                     "texture": "Hero/arm",            picture's resource path; default: name
//                                     "region": [x, y, w, h],           pixels of the texture, y from the top;
//                                                                       default: the whole texture
//                                     "width": 60, "height": 20,        skeleton units; default: region size
//                                     "x": 30, "y": 0, "rotation": 0,   centre and turn in the bone's space
//                                     "scaleX": 1, "scaleY": 1, "color": "#FFFFFFFF" } ] } ],
//     "animations": [                                                   listed in this order
//       { "name": "wave",
//         "bones": { "arm": { "rotate":    [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 30 } ],
//                             "translate": [ { "time": 0, "x": 0, "y": 0 } ],
//                             "scale":     [ { "time": 0, "x": 1, "y": 1 } ] } },
//         "slots": { "arm": { "attachment": [ { "time": 0.25, "name": "arm2" },   null name: hidden
//                                             { "time": 0.5, "name": null } ],
//                             "color": [ { "time": 0, "color": "#FFFFFF00" } ] } } } ] }
//
// Bone keys are relative to the setup pose: a rotation adds to the setup rotation, a translation
// to the setup position, and a scale multiplies the setup scale. Bone and colour keys take
// "curve": "linear" (default), "stepped" (hold until the next key) or [cx1, cy1, cx2, cy2] (a
// cubic Bezier easing of the segment, both axes 0..1). An animation lasts until its last key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone; parents precede their children
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown at setup; empty: nothing
    Color color = Color::White();
};

// A picture placed in a bone's space.
struct RegionAttachment {
    std::string name;
    std::string texture;   // resource path of the picture
    Rect region;           // pixels of the texture, y from the top edge
    bool hasRegion = false;  // false: the whole texture
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color = Color::White();
};

class Skin {
public:
    struct Entry {
        int slot = 0;
        RegionAttachment attachment;
    };
    std::string name;
    std::vector<Entry> entries;  // in file order

    const RegionAttachment* Find(int slot, std::string_view attachmentName) const;
    // The attachments this skin holds for a slot, in file order.
    std::vector<const RegionAttachment*> ForSlot(int slot) const;
};

// The easing of one keyframe segment.
struct SegmentCurve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Progress through the segment (0..1) for a time fraction s (0..1).
    float Apply(float s) const;
};

struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    struct Key {
        float time = 0;
        float a = 0, b = 0;  // angle, or x and y
        SegmentCurve curve;  // towards the next key
    };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<Key> keys;
};

struct AttachmentTimeline {
    struct Key {
        float time = 0;
        std::string name;  // empty: hidden
    };
    int slot = 0;
    std::vector<Key> keys;
};

struct ColorTimeline {
    struct Key {
        float time = 0;
        Color color;
        SegmentCurve curve;
    };
    int slot = 0;
    std::vector<Key> keys;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;  // seconds: the last key's time
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

class SkeletonData : public Asset {
public:
    float scale = 0.01f;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<SkeletonAnimationData> animations;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const Skin* defaultSkin() const { return FindSkin("default"); }
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;

    // Builds skeleton data from the text of a skeleton file; none (and one error logged) when it is
    // malformed.
    static std::shared_ptr<SkeletonData> FromJson(const std::string& text, const std::string& file);
};

}  // namespace engine
