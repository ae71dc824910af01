// The UI canvas drawn through a camera: placement, fills, text, group alpha, drawing order, clips.
#include "tests/engine/ui_fixture.h"

#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Color32;
using engine::Image;
using engine::Vec2;

// Draws UI through the camera into an offscreen picture and checks single pixels of it. A test
// places graphics in canvas units from the centre, takes a shot, and looks up the matching screen
// pixels, where one unit is one pixel. The camera clears to black, so black stands for "nothing
// was drawn here". A shot is a still picture: after a change to the tree, a new one has to be
// taken before looking again.
const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(UiDrawTest, ImageLandsAtItsCanvasPlaceInItsColour) {
    // 100 x 60 at anchored (150, -100): pixels x 612..712, y 254..314.
    Img("box", {150, -100}, {100, 60}, Color{1, 0, 0, 1});
    auto shot = DrawScreen();
    struct Case {
        Vec2 at;
        Color32 want;
    };
    // The box covers canvas x 100 to 200 and y -130 to -70. The samples sit one or two pixels to
    // either side of its edges, so a small shift or a wrong size shows up, which a look at the
    // centre alone would miss.
    for (Case c : std::vector<Case>{{At(101, -129), kRed}, {At(199, -71), kRed}, {At(150, -100), kRed},
                                    {At(98, -100), kBlack}, {At(202, -100), kBlack}, {At(150, -132), kBlack},
                                    {At(150, -68), kBlack}})
        EXPECT_TRUE(Near(Pixel(shot, c.at), c.want)) << "at " << c.at.x << ", " << c.at.y;
}

TEST_F(UiDrawTest, FilledImagesAtHalfShowTheirShare) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        // For each case one point lies in the half that is filled and one in the half that is not,
        // so filling everything or nothing fails too.
        Vec2 filled, empty;  // canvas points relative to the image centre
    };
    // The meaning of the origin depends on the method: 0 is the left for horizontal but the bottom
    // for vertical and radial 360. Half of a clockwise turn from the top covers the right side, so
    // (40, 10) is filled. For radial 90 the sweep starts upwards from the corner, and half of it
    // fills the part above the diagonal.
    const std::vector<Case> cases = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, {-40, 0}, {40, 0}},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, {40, 0}, {-40, 0}},
        {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, {0, -40}, {0, 40}},
        {"radial 360 from the top, clockwise", Image::FillMethod::Radial360, 2, true, {40, 10}, {-40, 10}},
        {"radial 360 from the top, counter-clockwise", Image::FillMethod::Radial360, 2, false, {-40, 10}, {40, 10}},
        {"radial 360 from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, {-40, -10}, {40, -10}},
        {"radial 180 from the bottom, clockwise", Image::FillMethod::Radial180, 0, true, {-40, 10}, {40, 10}},
        {"radial 90 from the bottom-left, clockwise", Image::FillMethod::Radial90, 0, true, {-40, 40}, {40, -40}},
    };
    // One image serves all cases. That works because each pass sets method, origin and direction
    // again and leaves nothing over from the pass before.
    Image& img = Img("bar", {0, 0}, {100, 100}, Color{0, 1, 0, 1});
    img.SetType(Image::Type::Filled);
    img.SetFillAmount(0.5f);
    for (const Case& c : cases) {
        img.SetFillMethod(c.method);
        img.SetFillOrigin(c.origin);
        img.SetFillClockwise(c.clockwise);
        auto shot = DrawScreen();
        EXPECT_TRUE(Near(Pixel(shot, At(c.filled.x, c.filled.y)), kGreen)) << c.what;
        EXPECT_TRUE(Near(Pixel(shot, At(c.empty.x, c.empty.y)), kBlack)) << c.what;
    }
    // The last case left this point green, so black here is due to the amount alone.
    img.SetFillAmount(0);
    EXPECT_TRUE(Near(Pixel(DrawScreen(), At(-40, 40)), kBlack)) << "nothing at 0";
}

