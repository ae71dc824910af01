/*
 * Places frames in rows on a sheet and describes the result as XML or JSON. PackFrames needs only
 * the sizes and counts y from the top; AtlasXml writes that y unchanged, while SpritesJson turns
 * it round with the sheet's final height.
 */
#include "scripts/assetgen/atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {

namespace {

// An exact power stays as it is (256 gives 256, 257 gives 512), and anything below 2 gives 1.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

AtlasLayout PackFrames(const std::vector<FrameSize>& frames, int padding) {
    AtlasLayout layout;
    layout.frames.resize(frames.size());
    if (frames.empty()) return layout;
    long area = 0;
    int widest = 0;
    for (const FrameSize& f : frames) {
        // The cast comes before the multiplication, so the product is computed as long.
        area += static_cast<long>(f.width + padding) * (f.height + padding);
        widest = std::max(widest, f.width);
    }
    // The first term makes sure the widest frame fits with its padding. Four frames of 100x100
    // with padding 2 have an area of 41616, whose root is 204, so the sheet is 256 wide.
    layout.width = NextPowerOfTwo(std::max(widest + 2 * padding, static_cast<int>(std::ceil(std::sqrt(area)))));

    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so frames of equal height keep the order asked.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });

    int x = padding, y = padding, rowHeight = 0;
    for (size_t i : order) {
        const FrameSize& f = frames[i];
        // The second test keeps a frame from wrapping out of a row that is still empty.
        if (x + f.width + padding > layout.width && x > padding) {
            y += rowHeight + padding;
            x = padding;
            rowHeight = 0;
        }
        // Stored under the original index, which undoes the sorting.
        layout.frames[i] = PlacedFrame{f.name, x, y, f.width, f.height};
        x += f.width + padding;
        rowHeight = std::max(rowHeight, f.height);
    }
    layout.height = y + rowHeight + padding;
    return layout;
}

std::string AtlasXml(const AtlasLayout& layout, const std::string& imageName) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<TextureAtlas imagePath=\"" + XmlEscape(imageName) + "\">\n";
    for (const PlacedFrame& f : layout.frames) {
        out += "  <SubTexture name=\"" + XmlEscape(f.name) + "\" x=\"" + std::to_string(f.x) + "\" y=\"" +
               std::to_string(f.y) + "\" width=\"" + std::to_string(f.width) + "\" height=\"" +
               std::to_string(f.height) + "\"/>\n";
    }
    out += "</TextureAtlas>\n";
    return out;
}

std::string SpritesJson(const AtlasLayout& layout) {
    nlohmann::json sprites = nlohmann::json::array();
    for (const PlacedFrame& f : layout.frames) {
        // With a sheet 206 high, a frame at y 2 and 100 high gets 104.
        int yUp = layout.height - f.y - f.height;
        sprites.push_back({{"name", f.name}, {"rect", {f.x, yUp, f.width, f.height}}, {"pivot", {0.5, 0.5}}});
    }
    nlohmann::json j = {{"pixelsPerUnit", 100}, {"sprites", std::move(sprites)}};
    // Invalid UTF-8 in a name becomes a replacement character; the default handler would throw.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace assetgen
