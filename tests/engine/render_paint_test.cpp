// Drawing into render textures: blend codes, immediate-mode geometry under a pixel projection,
// copies, the alpha cutoff, clip rectangles and meshes with vertex colours.
#include "tests/engine/render_fixture.h"

#include "engine/render/mesh.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Color32;
using engine::GL;
using engine::RenderTexture;

class PaintTest : public RenderTest {
protected:
    std::shared_ptr<RenderTexture> rt = std::make_shared<RenderTexture>(64, 32);

    void ClearTo(Color c) {
        RenderTexture::SetActive(rt);
        GL::Clear(true, true, c);
        RenderTexture::SetActive(nullptr);
    }
    // A quad over canvas pixels [x0, x1) x [y0, y1) (y down from the top) with the material.
    void Quad(engine::Material& m, Color c, float x0, float y0, float x1, float y1) {
        GL::PushMatrix();
        GL::LoadPixelMatrix(0, 64, 32, 0);
        RenderTexture::SetActive(rt);
        m.SetPass(0);
        GL::Begin(GL::QUADS);
        GL::Color(c);
        GL::TexCoord2(0.5f, 0.5f);
        GL::Vertex3(x0, y0, 0);
        GL::Vertex3(x1, y0, 0);
        GL::Vertex3(x1, y1, 0);
        GL::Vertex3(x0, y1, 0);
        GL::End();
        RenderTexture::SetActive(nullptr);
        GL::PopMatrix();
    }
    std::shared_ptr<engine::Material> Paint(int src, int dst, float cutoff = 0) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Paint/Paint"));
        m->SetFloat("_BlendSrc", static_cast<float>(src));
        m->SetFloat("_BlendDst", static_cast<float>(dst));
        m->SetColor("_Color", Color::White());
        m->SetFloat("_Cutoff", cutoff);
        m->SetFloat("_Alpha", 1);
        return m;
    }
    Color32 At(int x, int y) { return ReadTarget(rt, 64, 32)->GetPixel32(x, y); }
};

TEST_F(PaintTest, BlendCodesCombinePenAndCanvasAsGlDoes) {
    // Pen: red at half alpha over opaque blue.
    struct Case {
        int src, dst;
        Color32 want;
    };
    const std::vector<Case> cases = {
        {5, 10, {128, 0, 128, 191}},  // src alpha, one minus src alpha
        {1, 10, {255, 0, 128, 255}},  // premultiplied over
        {0, 10, {0, 0, 128, 128}},    // erase: alpha removed
        {5, 1, {128, 0, 255, 255}},   // add
        {1, 0, {255, 0, 0, 128}},     // replace
    };
    for (const Case& c : cases) {
        ClearTo({0, 0, 1, 1});
        Quad(*Paint(c.src, c.dst), {1, 0, 0, 0.5f}, 0, 0, 64, 32);
        EXPECT_TRUE(Near(At(32, 16), c.want)) << "codes " << c.src << ", " << c.dst;
    }
}

