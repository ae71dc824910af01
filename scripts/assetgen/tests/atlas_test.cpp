/*
 * Checks the sheet packer and its two descriptions against each other. PackFrames produces a
 * layout, whose rectangles are tested for order, size, margins and overlap; the same layout then
 * goes through AtlasXml and SpritesJson, and both results are parsed and compared with it frame by
 * frame. The last test pins the upward y axis of the JSON with fixed numbers.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "scripts/assetgen/atlas.h"

namespace {
using namespace assetgen;

// Mixes wide, tall and tiny shapes, and one name holds an ampersand and quotes, which both XML and
// JSON output must escape to read back intact.
const std::vector<FrameSize> kFrames = {
    {"map/level_1", 96, 96}, {"wide", 200, 40}, {"tall", 30, 120}, {"a&b \"q\"", 64, 64}, {"dot", 8, 8},
};

bool Overlap(const PlacedFrame& a, const PlacedFrame& b) {
    // Rectangles that only share an edge don't overlap: one ending at x = 8 and another starting
    // at 8 fail the strict comparison.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(Atlas, PacksFramesApartAndInsideTheSheet) {
    const int padding = 2;
    AtlasLayout layout = PackFrames(kFrames, padding);
    ASSERT_EQ(layout.frames.size(), kFrames.size());
    for (size_t i = 0; i < kFrames.size(); ++i) {
        const PlacedFrame& f = layout.frames[i];
        EXPECT_EQ(f.name, kFrames[i].name) << "frames keep the order asked";
        EXPECT_EQ(f.width, kFrames[i].width);
        EXPECT_EQ(f.height, kFrames[i].height);
        EXPECT_GE(f.x, padding);
        EXPECT_GE(f.y, padding);
        EXPECT_LE(f.x + f.width + padding, layout.width);
        EXPECT_LE(f.y + f.height + padding, layout.height);
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(f, layout.frames[j])) << f.name << " / " << layout.frames[j].name;
    }
    // A power of two has a single bit set, so it shares none with the number below it: 128 & 127
    // is 0.
    EXPECT_EQ(layout.width & (layout.width - 1), 0) << "a power of two wide";
}

TEST(Atlas, DescriptionsAgreeOnEveryRectangle) {
    AtlasLayout layout = PackFrames(kFrames, 2);
    pugi::xml_document doc;
    // Parsing is itself a check, as a bare ampersand or quote in a name would break the document
    // or alter the name.
    ASSERT_TRUE(doc.load_string(AtlasXml(layout, "icons.png").c_str()));
    pugi::xml_node atlas = doc.child("TextureAtlas");
    ASSERT_TRUE(atlas);
    EXPECT_STREQ(atlas.attribute("imagePath").value(), "icons.png");

    auto json = nlohmann::json::parse(SpritesJson(layout));
    EXPECT_EQ(json["pixelsPerUnit"], 100);
    ASSERT_EQ(json["sprites"].size(), kFrames.size());

    size_t i = 0;
    for (pugi::xml_node sub : atlas.children()) {
        // Stops before an extra XML entry could index past the layout; the count after the loop
        // catches missing ones.
        ASSERT_LT(i, layout.frames.size());
        const PlacedFrame& f = layout.frames[i];
        // XML: y from the top edge.
        EXPECT_EQ(sub.attribute("name").value(), f.name);
        EXPECT_EQ(sub.attribute("x").as_int(), f.x);
        EXPECT_EQ(sub.attribute("y").as_int(), f.y);
        EXPECT_EQ(sub.attribute("width").as_int(), f.width);
        EXPECT_EQ(sub.attribute("height").as_int(), f.height);
        // JSON: y up from the bottom edge, so the same rectangle is sheet height - y - height.
        const auto& s = json["sprites"][i];
        EXPECT_EQ(s["name"], f.name);
        EXPECT_EQ(s["rect"], nlohmann::json({f.x, layout.height - f.y - f.height, f.width, f.height}));
        EXPECT_EQ(s["pivot"], nlohmann::json({0.5, 0.5}));
        ++i;
    }
    EXPECT_EQ(i, kFrames.size());
}

TEST(Atlas, FrameAtTheTopEdgeStartsAtTheTopInPictureCoordinates) {
    AtlasLayout layout = PackFrames({{"only", 64, 64}}, 0);
    // The expected rectangles below depend on this height: y is 64 - 0 - 64 = 0 for a full-height
    // frame.
    ASSERT_EQ(layout.height, 64);
    auto json = nlohmann::json::parse(SpritesJson(layout));
    EXPECT_EQ(json["sprites"][0]["rect"], nlohmann::json({0, 0, 64, 64}));
    AtlasLayout two = PackFrames({{"big", 64, 64}, {"small", 64, 16}}, 0);
    auto j2 = nlohmann::json::parse(SpritesJson(two));
    // Side by side in a 128-wide sheet 64 high: the short frame sits at the top, 48 up from the bottom.
    EXPECT_EQ(two.height, 64);
    EXPECT_EQ(j2["sprites"][1]["rect"], nlohmann::json({64, 48, 64, 16}));
}

}  // namespace