TEST_F(UiDrawTest, TextDrawsGlyphsInsideItsRectangleOnly) {
    auto& rt = Rect("label", {0, 0}, {300, 80});
    auto text = rt.gameObject().AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // The tag colours one word in the middle of white text, so both colours must appear, and the
    // long tail is far too wide for the 300-unit box.
    text->SetText("Hello <color=#00ff00>green</color> and a very long tail that must not leave the box");
    auto shot = DrawScreen();
    int white = 0, green = 0, outside = 0;
    // The scan reaches 100 pixels beyond the box to the left and right and 80 above and below, so
    // text that spills over is seen.
    for (int y = 384 - 120; y < 384 + 120; ++y)
        for (int x = 512 - 250; x < 512 + 250; ++x) {
            Color32 p = shot->GetPixel32(x, y);
            bool inside = x >= 512 - 150 && x < 512 + 150 && y >= 384 - 40 && y < 384 + 40;
            // Softened glyph edges give in-between values. Outside the box a pixel counts as lit
            // from mid brightness, while inside only nearly pure white or green is counted.
            bool lit = p.r > 128 || p.g > 128 || p.b > 128;
            if (!inside && lit) ++outside;
            if (inside && p.r > 200 && p.g > 200 && p.b > 200) ++white;
            if (inside && p.g > 200 && p.r < 60) ++green;
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(green, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(text->lineCount(), 1) << "wrapped lines below the box are left out";
}

TEST_F(UiDrawTest, CanvasGroupAlphaMultipliesEveryGraphicBelow) {
    auto& group = Rect("group", {0, 0}, {200, 200});
    auto cg = group.gameObject().AddComponent<engine::CanvasGroup>();
    cg->SetAlpha(0.5f);
    auto& inner = Rect("inner", {0, 0}, {200, 200}, &group);
    // This group sits inside the other, so a graphic below it gets both alphas.
    inner.gameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Img("white", {0, 0}, {50, 50}, Color{1, 1, 1, 1}, &inner);
    Img("half", {60, 0}, {50, 50}, Color{1, 1, 1, 1}, &group);
    auto shot = DrawScreen();
    // Over black, white at 0.5 x 0.5 gives 0.25 x 255, about 64. The image under the outer group
    // alone gives 0.5 x 255, about 128.
    for (auto [at, grey] : std::vector<std::pair<Vec2, int>>{{At(0, 0), 64}, {At(60, 0), 128}}) {
        Color32 p = Pixel(shot, at);
        EXPECT_NEAR(p.r, grey, 3);
        EXPECT_NEAR(p.g, grey, 3);
        EXPECT_NEAR(p.b, grey, 3);
    }
}

TEST_F(UiDrawTest, LaterSiblingsAndChildrenDrawOnTop) {
    Image& a = Img("a", {0, 0}, {100, 100}, Color{1, 0, 0, 1});
    // The first image covers x -50 to 50 and this one -30 to 70. So (10, 30) lies in both, while
    // (-40, 30) lies in the first only.
    Image& b = Img("b", {20, 0}, {100, 100}, Color{0, 0, 1, 1});
    Img("child of a", {0, 0}, {20, 20}, Color{0, 1, 0, 1}, &a.transform());
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(10, 30)), kBlue)) << "b is later";
    EXPECT_TRUE(Near(Pixel(shot, At(-40, 30)), kRed));
    b.transform().SetAsFirstSibling();
    shot = DrawScreen();
    // This point is above the 20 x 20 child, which reaches only to y 10, so it shows the parent's
    // own colour.
    EXPECT_TRUE(Near(Pixel(shot, At(10, 30)), kRed)) << "a is later now";
    EXPECT_TRUE(Near(Pixel(shot, At(0, 0)), kGreen)) << "a child draws over its parent";

    // A nested canvas that overrides the sorting draws by its own order.
    auto& nested = Rect("nested", {0, 0}, {100, 100}, &a.transform());
    // The yellow image covers its parent completely. Drawn as an ordinary child it would hide the
    // red, so red at order -1 shows that the canvas's own order decides.
    nested.gameObject().AddComponent<engine::Image>()->SetColor({1, 1, 0, 1});
    auto nc = nested.gameObject().AddComponent<engine::Canvas>();
    nc->overrideSorting = true;
    nc->SetSortingOrder(-1);
    shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(-40, 30)), kRed)) << "order -1 draws under the root canvas";
    nc->SetSortingOrder(1);
    shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(-40, 30)), {255, 255, 0, 255}));
}

TEST_F(UiDrawTest, MasksAndClipMaterialsCutGraphics) {
    auto& view = Rect("view", {0, 0}, {100, 100});
    view.gameObject().AddComponent<engine::RectMask2D>();
    // The image reaches x -150 to 150 but the mask only -50 to 50, so x 40 stays visible and x 60
    // is cut although the image covers it.
    Img("long", {0, 0}, {300, 40}, Color{0, 1, 0, 1}, &view);
    // A clip material keeps only world x >= 2 (canvas x >= 200).
    auto clip = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Clip"));
    clip->SetVector("_MaskClip", {2, -10, 10, 10});
    Image& right = Img("clipped", {250, -200}, {100, 40}, Color{1, 0, 0, 1});
    right.SetMaterial(clip);
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(40, 0)), kGreen));
    EXPECT_TRUE(Near(Pixel(shot, At(60, 0)), kBlack)) << "outside the mask";
    EXPECT_TRUE(Near(Pixel(shot, At(280, -200)), kRed));
    EXPECT_TRUE(Near(Pixel(shot, At(210, -200)), kRed));
    EXPECT_TRUE(Near(Pixel(shot, At(190, -200)), kBlack)) << "outside the clip rectangle";
}

TEST_F(UiDrawTest, CustomGraphicDrawsAndHitsItsOwnMesh) {
    // A triangle over the lower-right half of a 100 x 100 rectangle, red at every corner.
    auto& rt = Rect("custom", {0, 0}, {100, 100});
    auto g = rt.gameObject().AddComponent<engine::Graphic>();
    engine::Mesh mesh;
    // The corners are in canvas units around the object's centre. The long side is the line y = x,
    // so (30, -30) is inside the triangle and (-30, 30) is not.
    mesh.vertices = {{-50, -50, 0}, {50, 50, 0}, {50, -50, 0}};
    mesh.colors = {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}, Color{1, 0, 0, 1}};
    mesh.uv = {{0, 0}, {1, 1}, {1, 0}};
    mesh.SetTriangles({0, 1, 2});
    // The mesh is a local passed by pointer; it stays alive through the drawing and the hit tests
    // below.
    g->SetMesh(&mesh);
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(30, -30)), kRed));
    EXPECT_TRUE(Near(Pixel(shot, At(-30, 30)), kBlack));
    EXPECT_TRUE(g->Raycast(At(30, -30), camera.get()));
    EXPECT_FALSE(g->Raycast(At(-30, 30), camera.get())) << "inside the rectangle, outside the mesh";
}

}  // namespace
}  // namespace enginetest