TEST_F(PaintTest, PixelProjectionPutsCanvasOriginAtTheTopLeft) {
    ClearTo(Color::Clear());
    Quad(*Paint(1, 0), Color::White(), 10, 4, 20, 8);  // 10 wide, rows 4..7 from the top
    // Texture rows count from the bottom: canvas rows 4..7 are texture rows 24..27.
    EXPECT_TRUE(Near(At(10, 27), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(19, 24), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(9, 26), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(At(20, 26), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(At(15, 23), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(At(15, 28), {0, 0, 0, 0}));
}

TEST_F(PaintTest, TriangleStripsAndTheCutoff) {
    ClearTo({0, 0, 0, 0});
    auto pen = Paint(1, 0, 0.5f);
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, 64, 32, 0);
    RenderTexture::SetActive(rt);
    pen->SetPass(0);
    // A strip of two triangles over the left half, then a faint quad the cutoff throws away.
    GL::Begin(GL::TRIANGLE_STRIP);
    GL::Color({0, 1, 0, 1});
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(0, 32, 0);
    GL::Vertex3(32, 0, 0);
    GL::Vertex3(32, 32, 0);
    GL::End();
    GL::Begin(GL::QUADS);
    GL::Color({1, 0, 0, 0.4f});
    for (auto [x, y] : {std::pair{0, 0}, {64, 0}, {64, 32}, {0, 32}}) GL::Vertex3(float(x), float(y), 0);
    GL::End();
    RenderTexture::SetActive(nullptr);
    GL::PopMatrix();
    EXPECT_TRUE(Near(At(5, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(30, 30), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(40, 16), {0, 0, 0, 0}));
}

TEST_F(PaintTest, BlitAndDrawTextureCopyPicturesUpright) {
    // A picture whose bottom row is red and the rest blue.
    auto pic = std::make_shared<engine::Texture2D>(64, 32);
    std::vector<Color32> px(64 * 32, Color32{0, 0, 255, 255});
    for (int x = 0; x < 64; ++x) px[x] = {255, 0, 0, 255};
    pic->SetPixels32(px);
    pic->SetFilterMode(engine::FilterMode::Point);
    pic->Apply();
    engine::Graphics::Blit(pic, rt);
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(Near(At(3, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(3, 1), {0, 0, 255, 255}));
    // Drawn into the whole canvas under the y-down projection, the copy matches the original.
    auto copy = std::make_shared<RenderTexture>(64, 32);
    RenderTexture::SetActive(copy);
    GL::Clear(true, true, Color::Clear());
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, 64, 32, 0);
    auto replace = Paint(1, 0);
    engine::Graphics::DrawTexture({0, 0, 64, 32}, rt.get(), replace.get());
    GL::PopMatrix();
    auto read = ReadTarget(copy, 64, 32);
    EXPECT_TRUE(Near(read->GetPixel32(3, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(read->GetPixel32(3, 31), {0, 0, 255, 255}));
}

TEST_F(PaintTest, ScribbleCanvasRevealsTheSourceWherePaintHoldsAlpha) {
    // Coverage painted over the left half only.
    ClearTo({1, 1, 1, 0});
    Quad(*Paint(5, 1), {1, 0, 0, 1}, 0, 0, 32, 32);
    auto canvas = std::make_shared<engine::Material>(engine::Shader::Find("Paint/Scribble"));
    canvas->SetTexture("_RenderTex", rt);
    canvas->SetTexture("_SourceTex", Solid(64, 32, {0, 0, 255, 255}));
    canvas->SetFloat("_Cutoff", 0.02f);
    canvas->SetFloat("_BlendSrc", 1);
    canvas->SetFloat("_BlendDst", 0);
    auto shown = std::make_shared<RenderTexture>(64, 32);
    RenderTexture::SetActive(shown);
    GL::Clear(true, true, {0, 1, 0, 1});
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, 64, 32, 0);
    engine::Graphics::DrawTexture({0, 0, 64, 32}, rt.get(), canvas.get());
    GL::PopMatrix();
    auto read = ReadTarget(shown, 64, 32);
    EXPECT_TRUE(Near(read->GetPixel32(10, 16), {0, 0, 255, 255}));  // revealed source
    EXPECT_TRUE(Near(read->GetPixel32(50, 16), {0, 255, 0, 255}));  // below the cutoff: untouched
    // Fading the canvas through "_Alpha" scales what it reveals.
    canvas->SetFloat("_Alpha", 0.5f);
    canvas->SetFloat("_BlendSrc", 5);
    canvas->SetFloat("_BlendDst", 10);
    RenderTexture::SetActive(shown);
    GL::Clear(true, true, {0, 0, 0, 1});
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, 64, 32, 0);
    engine::Graphics::DrawTexture({0, 0, 64, 32}, rt.get(), canvas.get());
    GL::PopMatrix();
    EXPECT_TRUE(Near(ReadTarget(shown, 64, 32)->GetPixel32(10, 16), {0, 0, 128, 191}));
}

TEST_F(RenderTest, ClipMaterialsCutSpritesToWorldRectangles) {
    MakeCamera();
    auto sprite = MakeSprite(Solid(200, 200, {255, 255, 255, 255}), {0, 0, 0});
    auto clip = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Clip"));
    sprite->SetSharedMaterial(clip);
    struct Case {
        const char* property;
        engine::Vec4 rect;
        int insideX, outsideX;
    };
    // The sprite spans world x -1..1 (screen 412..612); each rectangle keeps x 0..1 (screen 512..612).
    for (const Case& c : std::vector<Case>{{"_MaskClip", {0, -1, 1, 1}, 560, 460}, {"_ClipRect2", {1, 1, 0, -1}, 560, 460}}) {
        auto m = std::make_shared<engine::Material>(*clip);
        m->SetVector(c.property, c.rect);
        sprite->SetSharedMaterial(m);
        auto shot = DrawScreen();
        EXPECT_TRUE(Near(shot->GetPixel32(c.insideX, 384), {255, 255, 255, 255})) << c.property;
        EXPECT_TRUE(Near(shot->GetPixel32(c.outsideX, 384), {0, 0, 0, 255})) << c.property;
    }
}

TEST_F(RenderTest, MeshesDrawVertexColoursPerSubMeshMaterial) {
    MakeCamera();
    auto go = engine::GameObject::Create("mesh");
    auto filter = go->AddComponent<engine::MeshFilter>();
    auto renderer = go->AddComponent<engine::MeshRenderer>();
    auto mesh = std::make_shared<engine::Mesh>();
    // Two unit squares side by side: the left one red, the right one green, in two sub-meshes.
    mesh->vertices = {{-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    mesh->colors = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    mesh->uv.assign(8, {0.5f, 0.5f});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0}, 0);
    mesh->SetTriangles({4, 5, 6, 6, 7, 4}, 1);
    filter->sharedMesh = mesh;
    auto tinted = std::make_shared<engine::Material>(*engine::Material::DefaultSprite());
    tinted->SetColor({0.5f, 0.5f, 0.5f, 1});
    renderer->SetSharedMaterials({engine::Material::DefaultSprite(), tinted});
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(shot->GetPixel32(462, 434), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(562, 434), {0, 128, 0, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(562, 334), {0, 0, 0, 255}));

    // Combined into one mesh of two sub-meshes, the picture is the same.
    auto combined = std::make_shared<engine::Mesh>();
    auto left = std::make_shared<engine::Mesh>(*mesh), right = std::make_shared<engine::Mesh>(*mesh);
    combined->CombineMeshes({{left, 0, engine::Mat4::Identity()}, {right, 1, engine::Mat4::Identity()}}, false);
    EXPECT_EQ(combined->subMeshCount(), 2);
    EXPECT_EQ(combined->vertices.size(), 16u);
    EXPECT_EQ(combined->GetTriangles(1).front(), 12);
    EXPECT_EQ(combined->bounds().extents, (engine::Vec3{1, 0.5f, 0}));
    filter->sharedMesh = combined;
    shot = DrawScreen();
    EXPECT_TRUE(Near(shot->GetPixel32(462, 434), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(562, 434), {0, 128, 0, 255}));
}

}  // namespace
}  // namespace enginetest
