/*
 * Turns resource files into textures, sprites and materials, through loader functions that
 * RegisterRenderLoaders hands to AssetLoaders by asset type. Sprites and material textures are not
 * decoded here directly but requested from Resources as Texture2D, which leads back to the
 * registered texture loader. A picture becomes the sprites named in a sheet file beside it, or one
 * sprite covering it whole. Problems with a single sprite or property are logged and loading goes
 * on, while an unreadable file or a missing shader yields nothing.
 */
#include "engine/render/loaders.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/codec.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Shared by the Texture2D, Texture and Sprite loaders, so an extension added here applies to all
// three.
const std::vector<std::string> kPictureExtensions{".png", ".jpg", ".jpeg"};

std::shared_ptr<Asset> LoadTexture(const ResourceFile& rf) {
    auto bytes = ReadWholeFile(rf.file);
    if (!bytes) {
        Log::Error("Cannot read " + rf.file.string());
        return nullptr;
    }
    auto texture = Texture2D::Decode(*bytes, false, rf.file.filename().string());
    if (!texture) return nullptr;
    // Clamping keeps filtering at one edge from picking up colours of the opposite edge.
    texture->SetWrapMode(TextureWrapMode::Clamp);
    return texture;
}

// Null when the picture cannot be loaded or the asset is not a Texture2D.
std::shared_ptr<Texture2D> PictureOf(const ResourceFile& rf) {
    return std::dynamic_pointer_cast<Texture2D>(Resources::Current().LoadAsset(typeid(Texture2D), rf.path));
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the first dot, so both "hero.png" and "hero.walk.png" look for "hero.sprites.json" in
// the picture's folder.
fs::path SheetFileOf(const ResourceFile& rf) {
    std::string file = rf.file.filename().string();
    return rf.file.parent_path() / (file.substr(0, file.find('.')) + ".sprites.json");
}

// The sprites of the sheet beside the picture; nothing when there is no sheet.
std::optional<std::vector<std::shared_ptr<Asset>>> LoadSheet(const ResourceFile& rf, const std::shared_ptr<Texture2D>& texture) {
    fs::path sheetFile = SheetFileOf(rf);
    std::error_code ec;
    // A missing sheet gives nullopt, while a broken one gives an empty list further down;
    // LoadAllSprites treats the two differently.
    if (!fs::exists(sheetFile, ec)) return std::nullopt;
    std::vector<std::shared_ptr<Asset>> out;
    auto text = ReadWholeFile(sheetFile);
    auto json = text ? ParseJson(*text, sheetFile.string()) : std::nullopt;
    // The object test must come first. On an object, a missing "sprites" key reads as null and so
    // fails the array test.
    if (!json || !json->is_object() || !(*json)["sprites"].is_array()) {
        Log::Error(sheetFile.string() + ": a sprite sheet is { \"pixelsPerUnit\": 100, \"sprites\": [ ... ] }");
        return out;
    }
    float ppu = json->value("pixelsPerUnit", 100.0f);
    DataReader reader(sheetFile.string());
    for (const auto& entry : (*json)["sprites"]) {
        Rect rect;
        Vec2 pivot{0.5f, 0.5f};
        // `entry` is const, so reading an absent key with [] would be undefined; the contains test
        // guards the read of "rect" below.
        if (!entry.is_object() || !entry.value("name", Json()).is_string() || !entry.contains("rect")) {
            Log::Error(sheetFile.string() + ": each sprite needs a name and a rect");
            continue;
        }
        // The pivot keeps its centre default of (0.5, 0.5) when the entry gives none.
        FieldCodec<Rect>::Read(entry["rect"], rect, reader);
        if (entry.contains("pivot")) FieldCodec<Vec2>::Read(entry["pivot"], pivot, reader);
        auto sprite = Sprite::Create(texture, rect, pivot, ppu, 1, SpriteMeshType::FullRect);
        if (!sprite) continue;
        sprite->SetName(entry["name"].get<std::string>());
        // Sprites of one sheet share the picture's resource path and are told apart by name.
        sprite->SetResourcePath(rf.path);
        out.push_back(sprite);
    }
    return out;
}

std::vector<std::shared_ptr<Asset>> LoadAllSprites(const ResourceFile& rf) {
    auto texture = PictureOf(rf);
    if (!texture) return {};
    // Tests whether a sheet exists, not whether it holds sprites: a broken or empty sheet yields
    // no sprites instead of falling back to the whole picture.
    if (auto sheet = LoadSheet(rf, texture)) return *sheet;
    // The whole picture as one sprite, pivot at its centre, 100 pixels per unit: 200 by 100 pixels
    // cover 2 by 1 units.
    auto sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                                 {0.5f, 0.5f}, 100, 1, SpriteMeshType::FullRect);
    if (!sprite) return {};
    sprite->SetName(BaseName(rf.path));
    return {sprite};
}

