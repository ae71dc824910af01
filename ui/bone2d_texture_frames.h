// The pictures of animated characters: texture frames (named regions of an atlas, with the trimming
// of the source picture) and the set of frames and materials one character uses.
//
// File format ("Name.frames.json" under the packaged resources):
//
//   { "materials": [ "Home/LogoArmature" ],     materials of scene displays (Name.mat.json); their
//                                               "_MainTex" is the atlas
//     "uiMaterials": [ "Home/LogoArmatureUI" ],  optional, index-aligned; default: the scene ones
//     "sheet": "Home/LogoArmature",             optional: every sprite of this sprite sheet becomes an
//                                               untrimmed frame of the first material
//     "frames": [ { "name": "eye",
//                   "rect": [x, y, w, h],        pixels of the atlas, y from its top edge
//                   "frameSize": [x, y, w, h],   the untrimmed picture; default [0, 0, w, h]
//                   "rotated": false,            the region holds the picture turned by 90 degrees
//                   "material": 0 } ] }          index into "materials"; default 0
//
// The atlas size of a frame is the size of its material's main texture. A frame is shared by
// reference; designer fields name one as "Set/Path:frameName".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/codec.h"
#include "engine/data/resources.h"
#include "engine/math.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace Bone2D {

class TextureFrame : public engine::Asset {
public:
    std::shared_ptr<engine::Texture> texture;  // the atlas; the displays take theirs from the material
    engine::Rect rect;                         // y from the atlas's top edge
    engine::Rect frameSize;                    // x, y: trimmed region's offsets, negated; w, h: full size
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Material> uiMaterial;
    engine::Vec2 atlasTextureSize;
    bool isRotated = false;

    // Moves the trimmed region to its place inside the untrimmed picture.
    engine::Vec3 frameOffset() const;
};

using TextureFramePtr = std::shared_ptr<TextureFrame>;

class TextureFrames : public engine::Asset {
public:
    std::vector<TextureFramePtr> frames;
    std::vector<std::shared_ptr<engine::Material>> materials;

    // The first frame of that name; none when there is none.
    TextureFramePtr GetTextureFrame(std::string_view name) const;

    // Builds a set from the text of a frames file; none (and errors logged) when it is malformed.
    // `setPath` is the set's resource path, by which its frames are named in designer data.
    static std::shared_ptr<TextureFrames> FromJson(const std::string& text, const std::string& file,
                                                   const std::string& setPath = {});
};

void RegisterTextureFramesLoader();

// A loader of the packaged files with one extension, built from their text (a file that cannot be
// read is logged).
engine::AssetLoader TextFileLoader(
    std::string extension,
    std::function<std::shared_ptr<engine::Asset>(const std::string& text, const engine::ResourceFile& file)> build);

// The vertex colour of a display: tint x (1 + 2 x brightness clamped to 0..1) on all four channels
// (up to 3: the shaders brighten with it), the colour channels then x that alpha when premultiplied.
engine::Color DisplayVertexColor(engine::Color tint, float brightness, bool premultiplied);

// The texture coordinates of a corner of a frame's region given as a fraction (u, v) of it; a
// rotated frame's region holds the picture turned, so (u, v) is first turned into (1 - v, u).
engine::Vec2 FrameUV(const TextureFrame& frame, engine::Vec2 uv);

}  // namespace Bone2D

namespace engine {

// A frame in designer data: "Set/Path:frameName", or null.
template <>
struct FieldCodec<std::shared_ptr<Bone2D::TextureFrame>> {
    static void Read(const Json& j, std::shared_ptr<Bone2D::TextureFrame>& out, DataReader& r);
    static void Write(const std::shared_ptr<Bone2D::TextureFrame>& v, Json& j, DataWriter& w);
};

}  // namespace engine
