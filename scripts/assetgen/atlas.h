// Sprite sheets: frames packed into one picture, and the two descriptions the game reads: the
// "TextureAtlas" XML of the streaming-asset folder (y from the top) and the sidecar JSON of the
// packaged resources (y up from the bottom).
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct FrameSize {
    std::string name;
    int width = 0, height = 0;
};

// A frame's place in the sheet, in pixels with y counting down from the top edge.
struct PlacedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<PlacedFrame> frames;  // in the order asked
};

// Packs frames in rows, tallest first, `padding` pixels apart and from the edges. The sheet is as
// wide as the smallest power of two that keeps it roughly square, and as tall as its rows.
AtlasLayout PackFrames(const std::vector<FrameSize>& frames, int padding);

// <TextureAtlas imagePath="..."> with one <SubTexture name x y width height/> per frame.
std::string AtlasXml(const AtlasLayout& layout, const std::string& imageName);

// {"pixelsPerUnit": 100, "sprites": [{"name", "rect": [x, y up, w, h], "pivot": [0.5, 0.5]}]}.
std::string SpritesJson(const AtlasLayout& layout);

}  // namespace assetgen
