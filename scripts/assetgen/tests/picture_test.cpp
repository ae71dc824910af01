/*
 * Draws shapes, labels and sheets in memory and checks chosen pixels, then checks that the PNG
 * bytes decode to the same picture and that the reversed twin mirrors its source. Style supplies
 * the common look, and its two colours let a test tell fill from outline by exact comparison. The
 * sample points are picked by hand for given picture sizes, so a size and its points have to
 * change together. The label test needs a font on the machine and skips itself without one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "scripts/assetgen/picture.h"

namespace {
using namespace assetgen;

// Fill and outline are both opaque and clearly different, so an exact match on one pixel shows
// which of the two was drawn there.
const Rgba kFill{200, 40, 40, 255};
const Rgba kOutline{10, 20, 120, 255};

// The default of 120x80 is the size that the points in ShapeCase refer to. It is wider than high,
// so a circle and an ellipse come out differently.
PictureStyle Style(Shape shape, int w = 120, int h = 80) {
    PictureStyle s;
    s.width = w;
    s.height = h;
    s.shape = shape;
    s.fill = kFill;
    s.outline = kOutline;
    return s;
}

// What to expect of one shape at the default size, where the middle is the point (60, 40).
struct ShapeCase {
    Shape shape;
    int insideX, insideY;  // a point of the fill
    bool cornerEmpty;      // the top-left corner is transparent
    bool centreEmpty;      // the middle is transparent (the ring's hole)
};

TEST(Picture, EveryShapeIsFilledOutlinedAndCutOut) {
    // The rectangle alone reaches into the top-left corner. The ring's fill point lies in its
    // upper band at (60, 10), because its middle is the hole.
    const std::vector<ShapeCase> cases = {
        {Shape::Rectangle, 60, 40, false, false}, {Shape::Rounded, 60, 40, true, false},
        {Shape::Circle, 60, 40, true, false},     {Shape::Ellipse, 60, 40, true, false},
        {Shape::Triangle, 60, 60, true, false},   {Shape::Diamond, 60, 40, true, false},
        {Shape::Star, 60, 42, true, false},       {Shape::Heart, 60, 45, true, false},
        {Shape::Arrow, 40, 40, true, false},      {Shape::Ring, 60, 10, true, true},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string(ShapeName(c.shape)));
        Image img = DrawShape(Style(c.shape));
        ASSERT_EQ(img.width, 120);
        ASSERT_EQ(img.height, 80);
        EXPECT_EQ(img.At(c.insideX, c.insideY), kFill);
        EXPECT_EQ(img.At(0, 0).a == 0, c.cornerEmpty);
        EXPECT_EQ(img.At(60, 40).a == 0, c.centreEmpty);
        // Walking in from the left edge at the fill point's height meets the outline before the fill.
        int x = 0;
        while (x < c.insideX && img.At(x, c.insideY).a < 255) ++x;
        // Reaching insideX would mean that no opaque pixel lies left of the fill point. The walk
        // passes the part-transparent pixels of a smoothed edge, and the next check looks one
        // pixel further in. For the rectangle x stays 0 and pixel 1 must be outline.
        ASSERT_LT(x, c.insideX);
        EXPECT_EQ(img.At(x + 1, c.insideY), kOutline);
    }
}

TEST(Picture, PngKeepsEveryPixel) {
    Image img = DrawShape(Style(Shape::Star, 64, 48));
    std::string error;
    std::string png = EncodePng(img, error);
    ASSERT_FALSE(png.empty()) << error;
    // A PNG file begins with the byte 0x89, followed by the letters PNG, so the comparison starts
    // at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The last argument tells SDL_image to close the stream itself. The stream reads straight from
    // png's memory, so png has to stay alive and unchanged during the load.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    // RGBA32 means the byte order R, G, B, A on any machine, which makes a byte-by-byte comparison
    // with img.rgba possible.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 64);
    EXPECT_EQ(rgba->h, 48);
    bool same = true;
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row can be padded, so rows are stepped by pitch. The rows of img.rgba have no
        // gaps: row y starts at y * 256 for a width of 64.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        // The result is gathered in one flag, so a mismatch gives one failure and not up to 12288,
        // the number of bytes in the picture.
        for (int i = 0; i < 64 * 4; ++i) same = same && row[i] == img.rgba[static_cast<size_t>(y * 64 * 4 + i)];
    }
    SDL_FreeSurface(rgba);
    EXPECT_TRUE(same);
}

TEST(Picture, ReversedTwinIsTheExactByteReverse) {
    // The bytes are listed one by one because a plain string literal would end at the zero byte,
    // and the zero is part of what has to survive.
    std::string bytes{'\x89', 'P', 'N', 'G', '\0', '\xff', 'z'};
    std::string twin = ReversedBytes(bytes);
    ASSERT_EQ(twin.size(), bytes.size());
    for (size_t j = 0; j < bytes.size(); ++j) EXPECT_EQ(twin[j], bytes[bytes.size() - 1 - j]);
    EXPECT_EQ(ReversedBytes(""), "");
}

TEST(Picture, LabelIsWrittenInAContrastingColour) {
    std::filesystem::path fontFile = FindLabelFont();
    if (fontFile.empty()) GTEST_SKIP() << "no DejaVu Sans font on this machine";
    LabelFont font(fontFile);
    ASSERT_TRUE(font.ok()) << font.error();
    for (Rgba fill : {Rgba{20, 30, 90, 255}, Rgba{250, 240, 200, 255}}) {
        PictureStyle s = Style(Shape::Rounded, 200, 80);
        s.fill = fill;
        s.label = "Play";
        Image img = DrawPicture(s, &font);
        // The red channel is enough to tell these two fills apart, 20 against 250; it is no
        // general measure of brightness.
        bool dark = fill.r < 128;
        int ink = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 40; x < 160; ++x) {
                Rgba p = img.At(x, y);
                // Neither fill passes its own test: the dark one is far below 230, and the light
                // one is far above 60. Only label pixels are counted, out of the 4800 in the
                // scanned middle.
                if (dark ? (p.r > 230 && p.g > 230 && p.b > 230) : (p.r < 60 && p.g < 60 && p.b < 60)) ++ink;
            }
        EXPECT_GT(ink, 200) << (dark ? "white text on a dark button" : "dark text on a light button");
        EXPECT_EQ(img.At(100, 5), s.outline) << "the label stays inside the shape";
    }
}

TEST(Picture, SheetPutsEachFrameInItsPlace) {
    // ComposeSheet pairs images with frames by index, so the images must be given in the order of
    // the names passed to PackFrames.
    AtlasLayout layout = PackFrames({{"a", 16, 16}, {"b", 8, 8}}, 2);
    PictureStyle a = Style(Shape::Rectangle, 16, 16), b = Style(Shape::Rectangle, 8, 8);
    // With fill and outline both green, frame b is one solid colour and cannot be mistaken for
    // frame a.
    b.fill = b.outline = Rgba{0, 255, 0, 255};
    Image sheet = ComposeSheet(layout, {DrawShape(a), DrawShape(b)});
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);
    // The offsets 8 and 4 are the middles of the 16x16 and the 8x8 frame.
    EXPECT_EQ(sheet.At(layout.frames[0].x + 8, layout.frames[0].y + 8), kFill);
    EXPECT_EQ(sheet.At(layout.frames[1].x + 4, layout.frames[1].y + 4), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(sheet.At(0, 0).a, 0) << "the padding is transparent";
}

}  // namespace
