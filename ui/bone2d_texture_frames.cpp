/*
 * Builds sets of atlas regions from frames files and turns designer references of the form
 * "Set/Path:frameName" into shared frames. FromJson reads the materials first, because sheet
 * sprites and listed frames both take their texture and atlas size from one of them. Errors gather
 * in one DataReader, and FromJson hands out the set only when none were reported. The path that
 * the loader passes in becomes the first half of each frame's own resource path, which is the form
 * the field codec splits again.
 */
#include "ui/bone2d_texture_frames.h"

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace engine;

namespace Bone2D {

namespace {

constexpr char kFrameSeparator = ':';

// Gives a zero size when the material or its main texture is missing. AddSheetFrames tests for
// that zero, and FrameUV divides by the size.
Vec2 AtlasSizeOf(const std::shared_ptr<Material>& material) {
    auto texture = material ? material->mainTexture() : nullptr;
    return texture ? Vec2{static_cast<float>(texture->width()), static_cast<float>(texture->height())} : Vec2{};
}

// Callers append the result even when it is null, so later entries keep the index they have in the
// file.
std::shared_ptr<Material> LoadMaterial(const Json& path, DataReader& r) {
    std::shared_ptr<Material> material;
    FieldCodec<std::shared_ptr<Material>>::Read(path, material, r);
    return material;
}

TextureFramePtr NewFrame(const std::string& setPath, const std::string& name, const std::shared_ptr<Material>& material,
                         const std::shared_ptr<Material>& uiMaterial) {
    auto frame = std::make_shared<TextureFrame>();
    frame->SetName(name);
    if (!setPath.empty()) frame->SetResourcePath(setPath + kFrameSeparator + name);
    frame->material = material;
    // Without a UI material the canvas uses the scene material, so `uiMaterial` is null only when
    // both are.
    frame->uiMaterial = uiMaterial ? uiMaterial : material;
    frame->texture = material ? material->mainTexture() : nullptr;
    frame->atlasTextureSize = AtlasSizeOf(material);
    return frame;
}

// Every sprite of a sheet, as untrimmed frames (sprite rects count y from the bottom).
void AddSheetFrames(TextureFrames& set, const std::string& setPath, const std::string& sheet,
                    const std::shared_ptr<Material>& uiMaterial, DataReader& r) {
    auto sprites = Resources::LoadAll<Sprite>(sheet);
    if (sprites.empty()) {
        r.Error("no sprite sheet '" + sheet + "'");
        return;
    }
    for (const auto& sprite : sprites) {
        // Sheet sprites belong to the first material. A set without materials still gets its
        // frames, with no texture and a zero atlas size.
        auto frame = NewFrame(setPath, sprite->name(), set.materials.empty() ? nullptr : set.materials[0], uiMaterial);
        Rect s = sprite->rect();
        // Without a known atlas height the sprite's own texture supplies it for the flip below.
        // With a height of 512, a sprite at y 100 and 50 high starts 512 - 100 - 50 = 362 pixels
        // below the top edge.
        float atlasHeight =
            frame->atlasTextureSize.y > 0 ? frame->atlasTextureSize.y : static_cast<float>(sprite->texture()->height());
        frame->rect = {s.x, atlasHeight - s.y - s.height, s.width, s.height};
        frame->frameSize = {0, 0, s.width, s.height};
        set.frames.push_back(std::move(frame));
    }
}

void AddListedFrame(TextureFrames& set, const std::string& setPath, const Json& entry,
                    const std::vector<std::shared_ptr<Material>>& uiMaterials, DataReader& r) {
    // A missing name reads as a null value and fails the string test, so the lookups of
    // entry["name"] further down find a string.
    if (!entry.is_object() || !entry.value("name", Json()).is_string() || !entry.contains("rect")) {
        r.Error("each frame needs a name and a rect");
        return;
    }
    int index = entry.value("material", 0);
    // A bad index drops only this entry here, and the remaining entries are still checked, so one
    // load reports all their errors. The reported error then makes FromJson discard the whole set.
    if (index < 0 || index >= static_cast<int>(set.materials.size())) {
        r.Error("frame '" + entry["name"].get<std::string>() + "' names material " + std::to_string(index) +
                ", which the set lacks");
        return;
    }
    // The UI list may be shorter than the scene list. A null passed here makes NewFrame fall back
    // to the scene material.
    auto at = static_cast<size_t>(index);
    auto frame = NewFrame(setPath, entry["name"].get<std::string>(), set.materials[at],
                          at < uiMaterials.size() ? uiMaterials[at] : nullptr);
    FieldCodec<Rect>::Read(entry["rect"], frame->rect, r);
    // The default picture size comes from the region, so `rect` has to be read first. An explicit
    // frameSize then overwrites it.
    frame->frameSize = {0, 0, frame->rect.width, frame->rect.height};
    if (entry.contains("frameSize")) FieldCodec<Rect>::Read(entry["frameSize"], frame->frameSize, r);
    frame->isRotated = entry.value("rotated", false);
    set.frames.push_back(std::move(frame));
}

}  // namespace

// The result runs from the centre of the full picture to the centre of the trimmed region, with y
// pointing up. A 40 x 30 region with frameSize {-10, -5, 60, 50} gives x = -10 + 10 = 0 and y = -5
// + 10 = 5. An untrimmed frame gives zero.
Vec3 TextureFrame::frameOffset() const {
    return {(rect.width - frameSize.width) * 0.5f - frameSize.x, frameSize.y + (frameSize.height - rect.height) * 0.5f,
            0};
}

Color DisplayVertexColor(Color tint, float brightness, bool premultiplied) {
    Color c = tint * (1 + 2 * Clamp01(brightness));
    // Alpha is already brightened when it multiplies the colour, so brightness counts twice. Tint
    // (1, 1, 1, 0.5) at brightness 1 becomes (3, 3, 3, 1.5), then (4.5, 4.5, 4.5, 1.5).
    if (premultiplied) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

// Needs a frame whose atlas size is not zero, as both axes divide by it. The region's y counts
// from the top, while the resulting v counts from the bottom. In a 400 x 400 atlas, region {100,
// 50, 200, 100} maps (0, 0) to (0.25, 0.625) and (1, 1) to (0.75, 0.875).
Vec2 FrameUV(const TextureFrame& frame, Vec2 uv) {
    if (frame.isRotated) uv = {1 - uv.y, uv.x};
    const Rect& r = frame.rect;
    Vec2 atlas = frame.atlasTextureSize;
    return {(r.x + r.width * uv.x) / atlas.x, (atlas.y - r.y - r.height + r.height * uv.y) / atlas.y};
}

// Searches in list order. FromJson adds sheet frames before listed ones, so on a shared name the
// sheet's frame wins.
TextureFramePtr TextureFrames::GetTextureFrame(std::string_view name) const {
    for (const auto& frame : frames)
        if (frame && frame->name() == name) return frame;
    return nullptr;
}

std::shared_ptr<TextureFrames> TextureFrames::FromJson(const std::string& text, const std::string& file,
                                                       const std::string& setPath) {
    auto json = ParseJson(text, file);
    if (!json) return nullptr;
    DataReader r(file);
    if (!json->is_object()) {
        r.Error("a frames file is { \"materials\": [...], \"frames\": [...] }");
        return nullptr;
    }
    auto set = std::make_shared<TextureFrames>();
    std::vector<std::shared_ptr<Material>> uiMaterials;
    {
        DataReader::Place p(r, "materials");
        for (const Json& path : json->value("materials", Json::array()))
            set->materials.push_back(LoadMaterial(path, r));
    }
    {
        DataReader::Place p(r, "uiMaterials");
        for (const Json& path : json->value("uiMaterials", Json::array())) uiMaterials.push_back(LoadMaterial(path, r));
    }
    if (json->contains("sheet")) {
        DataReader::Place p(r, "sheet");
        AddSheetFrames(*set, setPath, json->value("sheet", ""), uiMaterials.empty() ? nullptr : uiMaterials[0], r);
    }
    // The default is a temporary array, and binding the result to a const reference keeps it alive
    // through the loop.
    const Json& frames = json->value("frames", Json::array());
    for (size_t i = 0; i < frames.size(); ++i) {
        DataReader::Place p(r, "frames[" + std::to_string(i) + "]");
        AddListedFrame(*set, setPath, frames[i], uiMaterials, r);
    }
    return r.errors() == 0 ? set : nullptr;
}

// The builder is moved into the loader's function, since it is called long after this function
// returns. A null from the builder is passed on as a failed load.
AssetLoader TextFileLoader(std::string extension,
                           std::function<std::shared_ptr<Asset>(const std::string&, const ResourceFile&)> build) {
    return AssetLoader{{std::move(extension)},
                       [build = std::move(build)](const ResourceFile& rf) -> std::shared_ptr<Asset> {
                           auto text = ReadWholeFile(rf.file);
                           if (!text) {
                               Log::Error(rf.file.string() + ": cannot be read");
                               return nullptr;
                           }
                           return build(*text, rf);
                       },
                       {}};
}

void RegisterTextureFramesLoader() {
    AssetLoaders::Register<TextureFrames>(
        TextFileLoader(".frames.json", [](const std::string& text, const ResourceFile& rf) {
            return TextureFrames::FromJson(text, rf.file.string(), rf.path);
        }));
}

}  // namespace Bone2D

namespace engine {

void FieldCodec<std::shared_ptr<Bone2D::TextureFrame>>::Read(const Json& j, std::shared_ptr<Bone2D::TextureFrame>& out,
                                                             DataReader& r) {
    // Cleared first, so each early return below leaves no frame rather than the previous one.
    out = nullptr;
    if (j.is_null()) return;
    if (j.is_object()) {  // a copy of a live object hands the frame itself over
        out = std::dynamic_pointer_cast<Bone2D::TextureFrame>(r.LoadAsset(j, typeid(Bone2D::TextureFrame)));
        return;
    }
    std::string text = j.is_string() ? j.get<std::string>() : std::string();
    // Splits at the last colon, so "A:B:eye" means frame "eye" of set "A:B", and a frame name
    // containing a colon cannot be reached this way. Values that are not strings became empty text
    // and fail the same test, as do an empty set or frame name.
    size_t colon = text.rfind(Bone2D::kFrameSeparator);
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        r.Error("expected a frame as \"Set/Path:frameName\"");
        return;
    }
    auto set = Resources::Load<Bone2D::TextureFrames>(text.substr(0, colon));
    if (!set) {
        r.Error("missing frame set '" + text.substr(0, colon) + "'");
        return;
    }
    out = set->GetTextureFrame(text.substr(colon + 1));
    if (!out) r.Error("frame set '" + text.substr(0, colon) + "' has no frame '" + text.substr(colon + 1) + "'");
}

void FieldCodec<std::shared_ptr<Bone2D::TextureFrame>>::Write(const std::shared_ptr<Bone2D::TextureFrame>& v, Json& j,
                                                              DataWriter& w) {
    j = w.WriteAsset(v);
}

}  // namespace engine
