// Check points laid over a paintable area, in the local space of the object that carries the paint
// canvas (or of the foam container), with the step of their grid.
//
// File "Name.checkdata.json" under the packaged resources, loaded by Resources::Load and by asset
// fields of scenes and templates:
//
//   { "gridSize": [32, 32],                       // grid step in pixels (100 to a local unit)
//     "checkPoints": [[-2.4, 2.4], [-2.08, 2.4]] } // points in local units
//
// With the canvas quad of RenderTexturePainter, canvas pixel (px, py) from the top-left of a W x H
// canvas lies at ((px - W/2) * 0.01, (H/2 - py) * 0.01).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/math.h"

namespace engine {
struct ResourceFile;
class Texture2D;
}  // namespace engine

class ScribbleCheckData : public engine::Asset {
public:
    engine::Vec2 gridSize;
    std::vector<engine::Vec2> checkPoints;

    // Reads the file format above; none (and an error naming the file) when it is not one.
    static std::shared_ptr<ScribbleCheckData> Parse(const std::string& text, const std::string& file);
    static std::shared_ptr<engine::Asset> Load(const engine::ResourceFile& file);
    std::string ToJsonText() const;

    // Authoring: a point at the centre of every grid cell of a rectangle in local units, row by row
    // from the top; the step is `gridSize` pixels.
    static std::shared_ptr<ScribbleCheckData> Grid(engine::Rect localArea, engine::Vec2 gridSize);
    // Authoring: the grid over a whole W x H canvas, keeping the cells whose centre pixel in a
    // readable mask picture of the canvas's size has an alpha above `minAlpha`.
    static std::shared_ptr<ScribbleCheckData> FromAlphaMask(const engine::Texture2D& mask, engine::Vec2 gridSize,
                                                            float minAlpha = 0.5f);
};
