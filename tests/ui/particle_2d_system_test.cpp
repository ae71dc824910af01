// The emitter components: the scene one with its mesh renderer, the canvas one with its mesh.
#include "tests/engine/test_fixture.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "ui/particle_2d_system.h"
#include "ui/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

// A short one-shot burst of particles that live 0.3 s.
Particle2DConfig Burst() {
    // Emission for 0.1 s and a life of 0.3 s finish the burst after about 0.4 s, well within the
    // 120 frames the tests allow for it.
    Particle2DConfig c;
    c.isLooop = false;
    c.defaultDuration = 0.1f;
    c.lifespan = 0.3f;
    c.lifespanVariance = 0;
    c.maxParticles = 50;
    return c;
}

class Particle2DSystemTest : public EngineTest {
protected:
    Particle2DSystemTest() {
        RegisterUiGameTypes();
        E();
        picture = std::make_shared<Texture2D>(16, 16);
        material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        material->SetMainTexture(picture);
    }
    // A scene emitter, started in the next frame.
    Ref<Particle2DSystem> MakeScene(const Particle2DConfig& config) {
        auto go = GameObject::Create("Sparks");
        // The object stays inactive while the component is added and filled in, so its start finds
        // the material and the settings in place.
        go->SetActive(false);
        auto s = go->AddComponent<Particle2DSystem>();
        s->SetMaterial(material);
        s->configValues = config;
        go->SetActive(true);
        return s;
    }
    // A canvas emitter below a canvas.
    Ref<Particle2DUGUI> MakeCanvas(const Particle2DConfig& config, std::shared_ptr<Material> mat) {
        // Made on first use and then shared, so several emitters of one test sit below the same
        // canvas.
        if (!canvas) canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        auto go = GameObject::CreateUI("Stars");
        go->transform().SetParent(&canvas->transform(), false);
        go->SetActive(false);
        auto u = go->AddComponent<Particle2DUGUI>();
        u->SetMaterial(std::move(mat));
        u->configValues = config;
        go->SetActive(true);
        return u;
    }
    std::shared_ptr<Texture2D> picture;
    std::shared_ptr<Material> material;
    Ref<Canvas> canvas;
};

TEST_F(Particle2DSystemTest, TheCanvasDropsTheLastParticlesOnceTheEmitterIsOver) {
    auto stars = MakeCanvas(Burst(), material);
    // The first step sets the emitter up; living particles are expected only after the second.
    E().Step();
    EXPECT_FALSE(stars->raycastTarget()) << "touches pass through";
    ASSERT_NE(stars->Emitter(), nullptr);
    EXPECT_EQ(stars->mainTexture(), picture.get());
    E().Step();
    EXPECT_GT(stars->Emitter()->numParticles(), 0);
    EXPECT_FALSE(stars->mesh().indices().empty());
    ASSERT_TRUE(E().StepUntil([&] { return stars->Emitter()->isOver(); }, 120));
    // The canvas mesh is emptied in a step after the emitter is over, so this extra frame is
    // needed before looking at it.
    E().Step();
    EXPECT_TRUE(stars->mesh().vertices().empty()) << "no quads left on the canvas";
    EXPECT_TRUE(stars->mesh().indices().empty());

    stars->Play();
    E().StepFrames(3);
    ASSERT_GT(stars->Emitter()->numParticles(), 0);
    stars->Stop(true);
    EXPECT_EQ(stars->Emitter()->numParticles(), 0);
    // No step follows Stop, so quads may still be in the mesh. They must have shrunk to a point,
    // so that they show nothing until the next rebuild.
    for (const UIVertex& v : stars->mesh().vertices()) EXPECT_TRUE(v.position.x == 0 && v.position.y == 0);
}

