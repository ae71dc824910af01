/*
 * Tests compare the geometry, texture coordinates and colours that displays build from a texture
 * frame, for quads and free meshes, in the scene and on a canvas. Helpers create a display, give
 * it a frame and build its mesh; the tests then read the mesh arrays back against values worked
 * out by hand. Scene displays work in units of 100 pixels and canvas ones in pixels, so the same
 * frame gives different numbers. Later tests merge the displays of an armature into one mesh and
 * load frame sets from data files, including the text form that refers to a single frame.
 */
#include "engine/data/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "tests/ui/bone2d_fixture.h"
#include "ui/bone2d_armature_mesh.h"
#include "ui/bone2d_sprite_mesh.h"

namespace {
using namespace engine;
using namespace bone2dtest;
using Bone2D::SpriteFrame;
using Bone2D::UIFrame;

class DisplaysTest : public Bone2DTest {
protected:
    Ref<SpriteFrame> Quad(const Bone2D::TextureFramePtr& frame, Vec2 pivot = {0.5f, 0.5f}) {
        E();
        auto quad = GameObject::Create("quad")->AddComponent<SpriteFrame>();
        // The pivot is part of the corner positions, so it is set before the quad is built. The
        // frame comes after CreateQuad here and before it in UiQuad, and both orders must end with
        // finished geometry.
        quad->m_pivot = pivot;
        quad->CreateQuad();
        quad->SetFrame(frame);
        return quad;
    }
    Ref<UIFrame> UiQuad(const Bone2D::TextureFramePtr& frame) {
        E();
        auto quad = GameObject::CreateUI("ui quad")->AddComponent<UIFrame>();
        quad->SetFrame(frame);
        quad->CreateQuad();
        return quad;
    }
    static void ExpectPoints(const std::vector<Vec3>& got, std::vector<Vec2> want) {
        // A failed size check leaves just this helper, which keeps the loop below from reading
        // past the shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << "corner " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << "corner " << i;
        }
    }
    static void ExpectUVs(const std::vector<Vec2>& got, std::vector<Vec2> want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << "corner " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << "corner " << i;
        }
    }
};

TEST_F(DisplaysTest, QuadCornersAndTextureCoordinatesFollowTheFrame) {
    auto wide = Frame("wide", {0, 0, 100, 50}, {256, 256});
    // Corners run lower left, upper left, upper right, lower right. At 100 pixels per unit a 100 x
    // 50 frame is 1 x 0.5, so a centred pivot puts the corners at 0.5 and 0.25 from the middle.
    ExpectPoints(Quad(wide)->m_mesh->vertices, {{-0.5f, -0.25f}, {-0.5f, 0.25f}, {0.5f, 0.25f}, {0.5f, -0.25f}});
    ExpectPoints(UiQuad(wide)->m_mesh->vertices, {{-50, -25}, {-50, 25}, {50, 25}, {50, -25}});
    ExpectPoints(Quad(wide, {0, 0})->m_mesh->vertices, {{0, 0}, {0, 0.5f}, {1, 0.5f}, {1, 0}});

    // The frame's y counts from the top of the atlas, while texture coordinates count from the
    // bottom. On a 128 pixel atlas the 32 pixel high region runs from (128 - 32) / 128 = 0.75 up
    // to 1.
    ExpectUVs(Quad(Frame("corner", {0, 0, 64, 32}))->m_mesh->uv, {{0, 0.75f}, {0, 1}, {0.5f, 1}, {0.5f, 0.75f}});
    auto turned = Quad(Frame("turned", {0, 0, 64, 32}, {128, 128}, nullptr, std::nullopt, true));
    // The same region is used, but the coordinates move on by one corner so that the turned
    // picture stands upright on the quad.
    ExpectUVs(turned->m_mesh->uv, {{0.5f, 0.75f}, {0, 0.75f}, {0, 1}, {0.5f, 1}});
    // A turned region holds a picture 32 wide and 64 high.
    ExpectPoints(turned->m_mesh->vertices, {{-0.16f, -0.32f}, {-0.16f, 0.32f}, {0.16f, 0.32f}, {0.16f, -0.32f}});

    // The offset is the distance between the centre of the trimmed picture and that of its full
    // frame. Here the centres agree: -10 + 100 / 2 = 40 = 80 / 2, and -5 + 60 / 2 = 25 = 50 / 2.
    // With a frame origin of 0 they are 40 - 50 = -10 and 30 - 25 = 5 apart.
    auto trimmed = Frame("trimmed", {0, 0, 80, 50}, {128, 128}, nullptr, Rect{-10, -5, 100, 60});
    EXPECT_EQ(trimmed->frameOffset(), Vec3(0, 0, 0));
    auto shifted = Frame("shifted", {0, 0, 80, 50}, {128, 128}, nullptr, Rect{0, 0, 100, 60});
    EXPECT_EQ(shifted->frameOffset(), Vec3(-10, 5, 0));

    auto quad = Quad(wide);
    // The offset is subtracted in hundredths: 1 and 2 lower the coordinates by 0.01 and 0.02, from
    // 0 and (256 - 50) / 256.
    quad->SetUvOffset({1, 2});
    EXPECT_NEAR(quad->m_mesh->uv[0].x, -0.01f, 1e-6);
    EXPECT_NEAR(quad->m_mesh->uv[0].y, (256 - 50) / 256.0f - 0.02f, 1e-6);
    auto tiny = Quad(Frame("tiny", {0, 0, 10, 10}, {1, 1}));
    EXPECT_EQ(tiny->m_mesh->uv[1], Vec2(0, 0)) << "no coordinates from an atlas of one pixel";
}

