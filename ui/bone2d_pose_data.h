// The rest pose of an animated character: its bones' local poses, its slots' colours, displays and
// depth offsets, and its displays' colours and mesh vertices, index-aligned with the armature's
// arrays.
//
// File format ("Name.pose.json" under the packaged resources):
//
//   { "boneDatas": [ { "x": 0, "y": 0, "rotation": 0, "sx": 1, "sy": 1 } ],     rotation in degrees
//     "slotDatas": [ { "color": "#FFFFFFFF", "displayIndex": 0, "zorder": 0 } ],
//     "displayDatas": [ { "type": "IMG", "color": "#FFFFFFFF",               IMG, MESH, LINKED_MESH, BOX
//                         "vertex": [ [x, y, z], ... ],                      MESH: the mesh's vertices
//                         "transform": { "x": 0, ... } } ] }                 not applied by the reset
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/codec.h"
#include "engine/math.h"

namespace Bone2D {

class PoseData : public engine::Asset {
public:
    enum class AttachmentType { IMG = 0, MESH = 1, LINKED_MESH = 2, BOX = 3 };

    struct TransformData {
        float x = 0, y = 0, rotation = 0, sx = 1, sy = 1;
        static void Bind(engine::RecordBinder<TransformData>& b);
    };
    struct SlotData {
        engine::Color color = engine::Color::White();
        int displayIndex = 0;
        int zorder = 0;
        static void Bind(engine::RecordBinder<SlotData>& b);
    };
    struct DisplayData {
        engine::Color color = engine::Color::White();
        std::vector<engine::Vec3> vertex;
        TransformData transform;
        AttachmentType type = AttachmentType::IMG;
        static void Bind(engine::RecordBinder<DisplayData>& b);
    };

    std::vector<TransformData> boneDatas;
    std::vector<SlotData> slotDatas;
    std::vector<DisplayData> displayDatas;

    // Builds a pose from the text of a pose file; none (and errors logged) when it is malformed.
    static std::shared_ptr<PoseData> FromJson(const std::string& text, const std::string& file);
};

void RegisterPoseDataLoader();

}  // namespace Bone2D

template <>
struct engine::EnumNames<Bone2D::PoseData::AttachmentType> {
    static constexpr std::array names{"IMG", "MESH", "LINKED_MESH", "BOX"};
};