TEST_F(Particle2DSystemTest, SpeedScaleRunsTheEmitterFaster) {
    Particle2DConfig c = Burst();
    // With a life far longer than the test, slot 0 holds the same first particle in both emitters,
    // and their ages can be compared.
    c.lifespan = 10;
    auto normal = MakeCanvas(c, material);
    auto fast = MakeCanvas(c, material);
    fast->speedScale = 2;
    // One frame goes to the set-up. About 30 remain, roughly 0.5 s at 60 frames a second, so 0.4 s
    // is a lower bound with some room.
    E().StepFrames(31);
    float a = normal->Emitter()->particles()[0].currentTime;
    float b = fast->Emitter()->particles()[0].currentTime;
    EXPECT_GT(a, 0.4f);
    EXPECT_NEAR(b, 2 * a, 1e-4);
}

TEST_F(Particle2DSystemTest, WithoutAPictureNothingIsSetUp) {
    auto bare = MakeCanvas(Burst(), nullptr);  // the default UI material has no picture
    auto scene = MakeScene(Burst());
    // Taking the material away here still counts, because the component starts only in the next
    // frame.
    scene->SetMaterial(nullptr);
    E().StepFrames(2);
    EXPECT_EQ(bare->Emitter(), nullptr);
    EXPECT_EQ(scene->Emitter(), nullptr);
    // There is no emitter behind these calls, so they must return without using it.
    bare->Play();
    bare->Stop(true);
    bare->ResetParticle();
    E().Step();
    EXPECT_TRUE(bare->mesh().vertices().empty());
}

TEST_F(Particle2DSystemTest, TheSceneRendererShowsOnlyLivingParticlesAndAutoRemoveTakesTheObject) {
    auto kept = MakeScene(Burst());
    // The two objects differ only in autoRemove, so that flag alone explains why one disappears.
    auto removed = MakeScene(Burst());
    removed->autoRemove = true;
    E().StepFrames(3);
    ASSERT_NE(kept->Emitter(), nullptr);
    // The filter holds the emitter's own mesh and not a copy, so changes to the quads show without
    // being passed on.
    EXPECT_EQ(kept->meshFilter()->sharedMesh, kept->Emitter()->mesh());
    MaterialPropertyBlock block;
    // The picture reaches the renderer through its property block, so it is looked up there and
    // not in the material.
    kept->meshRenderer()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_MainTex"), picture);
    EXPECT_TRUE(kept->meshRenderer()->enabled());
    ASSERT_TRUE(E().StepUntil([&] { return kept->Emitter()->isOver(); }, 120));
    E().StepFrames(2);
    EXPECT_FALSE(kept->meshRenderer()->enabled());
    EXPECT_TRUE(kept) << "kept without autoRemove";
    // A Ref to a destroyed object tests as false, which is how the removal is seen.
    EXPECT_FALSE(removed) << "a one-shot emitter that is over removes its object";

    kept->Play();
    E().StepFrames(2);
    EXPECT_TRUE(kept->meshRenderer()->enabled());
}

TEST_F(Particle2DSystemTest, ADelayedPlayWaitsForItsTime) {
    Particle2DConfig c = Burst();
    // It loops because a burst that emits for 0.1 s could already be ending when the last checks
    // run, 0.1 s after the delay.
    c.isLooop = true;
    auto s = MakeScene(c);
    s->delayPlay = 0.5f;
    // 0.4 s lies before the delay of 0.5 s, and the further 0.2 s lead to 0.6 s, just past it. The
    // emitter itself exists from the start; only its play is held back.
    E().StepSeconds(0.4);
    ASSERT_NE(s->Emitter(), nullptr);
    EXPECT_FALSE(s->Emitter()->isPlayed());
    EXPECT_EQ(s->Emitter()->numParticles(), 0);
    E().StepSeconds(0.2);
    EXPECT_TRUE(s->Emitter()->isPlayed());
    EXPECT_GT(s->Emitter()->numParticles(), 0);

    s->ResetParticle();
    EXPECT_EQ(s->Emitter()->numParticles(), 0);
}

}  // namespace