TEST_F(DisplaysTest, VertexColoursBrightenUpToThreeAndClampOnlyIn8Bits) {
    // Brightness is held to 0 through 1 and scales the tint by 1 + 2 * brightness, alpha included:
    // 0.5 gives 2, 3 counts as 1 and gives 3, -1 counts as 0 and gives 1. Premultiplying then
    // takes the colour channels times alpha, so green 0.5 at alpha 0.5 becomes 0.25.
    struct Case {
        Color tint;
        float brightness;
        bool premultiplied;
        Color want;
    } cases[] = {
        {{1, 1, 1, 1}, 0.5f, false, {2, 2, 2, 2}},
        {{1, 1, 1, 1}, 3, false, {3, 3, 3, 3}},
        {{1, 1, 1, 1}, -1, false, {1, 1, 1, 1}},
        {{1, 0.5f, 0, 0.5f}, 0, true, {0.5f, 0.25f, 0, 0.5f}},
    };
    for (const Case& c : cases) EXPECT_EQ(Bone2D::DisplayVertexColor(c.tint, c.brightness, c.premultiplied), c.want);

    // The canvas quad and mesh keep 8-bit colours: full brightness is full white, not a wrapped 253.
    auto ui = UiQuad(Frame("f", {0, 0, 10, 10}));
    // Tripling 255 gives 765, which would wrap to 253 in 8 bits. Green at a half becomes 1.5, also
    // above the limit, so it ends at 255 like the others.
    ui->SetColor({1, 0.5f, 1, 1});
    ui->m_ColorIsDirty = true;
    ui->SetBrightness(1);
    EXPECT_EQ(ui->m_Colors[0], (Color32{255, 255, 255, 255}));
    auto uiMesh = GameObject::CreateUI("mesh")->AddComponent<Bone2D::UIMesh>();
    uiMesh->vertices = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    uiMesh->uvs = {{0, 0}, {0, 1}, {1, 1}};
    uiMesh->triangles = {0, 1, 2};
    uiMesh->colors.assign(3, Color32{255, 255, 255, 255});
    uiMesh->SetFrame(Frame("f", {0, 0, 10, 10}));
    uiMesh->CreateMesh();
    uiMesh->SetBrightness(1);
    EXPECT_EQ(uiMesh->colors[2], (Color32{255, 255, 255, 255}));

    // The scene quad stores a tint and writes it only when asked.
    auto quad = Quad(Frame("f", {0, 0, 10, 10}));
    // The tint waits behind a dirty flag: the mesh stays white until UpdateFrame writes the colour
    // and clears the flag.
    quad->SetColor({0, 1, 0, 1});
    EXPECT_EQ(quad->m_mesh->colors[0], Color::White());
    quad->UpdateFrame();
    EXPECT_EQ(quad->m_mesh->colors[0], (Color{0, 1, 0, 1}));
    EXPECT_FALSE(quad->m_ColorIsDirty);
}

