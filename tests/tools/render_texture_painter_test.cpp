// The paint canvas without drawing: sizes, the quad, the materials each paint type builds, the
// eraser switch, properties, release and the stroke bookkeeping.
#include "tests/tools/paint_fixture.h"

#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/render/mesh.h"
#include "engine/render/sorting_layer.h"

namespace painttest {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Init settles the canvas size, and the render texture and the quad both follow it. The source
// picture's size wins only when there is a picture and useSourceTexSize is on; otherwise the
// canvas keeps its own 512 x 512.
TEST_F(PaintLogicTest, CanvasTakesTheSourceSizeAndShowsAHundredPixelsPerUnit) {
    struct Case {
        std::shared_ptr<engine::Texture2D> source;
        bool useSourceTexSize;
        int w, h;
    };
    const Case cases[] = {
        {nullptr, true, 512, 512},
        {SolidPicture(300, 200, {255, 0, 0, 255}), true, 300, 200},
        {SolidPicture(300, 200, {255, 0, 0, 255}), false, 512, 512},
    };
    // The sorting layers must exist before a canvas can be put on "UI" by name.
    engine::SortingLayer::SetLayers({{"Default", 0}, {"UI", 1}});
    for (const Case& c : cases) {
        // Built by hand rather than with MakeCanvas, which would set a width and height and so
        // hide the default 512 x 512 that two of the cases expect.
        auto go = engine::GameObject::Create("canvas");
        auto p = go->AddComponent<RenderTexturePainter>();
        p->SetPaintShader(engine::Shader::Find("Paint/Paint"));
        p->SetScribbleShader(engine::Shader::Find("Paint/Scribble"));
        p->SetSourceTexture(c.source);
        p->useSourceTexSize = c.useSourceTexSize;
        p->SetSortingLayerName("UI");
        p->SetSortingOrder(4);
        p->Init();
        ASSERT_TRUE(p->isInited());
        EXPECT_EQ(p->canvasWidth(), c.w);
        EXPECT_EQ(p->renderTexture()->width(), c.w);
        EXPECT_EQ(p->renderTexture()->height(), c.h);
        auto mesh = go->GetComponent<engine::MeshFilter>()->sharedMesh;
        ASSERT_TRUE(mesh);
        // Half the quad's size in world units at 100 pixels per unit: a 300 x 200 picture gives a
        // 3 x 2 quad, so hw is 1.5 and hh is 1.
        const float hw = c.w * 0.005f, hh = c.h * 0.005f;
        // The corners run top right, bottom right, bottom left, top left. The uv list follows the
        // same order, so the texture stands upright, and the two triangles share the diagonal from
        // corner 0 to corner 2.
        EXPECT_EQ(mesh->vertices, (std::vector<Vec3>{{hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}, {-hw, hh, 0}}));
        EXPECT_EQ(mesh->uv, (std::vector<Vec2>{{1, 1}, {1, 0}, {0, 0}, {0, 1}}));
        EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
        auto renderer = go->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(renderer->sharedMaterial(), p->canvasMat());
        EXPECT_EQ(renderer->sortingLayerName(), "UI");
        EXPECT_EQ(renderer->sortingOrder(), 4);
    }
}

// Init picks shaders, blend factors and cutoffs from the paint type, and the eraser flag then
// replaces the pen's blend pair with 0 and 10. The types are plain integers here so that a value
// such as 7, which gets a pen only when erasing, can go through the same table.
TEST_F(PaintLogicTest, EachPaintTypeBuildsItsCanvasAndPenMaterials) {
    struct Case {
        int type;
        bool eraser;
        const char* canvasShader;
        int canvasSrc, canvasDst;
        float canvasCutoff;
        const char* targetSlot;  // where the render texture is bound
        Color canvasTint;
        // Whether Init builds a pen material at all; when false, the four pen values after it are
        // placeholders that are not compared.
        bool pen;
        int penSrc, penDst;
        float penAlpha, penCutoff;
        // What canvasColor() returns after Init, which may differ from the tint in the material.
        // Type 0 ends with alpha 0 while its _Color keeps 0.7; types 1 and 2 turn white in both;
        // an eraser of type 100 or 7 ends with alpha 1.
        Color canvasColorAfter;
    };
    const Color set{0.2f, 0.4f, 0.6f, 0.7f};  // the canvas colour before Init
    const Color white = Color::White();
    const Case cases[] = {
        {0, false, "Paint/Scribble", 5, 10, 0.02f, "_RenderTex", set, true, 5, 1, 1, 0.01f, {0.2f, 0.4f, 0.6f, 0}},
        {1, false, "Paint/Paint", 1, 10, 0, "_MainTex", white, true, 1, 10, 0.5f, 1, white},
        {2, false, "Paint/Paint", 1, 10, 0, "_MainTex", white, true, 1, 10, 0.5f, 1, white},
        {100, false, "Paint/Paint", 5, 10, 0.02f, "_MainTex", set, true, 5, 10, 1, 0.01f, set},
        {7, false, "Paint/Paint", 5, 10, 0.02f, "_MainTex", set, false, 0, 0, 0, 0, set},
        {100, true, "Paint/Paint", 5, 10, 0.02f, "_MainTex", set, true, 0, 10, 1, 0.01f, {0.2f, 0.4f, 0.6f, 1}},
        {1, true, "Paint/Paint", 1, 10, 0, "_MainTex", white, true, 0, 10, 1, 0.01f, white},
        {7, true, "Paint/Paint", 5, 10, 0.02f, "_MainTex", set, true, 0, 10, 1, 0.01f, {0.2f, 0.4f, 0.6f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.eraser ? " eraser" : ""));
        auto p = MakeCanvas(static_cast<PaintType>(c.type));
        p->SetCanvasColor(set);
        // The alpha of 0.5 reappears as _Alpha in the pens of types 1 and 2 when they are not
        // erasing; the other pens expect 1. The _Color of each pen keeps the full colour, alpha
        // included.
        p->SetPenColor({1, 0, 0, 0.5f});
        p->SetIsErase(c.eraser);
        p->Init();
        const engine::Material& canvas = *p->canvasMat();
        EXPECT_EQ(canvas.shader()->name(), c.canvasShader);
        EXPECT_EQ(canvas.GetFloat("_BlendSrc"), c.canvasSrc);
        EXPECT_EQ(canvas.GetFloat("_BlendDst"), c.canvasDst);
        EXPECT_EQ(canvas.GetFloat("_Alpha"), 1);
        EXPECT_FLOAT_EQ(canvas.GetFloat("_Cutoff"), c.canvasCutoff);
        EXPECT_EQ(canvas.GetColor("_Color"), c.canvasTint);
        // Type 0 binds the render texture to _RenderTex, the other types to _MainTex, so code that
        // swaps the render texture has to know which slot applies.
        EXPECT_EQ(canvas.GetTexture(c.targetSlot), p->renderTexture());
        EXPECT_EQ(p->canvasColor(), c.canvasColorAfter);
        // An assertion rather than an expectation, because a missing pen would be dereferenced
        // just below.
        ASSERT_EQ(static_cast<bool>(p->penMat()), c.pen);
        if (!c.pen) continue;
        const engine::Material& pen = *p->penMat();
        EXPECT_EQ(pen.shader()->name(), "Paint/Paint");
        EXPECT_EQ(pen.GetFloat("_BlendSrc"), c.penSrc);
        EXPECT_EQ(pen.GetFloat("_BlendDst"), c.penDst);
        EXPECT_FLOAT_EQ(pen.GetFloat("_Alpha"), c.penAlpha);
        EXPECT_FLOAT_EQ(pen.GetFloat("_Cutoff"), c.penCutoff);
        EXPECT_EQ(pen.GetColor("_Color"), (Color{1, 0, 0, 0.5f}));
    }
}

// Toggling the eraser after Init rewrites the blend factors and cutoff of the existing pen
// material, so references to that material stay valid.
TEST_F(PaintLogicTest, EraserSwitchChangesThePenInPlace) {
    struct Case {
        PaintType type;
        int offSrc, offDst;
        float offCutoff;
    };
    // Switching the eraser off does not restore what Init built. A DrawLine pen starts with source
    // factor 1 and comes back with 5; a None pen starts with 5, 10 and cutoff 0.01 and comes back
    // with 5, 5 and cutoff 0.
    const Case cases[] = {
        {PaintType::DrawLine, 5, 10, 1},
        {PaintType::DrawColorfulLine, 5, 10, 1},
        {PaintType::None, 5, 5, 0},
        {PaintType::Scribble, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto p = MakeCanvas(c.type);
        p->Init();
        auto pen = p->penMat();
        // The switch leaves the canvas colour alone in both directions, unlike an Init with the
        // eraser already on, which raises the alpha of a None canvas to 1.
        const Color colourBefore = p->canvasColor();
        p->SetIsErase(true);
        EXPECT_EQ(p->penMat(), pen);
        EXPECT_EQ(pen->GetFloat("_BlendSrc"), 0);
        EXPECT_EQ(pen->GetFloat("_BlendDst"), 10);
        EXPECT_EQ(pen->GetFloat("_Cutoff"), 0);
        p->SetIsErase(true);  // unchanged: nothing happens
        // The 0.5 is a marker: if the repeated call below did apply the eraser settings again, the
        // cutoff would go back to 0.
        pen->SetFloat("_Cutoff", 0.5f);
        p->SetIsErase(true);
        EXPECT_EQ(pen->GetFloat("_Cutoff"), 0.5f);
        p->SetIsErase(false);
        EXPECT_EQ(pen->GetFloat("_BlendSrc"), c.offSrc);
        EXPECT_EQ(pen->GetFloat("_BlendDst"), c.offDst);
        EXPECT_EQ(pen->GetFloat("_Cutoff"), c.offCutoff);
        EXPECT_EQ(p->canvasColor(), colourBefore);
    }
    // Before Init the switch is only stored, and Init builds the eraser pen.
    auto later = MakeCanvas(PaintType::None);
    later->SetIsErase(true);
    EXPECT_FALSE(later->penMat());
    later->Init();
    EXPECT_EQ(later->penMat()->GetFloat("_BlendSrc"), 0);
}

// Once the canvas is built, setters write through to the material, renderer and render texture
// without another Init.
TEST_F(PaintLogicTest, PropertiesReachTheBuiltCanvasAtOnce) {
    auto p = MakeCanvas(PaintType::Scribble, 128, 64);
    p->Init();
    auto source = SolidPicture(4, 4, {0, 0, 255, 255});
    auto mask = SolidPicture(4, 4, {255, 255, 255, 128});
    p->SetSourceTexture(source);
    p->SetMaskTexture(mask);
    EXPECT_EQ(p->canvasMat()->GetTexture("_SourceTex"), source);
    EXPECT_EQ(p->canvasMat()->GetTexture("_MaskTex"), mask);
    p->SetCanvasColor({0.5f, 0.5f, 0.5f, 0.25f});
    EXPECT_EQ(p->canvasMat()->GetColor("_Color"), (Color{0.5f, 0.5f, 0.5f, 0.25f}));
    // Alpha has its own material value, so afterwards canvasColor().a is 0.4 while the alpha of
    // _Color is still the 0.25 set above.
    p->SetCanvasAlpha(0.4f);
    EXPECT_FLOAT_EQ(p->canvasMat()->GetFloat("_Alpha"), 0.4f);
    EXPECT_FLOAT_EQ(p->canvasColor().a, 0.4f);
    EXPECT_FLOAT_EQ(p->canvasMat()->GetColor("_Color").a, 0.25f);  // the tint is left alone
    p->SetSortingOrder(9);
    EXPECT_EQ(p->GetComponent<engine::MeshRenderer>()->sortingOrder(), 9);

    p->SetCanvasWidth(1);  // ignored
    EXPECT_EQ(p->canvasWidth(), 128);
    // An accepted size changes the render texture at once, whereas a width of 1 or a height of 0
    // leaves the previous size in force.
    p->SetCanvasWidth(200);
    EXPECT_EQ(p->renderTexture()->width(), 200);
    p->SetCanvasHeight(0);
    EXPECT_EQ(p->renderTexture()->height(), 64);
}

TEST_F(PaintLogicTest, InitOnceDisposeAndInitAgain) {
    auto p = MakeCanvas(PaintType::None, 64, 32);
    p->Init();
    // These references outlive Dispose, so the test can see that the texture was released and the
    // material destroyed, not merely dropped by the canvas.
    auto rt = p->renderTexture();
    auto canvasMat = p->canvasMat();
    p->Init();  // a second call does nothing
    EXPECT_EQ(p->renderTexture(), rt);
    EXPECT_EQ(p->canvasMat(), canvasMat);

    p->Dispose();
    EXPECT_FALSE(p->isInited());
    EXPECT_FALSE(p->renderTexture());
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(canvasMat->IsDestroyed());
    // Both components must be gone as soon as Dispose returns, with no frame in between, or the
    // Init below could pick up the old ones.
    EXPECT_FALSE(p->GetComponent<engine::MeshFilter>());
    EXPECT_FALSE(p->GetComponent<engine::MeshRenderer>());
    p->ResetCanvas();  // nothing without a render texture
    p->FillCanvas();

    p->SetCanvasWidth(96);
    p->Init();
    EXPECT_TRUE(p->isInited());
    EXPECT_EQ(p->renderTexture()->width(), 96);
    EXPECT_NE(p->renderTexture(), rt);
    EXPECT_TRUE(p->GetComponent<engine::MeshRenderer>());
    // A frame passes so that any removal left over from Dispose would take effect now; the new
    // renderer must survive it, and exactly one mesh filter may remain.
    E().Step();
    EXPECT_TRUE(p->GetComponent<engine::MeshRenderer>());
    EXPECT_EQ(p->GetComponents<engine::MeshFilter>().size(), 1u);
}

// A failed Init leaves nothing half built, which is why the same canvas can be initialised
// normally once the shader is supplied.
TEST_F(PaintLogicTest, InitWithoutItsShaderLogsAndStaysBlank) {
    auto p = MakeCanvas(PaintType::Scribble);
    p->SetScribbleShader(nullptr);
    p->Init();
    EXPECT_FALSE(p->isInited());
    EXPECT_FALSE(p->renderTexture());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no scribble shader"));
    p->Drawing(ScreenAt(*p, 10, 10));  // an uninitialised canvas draws nothing, and does not fail
    p->SetScribbleShader(engine::Shader::Find("Paint/Scribble"));
    p->Init();
    EXPECT_TRUE(p->isInited());
}

TEST_F(PaintLogicTest, AutoInitOnStartAndAutoDisposeOnDestruction) {
    auto p = MakeCanvas(PaintType::DrawLine);
    p->isAutoInit = true;
    // The first frame starts the component, and with isAutoInit set that replaces the explicit
    // Init call.
    E().Step();
    ASSERT_TRUE(p->isInited());
    // Held past the canvas's destruction, so a false IsCreated() below means the texture was
    // really released.
    auto rt = p->renderTexture();
    engine::Destroy(p->gameObject());
    E().Step();
    EXPECT_FALSE(rt->IsCreated());
}

// SetPenColor only stores the colour. A DrawLine pen copies it into its material on the next
// Drawing call, while None and Scribble pens keep the colour they were built with.
TEST_F(PaintLogicTest, PenColourReachesALinePenAtTheNextSegmentOnly) {
    for (PaintType type : {PaintType::DrawLine, PaintType::None, PaintType::Scribble}) {
        auto p = MakeCanvas(type);
        p->Init();
        p->SetPenColor({0, 1, 0, 1});
        EXPECT_EQ(p->penMat()->GetColor("_Color"), (Color{1, 0, 0, 1})) << "stored only";
        // A single point is enough to carry the colour over, even though it paints no pixels by
        // itself.
        p->Drawing(ScreenAt(*p, 10, 10));
        const Color want = type == PaintType::DrawLine ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
        EXPECT_EQ(p->penMat()->GetColor("_Color"), want) << static_cast<int>(type);
    }
}

// The pen colour moves with time from one entry of paintColorful to the next and wraps from the
// last to the first. Each frame therefore steps the clock before drawing one point.
TEST_F(PaintLogicTest, ColourfulPenDriftsTowardTheNextColourOfItsCycle) {
    auto p = MakeCanvas(PaintType::DrawColorfulLine);
    p->paintColorful = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    p->Init();
    std::vector<Color> seen;  // pen colour after each frame's segment
    for (int frame = 0; frame < 200; ++frame) {
        E().Step();
        p->Drawing(ScreenAt(*p, 10.0f + static_cast<float>(frame % 50), 10));
        seen.push_back(p->penColor());
    }
    // Compares a channel with the frame before, so the frame must be at least 1. The comparison is
    // strict: a channel resting at 0 does not count as rising.
    auto rising = [&](int frame, float Color::*channel) { return seen[frame].*channel > seen[frame - 1].*channel; };
    EXPECT_TRUE(rising(1, &Color::g));   // first toward green (the second colour)
    EXPECT_TRUE(rising(55, &Color::g));
    // Blue is 0 in both red and green, so it must stay still during the first leg; red is checked
    // the same way on the leg from green to blue.
    EXPECT_FALSE(rising(55, &Color::b));
    EXPECT_TRUE(rising(70, &Color::b));  // after about one second toward blue
    EXPECT_FALSE(rising(70, &Color::r));
    EXPECT_TRUE(rising(130, &Color::r));  // then back to red
    EXPECT_EQ(p->penMat()->GetColor("_Color"), seen.back());
}

TEST_F(PaintLogicTest, HitPointFractionsAndStrictOverlap) {
    // 200 x 100 pixels make 2 x 1 units, doubled by the scale to 4 x 2 and centred on (1, 1).
    auto p = MakeCanvas(PaintType::None, 200, 100);
    p->transform().SetPosition({1, 1, 0});
    p->transform().SetLocalScale({2, 2, 1});
    // The quad spans world x -1..3 and y 0..2.
    EXPECT_EQ(p->SpriteHitPoint2UV({-1, 0, 0}), (Vec2{0, 0}));
    EXPECT_EQ(p->SpriteHitPoint2UV({3, 2, 0}), (Vec2{1, 1}));
    // The fraction counts from the bottom left corner: (2 + 1) / 4 and 1.5 / 2 both give 0.75.
    EXPECT_EQ(p->SpriteHitPoint2UV({2, 1.5f, 0}), (Vec2{0.75f, 0.75f}));
    // Rectangles are x, y, width, height. The first pair shares the strip from 9 to 10 on both
    // axes; the second only touches at x = 10, which does not count as overlap.
    EXPECT_TRUE(RenderTexturePainter::Intersect({0, 0, 10, 10}, {9, 9, 5, 5}));
    EXPECT_FALSE(RenderTexturePainter::Intersect({0, 0, 10, 10}, {10, 0, 5, 5}));
}

// Serialized fields arrive by name, including the paint type, the shaders and a hex colour without
// alpha, which loads as opaque.
TEST_F(PaintLogicTest, DesignerFieldsLoadFromATemplate) {
    WriteFile("Resources/Tools/Canvas.template.json", R"({ "root": { "name": "Board", "components": [
        { "type": "RenderTexturePainter", "paintType": "DrawLine", "m_canvasWidth": 64, "m_canvasHeight": 48,
          "m_paintShader": "Paint/Paint", "m_scribbleShader": "Paint/Scribble", "m_penColor": "#00ff00",
          "useVectorGraphic": false, "drawLerpDamp": 0.5, "m_SortingOrder": 3, "isAutoInit": true,
          "paintColorful": [[1, 0, 0, 1], [0, 0, 1, 1]] } ] } })");
    // The file was written after the fixture started, so the resources are scanned again before
    // the template is looked up.
    engine::Resources::Of(E()).Rescan();
    auto go = engine::InstantiateTemplate("Tools/Canvas");
    ASSERT_TRUE(go);
    E().Step();
    auto p = go->GetComponent<RenderTexturePainter>();
    EXPECT_EQ(p->paintType, PaintType::DrawLine);
    EXPECT_TRUE(p->isInited());
    EXPECT_EQ(p->renderTexture()->width(), 64);
    EXPECT_EQ(p->penColor(), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(p->useVectorGraphic);
    EXPECT_EQ(p->sortingOrder(), 3);
    EXPECT_EQ(p->paintColorful.size(), 2u);
    // Checked before the faulty template below, which logs an error on purpose.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();

    // An unknown paint type name is reported in the log with the name quoted, so a misspelt
    // template can be traced.
    WriteFile("Resources/Tools/Bad.template.json", R"({ "root": { "components": [
        { "type": "RenderTexturePainter", "paintType": "Glitter" } ] } })");
    engine::Resources::Of(E()).Rescan();
    engine::InstantiateTemplate("Tools/Bad");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown paint type 'Glitter'"));
}

}  // namespace
}  // namespace painttest