// Picks the first valid sprite in sheet order, so reordering a sheet changes what a single load
// returns.
std::shared_ptr<Asset> LoadSprite(const ResourceFile& rf) {
    auto all = LoadAllSprites(rf);
    return all.empty() ? nullptr : all.front();
}

// Calls `fn` for each name and value of an optional section. An absent section is fine, and one
// that is not a table is logged and skipped, so the rest of the material still loads.
template <class Fn>
void ForEachEntry(const Json& j, const char* key, const std::string& file, Fn&& fn) {
    if (!j.contains(key)) return;
    if (!j[key].is_object()) {
        Log::Error(file + ": \"" + key + "\" is a table of property names");
        return;
    }
    for (auto& [name, value] : j[key].items()) fn(name, value);
}

std::shared_ptr<Asset> LoadMaterial(const ResourceFile& rf) {
    const std::string file = rf.file.string();
    auto text = ReadWholeFile(rf.file);
    auto json = text ? ParseJson(*text, file) : std::nullopt;
    if (!json) return nullptr;
    // As with sheets, a missing "shader" key reads as null and is refused by the string test.
    if (!json->is_object() || !(*json)["shader"].is_string()) {
        Log::Error(file + ": a material names its shader: { \"shader\": \"Sprites/Default\", ... }");
        return nullptr;
    }
    auto shader = Shader::Find((*json)["shader"].get<std::string>());
    if (!shader) return nullptr;
    auto material = std::make_shared<Material>(shader);
    material->SetName(BaseName(rf.path));
    // A value that is not an integer is ignored without a message, and the material keeps the
    // queue it was made with.
    if (json->contains("renderQueue") && (*json)["renderQueue"].is_number_integer())
        material->SetRenderQueue((*json)["renderQueue"].get<int>());
    DataReader reader(file);
    ForEachEntry(*json, "floats", file, [&](const std::string& name, const Json& v) {
        float f = 0;
        FieldCodec<float>::Read(v, f, reader);
        material->SetFloat(name, f);
    });
    ForEachEntry(*json, "colors", file, [&](const std::string& name, const Json& v) {
        Color c;
        FieldCodec<Color>::Read(v, c, reader);
        material->SetColor(name, c);
    });
    ForEachEntry(*json, "vectors", file, [&](const std::string& name, const Json& v) {
        Vec4 vec;
        FieldCodec<Vec4>::Read(v, vec, reader);
        material->SetVector(name, vec);
    });
    ForEachEntry(*json, "textures", file, [&](const std::string& name, const Json& v) {
        // A null entry leaves the property unset, unlike a missing texture below, which is logged
        // and then set as null.
        if (v.is_null()) return;
        if (!v.is_string()) {
            Log::Error(file + ": texture '" + name + "' is a resource path");
            return;
        }
        auto texture = Resources::Current().LoadAsset(typeid(Texture2D), v.get<std::string>());
        if (!texture) Log::Error(file + ": missing texture '" + v.get<std::string>() + "'");
        material->SetTexture(name, std::dynamic_pointer_cast<Texture>(texture));
    });
    return material;
}

}  // namespace

// Must run before these types are requested. Only Sprite has a load-all function, since one
// picture can hold many sprites; a request for the base type Texture is answered with the
// Texture2D of the same path.
void RegisterRenderLoaders() {
    AssetLoaders::Register<Texture2D>(AssetLoader{kPictureExtensions, LoadTexture, {}});
    AssetLoaders::Register<Texture>(AssetLoader{kPictureExtensions, [](const ResourceFile& rf) -> std::shared_ptr<Asset> {
        return PictureOf(rf);
    }, {}});
    AssetLoaders::Register<Sprite>(AssetLoader{kPictureExtensions, LoadSprite, LoadAllSprites});
    AssetLoaders::Register<Material>(AssetLoader{{".mat.json"}, LoadMaterial, {}});
}

}  // namespace engine