TEST_F(DisplaysTest, ALoadedQuadBuildsOnEnableAndAMissingFrameNameKeepsItsGeometry) {
    E();
    auto set = std::make_shared<Bone2D::TextureFrames>();
    set->frames = {Frame("wing", {0, 0, 40, 20}), Frame("body", {0, 0, 100, 100})};
    auto go = GameObject::Create("loaded");
    // The fields are filled while the object is inactive, the way loaded data arrives. Activation
    // then has to find the frame by name and build the mesh, because m_createdMesh says there was
    // one.
    go->SetActive(false);
    auto quad = go->AddComponent<SpriteFrame>();
    quad->textureFrames = set;
    quad->m_FrameName = "wing";
    quad->m_pivot = {0.5f, 0.5f};
    quad->m_createdMesh = true;
    go->SetActive(true);
    ASSERT_TRUE(quad->m_mesh);
    EXPECT_EQ(quad->frame(), set->frames[0]);
    EXPECT_EQ(quad->material(), set->frames[0]->material);
    // Vertex 2 is the upper right corner: half of 40 pixels at 100 per unit is 0.2. The frame
    // "body", 100 wide, moves it to 0.5.
    EXPECT_NEAR(quad->m_mesh->vertices[2].x, 0.2f, 1e-6);

    quad->SetFrameName("tail");
    EXPECT_FALSE(quad->frame());
    EXPECT_NEAR(quad->m_mesh->vertices[2].x, 0.2f, 1e-6) << "geometry left as it was";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no frame 'tail'"));
    quad->SetFrameName("body");
    EXPECT_NEAR(quad->m_mesh->vertices[2].x, 0.5f, 1e-6);
}

class MeshTest : public DisplaysTest {
protected:
    // A square of four vertices, 1 unit wide, with its outline.
    Ref<Bone2D::SpriteMesh> Square() {
        E();
        auto mesh = GameObject::Create("mesh")->AddComponent<Bone2D::SpriteMesh>();
        mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->colors.assign(4, Color::White());
        mesh->triangles = {0, 1, 2, 2, 3, 0};
        // The outline is a list of vertex indices. CreateMesh turns it into the points of a
        // polygon collider, in this order.
        mesh->edges = {0, 1, 2, 3};
        mesh->SetFrame(Frame("f", {0, 0, 64, 32}, {128, 128}, nullptr, std::nullopt, true));
        mesh->CreateMesh();
        return mesh;
    }
};

TEST_F(MeshTest, MeshCoordinatesLieInsideTheFramesRegionAndTheOutlineFeedsACollider) {
    auto mesh = Square();
    ASSERT_TRUE(mesh->mesh());
    // (0.25, 1) in a turned frame is (0, 0.25) of the region.
    EXPECT_EQ(Bone2D::FrameUV(*mesh->frame(), {0.25f, 1}), Vec2(0, (128 - 32 + 32 * 0.25f) / 128));
    // In a turned frame the point (x, y) becomes (1 - y, x) of the region. Corner (0, 0) is thus
    // (1, 0) there, which is 64 / 128 = 0.5 across and 96 / 128 = 0.75 up.
    ExpectUVs(mesh->mesh()->uv, {{0.5f, 0.75f}, {0, 0.75f}, {0, 1}, {0.5f, 1}});
    auto collider = mesh->GetComponent<PolygonCollider2D>();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->points(), (std::vector<Vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));

    // Vertices without coordinates and triangles are not enough: no mesh is made and a warning is
    // logged.
    auto bare = GameObject::Create("bare")->AddComponent<Bone2D::SpriteMesh>();
    bare->vertices = {{0, 0, 0}};
    bare->CreateMesh();
    EXPECT_FALSE(bare->mesh());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not built"));
}

