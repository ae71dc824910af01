// Pictures on disk and requests to the resource manager, for the loading tests.
#pragma once

#include <memory>
#include <string>

#include "core/dynamic_asset.h"
#include "core/res_manager.h"
#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/data/codec.h"
#include "engine/render/texture.h"
#include "tests/engine/test_fixture.h"

class PictureTest : public enginetest::EngineTest {
protected:
    PictureTest() { RegisterCoreGameTypes(); }

    // A transparent picture of that size, as PNG bytes.
    static std::string Png(int width, int height) { return engine::Texture2D(width, height).EncodeToPNG(); }
    static std::string Reversed(const std::string& bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

    ResManager& M() {
        E();
        return ResManager::Instance();
    }
    static ResManager::AssetRef Streaming(const std::string& url,
                                          ResManager::AssetType type = ResManager::AssetType::Sprite) {
        return std::make_shared<ResManager::Asset>(url, type, ResManager::AssetPath::StreamingAssets, false);
    }

    // What a request reported.
    struct Reply {
        ResManager::AssetRef record;
        int calls = 0;
    };
    std::shared_ptr<Reply> Request(const ResManager::AssetRef& record) {
        auto reply = std::make_shared<Reply>();
        M().LoadAsset(record, [reply](const ResManager::AssetRef& r) {
            reply->record = r;
            ++reply->calls;
        });
        return reply;
    }
    // Sets the url as the designer's data does, without loading.
    static void DesignerUrl(DynamicAsset& d, const std::string& url) {
        engine::DataReader reader("test");
        engine::CodecsOf(*engine::ClassOf<DynamicAsset>().FindField("url")).read(d, engine::Json(url), reader);
    }
    // Steps until no load runs any more.
    void Settle(int frames = 10) { E().StepFrames(frames); }
};
