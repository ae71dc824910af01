// The home page's logo character, from the game's own data.
#include "engine/data/serialize.h"
#include "tests/engine/ui_fixture.h"
#include "tests/ui/bone2d_fixture.h"

namespace {
using namespace engine;

// Joins the engine test and the UI builder, which between them give LogoCharacter the Options, E,
// canvas, Start and Root it takes from its base.
class UiLogicTest : public enginetest::EngineTest, public enginetest::UiBuilder {};

// One set of helpers over two bases, one for logic and one for drawing. The base depends on the
// template parameter, so its members have to be reached through this-> or Base::.
template <class Base>
class LogoCharacter : public Base {
protected:
    LogoCharacter() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
    }
    EngineOptions Options() override {
        auto o = Base::Options();
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        return o;
    }
    // The character on a canvas, as the home page's logo holds it.
    Ref<Bone2D::Armature> Logo() {
        this->E();
        if (!this->canvas) this->Start();
        auto go = InstantiateTemplate("Home/LogoArmature", &this->Root());
        // A template that cannot be instantiated gives an empty Ref, which the ASSERT_TRUE in each
        // test catches before anything is dereferenced.
        return go ? go->template GetComponent<Bone2D::Armature>() : Ref<Bone2D::Armature>();
    }
};

using LogoCharacterTest = LogoCharacter<UiLogicTest>;
using LogoCharacterDrawingTest = LogoCharacter<enginetest::UiDrawTest>;

TEST_F(LogoCharacterTest, PlaysIdleThenActionAsTheHomePageAsks) {
    auto logo = Logo();
    ASSERT_TRUE(logo);
    // Checked before anything plays, so a complaint here comes from loading the character.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Dump();
    auto animator = logo->animator();
    auto eyes = logo->GetSlot("eyes");
    auto wing = logo->GetSlot("wing_l");
    ASSERT_TRUE(eyes && wing);
    E().Step();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "None");

    bool idleDone = false;
    // Starts the second animation from inside the first one's completion callback, so the armature
    // must accept a new play at that moment.
    auto thenAction = [&] {
        idleDone = true;
        logo->PlayAnimationByIndex(1);
    };
    logo->PlayAnimationByIndex(0, thenAction, 0);
    // The idle animation has to end between 1.75 s and 1.75 + 0.3 = 2.05 s. The checks after the
    // next 0.5 s therefore see the action 0.5 to 0.8 s after it was asked for.
    E().StepSeconds(1.75);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "idle");
    EXPECT_EQ(eyes->displayIndex(), 1) << "a blink";
    EXPECT_FALSE(idleDone);
    E().StepSeconds(0.3);
    EXPECT_TRUE(idleDone);
    E().StepSeconds(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "action");
    EXPECT_EQ(eyes->displayIndex(), 2) << "happy eyes";
    EXPECT_EQ(wing->z(), 3);
    EXPECT_EQ(wing->transform().GetSiblingIndex(), 3) << "the left wing crosses in front of the belly";
    EXPECT_GT(logo->transform().Find("root/body")->localPosition().y, 1) << "the hop";

    logo->SetSkinName("party");
    // The path below the slot starts with the skin's name, so finding it active shows that the
    // party skin's own display is in use.
    Transform* hat = logo->GetSlot("hat")->transform().Find("party/hat");
    ASSERT_TRUE(hat);
    EXPECT_TRUE(hat->gameObject().activeInHierarchy());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(LogoCharacterDrawingTest, DrawsFromItsAtlas) {
    auto logo = Logo();
    ASSERT_TRUE(logo);
    E().Step();
    auto shot = DrawScreen();
    // Two points on the character and one beside it must differ, so a screen filled with one
    // colour cannot pass.
    EXPECT_TRUE(enginetest::Near(Pixel(shot, At(0, -18)), {255, 224, 178, 255}, 4)) << "the belly";
    EXPECT_TRUE(enginetest::Near(Pixel(shot, At(0, 123)), {255, 253, 231, 255}, 4)) << "between the eyes";
    EXPECT_TRUE(enginetest::Near(Pixel(shot, At(200, 0)), {0, 0, 0, 255})) << "beside it";
}

}  // namespace
