/*
 * Draws Bone2D quads, a mesh and armature slots through the engine and reads single pixels back,
 * so geometry, tint and depth order are checked by what reaches the screen. SetUp paints a
 * two-colour atlas and cuts the frames red and blue from it, sharing one material. Each test
 * builds its objects, draws a screen and compares points just inside and just outside an edge.
 * Later changes in a test need UpdateFrame or an engine step before the next shot.
 */
#include "tests/engine/ui_fixture.h"
#include "tests/ui/bone2d_fixture.h"
#include "ui/bone2d_sprite_mesh.h"

namespace {
using namespace engine;
using namespace bone2dtest;
using enginetest::Near;

const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The colour seen, whatever the alpha left in the target.
Color32 Seen(Color32 c) { return {c.r, c.g, c.b, 255}; }

// An atlas 64 x 32: its left half red, its right half blue; frames "red" and "blue" of it.
class Bone2DDrawingTest : public enginetest::UiDrawTest {
protected:
    Bone2DDrawingTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
    }
    void SetUp() override {
        UiDrawTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked again here before any texture is made.
        if (IsSkipped()) return;
        auto atlas = std::make_shared<Texture2D>(64, 32);
        std::vector<Color32> pixels(64 * 32);
        // Every row is the same, so the result does not depend on whether row 0 is the top or the
        // bottom one.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) pixels[static_cast<size_t>(y * 64 + x)] = x < 32 ? kRed : kBlue;
        atlas->SetPixels32(pixels);
        atlas->Apply();
        material = AtlasMaterial(atlas);
        red = Frame("red", {0, 0, 32, 32}, {64, 32}, material);
        blue = Frame("blue", {32, 0, 32, 32}, {64, 32}, material);
    }
    // The pivot is set before CreateQuad, so that the quad is built around `at`: 32 pixels make
    // 0.32 units, 0.16 to each side.
    Ref<Bone2D::SpriteFrame> WorldQuad(const Bone2D::TextureFramePtr& frame, Vec3 at) {
        auto go = GameObject::Create("quad");
        go->transform().SetPosition(at);
        auto quad = go->AddComponent<Bone2D::SpriteFrame>();
        quad->m_pivot = {0.5f, 0.5f};
        quad->CreateQuad();
        quad->SetFrame(frame);
        return quad;
    }
    // The screen pixel of a world point (100 pixels per unit, origin in the middle).
    static Vec2 World(float x, float y) { return {512 + x * 100, 384 + y * 100}; }

    std::shared_ptr<Material> material;
    Bone2D::TextureFramePtr red, blue;
};

TEST_F(Bone2DDrawingTest, AWorldQuadDrawsItsRegionAtItsPlaceInItsTint) {
    auto quad = WorldQuad(blue, {1, 0.5f, 0});
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, World(1, 0.5f)), kBlue)) << "the blue half of the atlas";
    // 0.14 from the centre is inside the half width of 0.16; the next point, at 0.2, is outside
    // it.
    EXPECT_TRUE(Near(Pixel(shot, World(1.14f, 0.64f)), kBlue)) << "0.32 units wide";
    EXPECT_TRUE(Near(Pixel(shot, World(1.2f, 0.5f)), kBlack));
    EXPECT_TRUE(Near(Pixel(shot, World(0.8f, 0.5f)), kBlack));

    quad->SetColor({1, 1, 1, 0.5f});
    quad->UpdateFrame();
    // Blue at alpha 0.5 over black gives 255 * 0.5, about 128; Seen drops the alpha, which is not
    // under test.
    EXPECT_TRUE(Near(Seen(Pixel(DrawScreen(), World(1, 0.5f))), {0, 0, 128, 255}, 3)) << "half see-through";
    quad->SetColor({0, 0, 0.25f, 1});
    quad->SetBrightness(1);
    quad->UpdateFrame();
    // 0.25 tripled is 0.75, and 0.75 * 255 is about 191.
    EXPECT_TRUE(Near(Pixel(DrawScreen(), World(1, 0.5f)), {0, 0, 191, 255}, 3)) << "brightened three times";
}