TEST_F(MeshTest, ControlTransformsAndBonesMoveTheVertices) {
    auto mesh = Square();
    auto control = GameObject::Create("control");
    control->transform().SetParent(&mesh->transform(), false);
    control->transform().SetLocalPosition({2, 3, 0});
    // Controls match vertices by index, so a list of one moves vertex 0 and leaves the others
    // alone.
    mesh->vertControlTrans = {&control->transform()};
    mesh->UpdateMesh();
    EXPECT_EQ(mesh->mesh()->vertices[0], Vec3(2, 3, 0));
    EXPECT_EQ(mesh->vertices[0], Vec3(2, 3, 0)) << "the control moves the authored vertex";
    // A control writes into the mesh's own vertex list, so the list is cleared before the vertex
    // is put back by hand; otherwise the next update would move it again.
    mesh->vertControlTrans.clear();
    mesh->vertices[0] = {0, 0, 0};

    // Vertex 2 pulled half by a bone moved 2 to the right, half by one left in place.
    auto moved = GameObject::Create("moved");
    auto still = GameObject::Create("still");
    moved->transform().SetPosition({2, 0, 0});
    mesh->bones = {&moved->transform(), &still->transform()};
    // A bind pose is the inverse of the bone's place at binding, so -2 undoes the first bone's
    // start at x = 2.
    mesh->bindposes = {Mat4::Translate({-2, 0, 0}), Mat4::Identity()};
    // Five bone indices come first, then their five weights. This entry gives a vertex wholly to
    // bone 1, which stays still; vertex 2 is shared half and half with bone 0.
    mesh->weights.assign(4, Bone2D::BoneWeightClass{1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    mesh->weights[2] = {0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0};
    mesh->UpdateMesh();
    EXPECT_EQ(mesh->mesh()->vertices[2], Vec3(1, 1, 0)) << "the bind pose cancels the bone's rest";
    // The bone is now 2 away from its rest, and half the weight carries half of that: vertex 2
    // goes from x = 1 to 2.
    moved->transform().SetPosition({4, 0, 0});
    mesh->UpdateMesh();
    EXPECT_EQ(mesh->mesh()->vertices[2], Vec3(2, 1, 0));
    EXPECT_EQ(mesh->mesh()->vertices[0], Vec3(0, 0, 0)) << "vertex 0 belongs to the bone left in place";
    EXPECT_EQ(mesh->GetComponent<PolygonCollider2D>()->points()[2], Vec2(2, 1)) << "the outline is skinned too";

    // On the canvas, control transforms in scene units move vertices in canvas units.
    auto ui = GameObject::CreateUI("ui mesh")->AddComponent<Bone2D::UIMesh>();
    ui->vertices = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    ui->uvs = {{0, 0}, {0, 1}, {1, 1}};
    ui->triangles = {0, 1, 2};
    ui->colors.assign(3, Color32{255, 255, 255, 255});
    ui->CreateMesh();
    auto uiControl = GameObject::Create("ui control");
    // Scene units are turned into canvas units at 100 to one, so 0.5 and 0.25 become 50 and 25.
    uiControl->transform().SetLocalPosition({0.5f, 0.25f, 0});
    ui->vertControlTrans = {&uiControl->transform()};
    ui->UpdateMesh();
    EXPECT_EQ(ui->mesh()->vertices[0], Vec3(50, 25, 0));
}

TEST_F(MeshTest, TheMergerDrawsRunsOfOneMaterialAsOneSubMesh) {
    auto a = AtlasMaterial(nullptr, "A");
    auto bm = AtlasMaterial(nullptr, "B");
    // Slots are drawn back to front, so just neighbours with the same material can share a
    // sub-mesh. In the second case joining the two outer slots would draw one of them on the wrong
    // side of the middle one.
    struct Case {
        std::vector<std::shared_ptr<Material>> materials;  // of the slots, back to front
        std::vector<std::shared_ptr<Material>> want;
        std::vector<size_t> trianglesPerSubMesh;
    } cases[] = {
        {{a, a, bm}, {a, bm}, {12, 6}},
        {{a, bm, a}, {a, bm, a}, {6, 6, 6}},
    };
    for (const Case& c : cases) {
        auto b = MakeArmature(3);
        for (size_t i = 0; i < 3; ++i)
            b.displays[i][0]->GetComponent<MeshRenderer>()->SetSharedMaterial(c.materials[i]);
        b.armature->gameObject().AddComponent<Bone2D::ArmatureMesh>();
        // The merger does its work during the step. A quad adds 4 vertices and 6 triangle indices,
        // so three make 12 vertices, and two neighbours with one material make a sub-mesh of 12
        // indices.
        E().Step();
        auto& merged = *b.armature->GetComponent<MeshFilter>()->sharedMesh;
        ASSERT_EQ(merged.subMeshCount(), static_cast<int>(c.want.size()));
        EXPECT_EQ(b.armature->GetComponent<MeshRenderer>()->sharedMaterials(), c.want);
        for (int s = 0; s < merged.subMeshCount(); ++s)
            EXPECT_EQ(merged.GetTriangles(s).size(), c.trianglesPerSubMesh[s]);
        EXPECT_EQ(merged.vertices.size(), 12u);
        EXPECT_FALSE(b.displays[0][0]->GetComponent<MeshRenderer>()->enabled())
            << "the displays draw through the merger";
    }
    auto canvas = MakeArmature(1, 1, {}, true);
    // The merger is for scene armatures. Put on a canvas one, it removes itself within the step,
    // after which this reference tests false.
    auto merger = canvas.armature->gameObject().AddComponent<Bone2D::ArmatureMesh>();
    E().Step();
    EXPECT_FALSE(merger);
    EXPECT_TRUE(canvas.armature) << "a canvas armature keeps itself and loses only the merger";
}

// ---- frame sets in data ----

TEST_F(DisplaysTest, AFrameSetReadsASpriteSheetAndListedFramesAndDataNamesFramesInIt) {
    // The picture is a real 64 x 32 file because the frames take their atlas size from it.
    auto atlas = std::make_shared<Texture2D>(64, 32);
    WriteFile("Resources/Owl/atlas.png", atlas->EncodeToPNG());
    WriteFile("Resources/Owl/atlas.sprites.json",
              R"({"sprites": [{"name": "eye", "rect": [0, 0, 16, 8]}, {"name": "beak", "rect": [16, 24, 8, 8]}]})");
    WriteFile("Resources/Owl/material.mat.json",
              R"({"shader": "Sprites/Default", "textures": {"_MainTex": "Owl/atlas"}})");
    // The set joins both sources: two frames cut from the sheet and one listed here, which makes
    // the three expected below.
    WriteFile("Resources/Owl/frames.frames.json", R"({"materials": ["Owl/material"], "sheet": "Owl/atlas",
        "frames": [{"name": "wing", "rect": [32, 0, 20, 30], "frameSize": [-2, -1, 24, 32], "rotated": true}]})");
    // The list has one material, so index 3 is out of range. That fails the loading of the whole
    // set, not just of the frame.
    WriteFile("Resources/Owl/broken.frames.json",
              R"({"materials": ["Owl/material"], "frames": [{"name": "x", "rect": [0, 0, 1, 1], "material": 3}]})");
    E();
    auto set = Resources::Load<Bone2D::TextureFrames>("Owl/frames");
    ASSERT_TRUE(set) << log.Dump();
    ASSERT_EQ(set->frames.size(), 3u);
    auto eye = set->GetTextureFrame("eye");
    ASSERT_TRUE(eye);
    // Sheet rectangles count y from the bottom and are turned over on loading: 32 - 0 - 8 = 24 for
    // "eye" and 32 - 24 - 8 = 0 for "beak".
    EXPECT_EQ(eye->rect, Rect(0, 24, 16, 8)) << "y from the atlas's top";
    EXPECT_EQ(eye->atlasTextureSize, Vec2(64, 32));
    EXPECT_EQ(eye->material, set->materials[0]);
    EXPECT_EQ(set->GetTextureFrame("beak")->rect, Rect(16, 0, 8, 8));
    auto wing = set->GetTextureFrame("wing");
    EXPECT_TRUE(wing->isRotated);
    EXPECT_EQ(wing->frameSize, Rect(-2, -1, 24, 32));
    EXPECT_FALSE(set->GetTextureFrame("tail"));

    EXPECT_FALSE(Resources::Load<Bone2D::TextureFrames>("Owl/broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "names material 3"));

    DataReader reader("test");
    Bone2D::TextureFramePtr named;
    // In data a frame is written as the set's path, a colon and the frame's name.
    FieldCodec<Bone2D::TextureFramePtr>::Read(Json("Owl/frames:wing"), named, reader);
    EXPECT_EQ(named, wing);
    // The variable still holds "wing" from the read before, so this also shows that a failed read
    // clears its target instead of leaving the old frame.
    FieldCodec<Bone2D::TextureFramePtr>::Read(Json("Owl/frames:tail"), named, reader);
    EXPECT_FALSE(named);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no frame 'tail'"));
    DataWriter writer;
    Json written;
    // Writing gives back the text that was read, so a saved reference loads as the same frame.
    FieldCodec<Bone2D::TextureFramePtr>::Write(wing, written, writer);
    EXPECT_EQ(written, "Owl/frames:wing");
}

}  // namespace
