/*
 * Turns the JSON text of a pose file into a PoseData through the field bindings of its record
 * types. FromJson parses the text, reads the three lists with one shared, error-counting reader
 * and returns the pose only if that count stayed at zero; RegisterPoseDataLoader makes it the
 * loader for `.pose.json` resources.
 */
#include "ui/bone2d_pose_data.h"

#include "engine/data/serialize.h"
#include "ui/bone2d_texture_frames.h"

using namespace engine;

namespace Bone2D {

void PoseData::TransformData::Bind(RecordBinder<TransformData>& b) {
    b.field("x", &TransformData::x)
        .field("y", &TransformData::y)
        .field("rotation", &TransformData::rotation)
        .field("sx", &TransformData::sx)
        .field("sy", &TransformData::sy);
}

void PoseData::SlotData::Bind(RecordBinder<SlotData>& b) {
    b.field("color", &SlotData::color)
        .field("displayIndex", &SlotData::displayIndex)
        .field("zorder", &SlotData::zorder);
}

void PoseData::DisplayData::Bind(RecordBinder<DisplayData>& b) {
    b.field("color", &DisplayData::color)
        .field("vertex", &DisplayData::vertex)
        .field("transform", &DisplayData::transform)
        .field("type", &DisplayData::type);
}

std::shared_ptr<PoseData> PoseData::FromJson(const std::string& text, const std::string& file) {
    auto json = ParseJson(text, file);
    if (!json) return nullptr;
    DataReader r(file);
    if (!json->is_object()) {
        r.Error("a pose file is { \"boneDatas\": [...], \"slotDatas\": [...], \"displayDatas\": [...] }");
        return nullptr;
    }
    auto pose = std::make_shared<PoseData>();
    // Generic because the three lists hold different record types. A missing key is no error and
    // leaves its list empty.
    auto read = [&](const char* key, auto& list) {
        if (!json->contains(key)) return;
        DataReader::Place p(r, key);
        FieldCodec<std::remove_reference_t<decltype(list)>>::Read((*json)[key], list, r);
    };
    read("boneDatas", pose->boneDatas);
    read("slotDatas", pose->slotDatas);
    read("displayDatas", pose->displayDatas);
    // One faulty entry rejects the whole pose, but only after all three lists were read, so a
    // single load covers the errors of each.
    return r.errors() == 0 ? pose : nullptr;
}

void RegisterPoseDataLoader() {
    AssetLoaders::Register<PoseData>(TextFileLoader(".pose.json", [](const std::string& text, const ResourceFile& rf) {
        return PoseData::FromJson(text, rf.file.string());
    }));
}

}  // namespace Bone2D