TEST_F(Bone2DDrawingTest, AWorldMeshDrawsItsTrianglesWithTheFramesPicture) {
    auto go = GameObject::Create("mesh");
    go->transform().SetPosition({-2, -1, 0});
    auto mesh = go->AddComponent<Bone2D::SpriteMesh>();
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->uvs = {{0, 0}, {0, 1}, {1, 0}};
    mesh->colors.assign(3, Color::White());
    mesh->triangles = {0, 1, 2};
    mesh->SetFrame(red);
    mesh->CreateMesh();
    auto shot = DrawScreen();
    // In the mesh's own space this is (0.2, 0.2), inside the triangle as 0.2 + 0.2 < 1; the next
    // point is (0.8, 0.8), past the edge x + y = 1.
    EXPECT_TRUE(Near(Pixel(shot, World(-1.8f, -0.8f)), kRed));
    EXPECT_TRUE(Near(Pixel(shot, World(-1.2f, -0.2f)), kBlack)) << "beyond the diagonal";
    EXPECT_TRUE(Near(Pixel(shot, World(-2.2f, -0.8f)), kBlack));
}

TEST_F(Bone2DDrawingTest, ACanvasQuadDrawsAtItsCanvasPlace) {
    auto& rt = Rect("ui quad", {-200, 100}, {10, 10});
    auto quad = rt.gameObject().AddComponent<Bone2D::UIFrame>();
    quad->SetFrame(red);
    quad->CreateQuad();
    EXPECT_EQ(rt.sizeDelta(), Vec2(32, 32)) << "the rectangle takes the quad's size";
    auto shot = DrawScreen();
    EXPECT_TRUE(Near(Pixel(shot, At(-200, 100)), kRed));
    // 14 pixels from the centre lies inside a 32 pixel quad but outside the 10 x 10 rectangle it
    // began with.
    EXPECT_TRUE(Near(Pixel(shot, At(-186, 114)), kRed));
    EXPECT_TRUE(Near(Pixel(shot, At(-180, 100)), kBlack));

    quad->SetColor({1, 1, 1, 0.5f});
    quad->m_ColorIsDirty = true;
    quad->UpdateFrame();
    EXPECT_TRUE(Near(Seen(Pixel(DrawScreen(), At(-200, 100))), {128, 0, 0, 255}, 3));
}

TEST_F(Bone2DDrawingTest, AnOffsetBringsASlotToTheFront) {
    auto go = GameObject::Create("armature");
    auto armature = go->AddComponent<Bone2D::Armature>();
    std::vector<Ref<Bone2D::Slot>> slots;
    for (int i = 0; i < 2; ++i) {
        auto slotObject = GameObject::Create("slot" + std::to_string(i));
        slotObject->transform().SetParent(&go->transform(), false);
        auto slot = slotObject->AddComponent<Bone2D::Slot>();
        slot->armature = armature;
        slot->zOrder = i;
        armature->slots.push_back(slot);
        slots.push_back(slot);
        auto quad = WorldQuad(i == 0 ? red : blue, {0, 0, 0});
        quad->transform().SetParent(&slotObject->transform(), false);
        // The quads span -0.16 to 0.16 and 0 to 0.32, so x = 0.08 lies in the overlap and shows
        // whichever is in front. Their local z is 0, which leaves the depth to the slots.
        quad->transform().SetLocalPosition({i * 0.16f, 0, 0});
    }
    armature->ResetSlotZOrder();
    E().Step();
    EXPECT_TRUE(Near(Pixel(DrawScreen(), World(0.08f, 0)), kBlue)) << "the later slot in front";
    slots[0]->SetZ(1);
    E().Step();
    EXPECT_TRUE(Near(Pixel(DrawScreen(), World(0.08f, 0)), kRed)) << "moved one place up";
}

}  // namespace
