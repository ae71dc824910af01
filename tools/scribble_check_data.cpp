/*
 * Reads, writes and lays out check points for paintable areas. Load reads a resource file and
 * hands its text to Parse, which returns null on malformed data, while ToJsonText writes the same
 * two keys that Parse requires. Grid and FromAlphaMask build the points instead, and on bad
 * arguments they log an error and return an object without points rather than null. Pixels turn
 * into local units by the factor 0.01.
 */
#include "tools/scribble_check_data.h"

#include "engine/core/log.h"
#include "engine/data/codec.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/render/texture.h"

namespace {

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::Parse(const std::string& text, const std::string& file) {
    std::optional<engine::Json> json = engine::ParseJson(text, file);
    if (!json) return nullptr;
    if (!json->is_object() || !json->contains("gridSize") || !json->contains("checkPoints")) {
        engine::Log::Error(file + ": check data is { \"gridSize\": [x, y], \"checkPoints\": [[x, y], ...] }");
        return nullptr;
    }
    auto data = std::make_shared<ScribbleCheckData>();
    engine::DataReader reader(file);
    {
        engine::DataReader::Place place(reader, "gridSize");
        engine::FieldCodec<engine::Vec2>::Read((*json)["gridSize"], data->gridSize, reader);
    }
    {
        engine::DataReader::Place place(reader, "checkPoints");
        engine::FieldCodec<std::vector<engine::Vec2>>::Read((*json)["checkPoints"], data->checkPoints, reader);
    }
    // Both keys are read before this check, and an error in either rejects the whole asset instead
    // of returning it half filled.
    if (reader.errors() > 0) return nullptr;
    return data;
}

std::shared_ptr<engine::Asset> ScribbleCheckData::Load(const engine::ResourceFile& file) {
    std::optional<std::string> text = engine::ReadWholeFile(file.file);
    if (!text) {
        engine::Log::Error("Cannot read " + file.file.string());
        return nullptr;
    }
    auto data = Parse(*text, file.file.string());
    if (data) data->SetName(BaseName(file.path));
    return data;
}

std::string ScribbleCheckData::ToJsonText() const {
    engine::Json points = engine::Json::array();
    for (engine::Vec2 p : checkPoints) points.push_back(engine::Json::array({p.x, p.y}));
    engine::Json j = {{"gridSize", engine::Json::array({gridSize.x, gridSize.y})}, {"checkPoints", std::move(points)}};
    return j.dump() + "\n";
}

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::Grid(engine::Rect localArea, engine::Vec2 gridSize) {
    auto data = std::make_shared<ScribbleCheckData>();
    data->gridSize = gridSize;
    engine::Rect area = localArea;
    // A negative width or height is flipped so that x and y become the lower edges: x = 2 with
    // width -3 turns into x = -1 with width 3.
    if (area.width < 0) area = {area.x + area.width, area.y, -area.width, area.height};
    if (area.height < 0) area = {area.x, area.y + area.height, area.width, -area.height};
    engine::Vec2 step = gridSize * 0.01f;
    // With a zero or negative step the loops below could run without ever reaching the edge of the
    // area.
    if (step.x <= 0 || step.y <= 0) {
        engine::Log::Error("ScribbleCheckData: a grid step of " + std::to_string(gridSize.x) + " x " +
                           std::to_string(gridSize.y) + " pixels lays no points");
        return data;
    }
    // A cell counts when its centre lies strictly inside, even if its far edge sticks out. With a
    // width of 1.2 and a step of 0.32 the centres are 0.16, 0.48, 0.80 and 1.12, so a row gets
    // four points.
    for (int row = 0; area.yMax() - step.y * (static_cast<float>(row) + 0.5f) > area.y; ++row) {
        float y = area.yMax() - step.y * (static_cast<float>(row) + 0.5f);
        for (int col = 0; area.x + step.x * (static_cast<float>(col) + 0.5f) < area.xMax(); ++col)
            data->checkPoints.push_back({area.x + step.x * (static_cast<float>(col) + 0.5f), y});
    }
    return data;
}

std::shared_ptr<ScribbleCheckData> ScribbleCheckData::FromAlphaMask(const engine::Texture2D& mask, engine::Vec2 gridSize,
                                                                    float minAlpha) {
    auto data = std::make_shared<ScribbleCheckData>();
    data->gridSize = gridSize;
    if (!mask.isReadable() || gridSize.x <= 0 || gridSize.y <= 0) {
        engine::Log::Error("ScribbleCheckData: an alpha mask must be readable and the grid step positive");
        return data;
    }
    const float w = static_cast<float>(mask.width()), h = static_cast<float>(mask.height());
    for (int r = 0; gridSize.y * (static_cast<float>(r) + 0.5f) < h; ++r) {
        const float py = gridSize.y * (static_cast<float>(r) + 0.5f);
        for (int c = 0; gridSize.x * (static_cast<float>(c) + 0.5f) < w; ++c) {
            const float px = gridSize.x * (static_cast<float>(c) + 0.5f);
            // Texture rows count from the bottom; canvas pixels from the top.
            int row = mask.height() - 1 - static_cast<int>(py);
            // For a mask 512 pixels high, py = 16 reads row 495. An alpha equal to minAlpha is
            // dropped too.
            if (mask.GetPixel(static_cast<int>(px), row).a <= minAlpha) continue;
            // With a 512 x 512 mask and a step of 32, the first cell has px = py = 16 and lands at
            // (-2.4, 2.4).
            data->checkPoints.push_back({(px - w / 2) * 0.01f, (h / 2 - py) * 0.01f});
        }
    }
    return data;
}
