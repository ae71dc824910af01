/*
 * Exercises the static list behind BlockLayer: Show appends a blocker built from the named
 * template, and Remove takes the newest one, at once or after a delay. The tests keep a Ref to
 * each blocker, and that Ref turns false once its blocker is destroyed.
 */
#include "tests/engine/test_fixture.h"

#include "engine/data/scene_manager.h"
#include "core/block_layer.h"
#include "core/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class BlockLayerTest : public EngineTest {
protected:
    BlockLayerTest() { RegisterCoreGameTypes(); }
    void SetUp() override {
        WriteFile("Resources/BlockLayer2.template.json",
                  R"({"root": {"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}})");
        WriteFile("Scenes/A.scene.json", R"({"objects": []})");
    }
    // Gives a null Ref for an empty list, because back() on an empty container is undefined.
    Ref<BlockLayer> Newest() { return BlockLayer::blocks().empty() ? Ref<BlockLayer>{} : BlockLayer::blocks().back(); }
};

TEST_F(BlockLayerTest, RemoveTakesTheNewestAndLeavesTheFirst) {
    E();
    BlockLayer::Show("BlockLayer2");
    auto first = Newest();
    BlockLayer::Show("BlockLayer2");
    auto second = Newest();
    EXPECT_EQ(BlockLayer::blocks().size(), 2u);
    BlockLayer::Remove(0);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);
    BlockLayer::Remove(-1);  // like 0
    EXPECT_FALSE(first);
    BlockLayer::Remove(0);   // empty: nothing
}

TEST_F(BlockLayerTest, DelayedRemovalDoesNotHoldUpTheNextPair) {
    E();
    BlockLayer::Show("BlockLayer2");
    auto first = Newest();
    BlockLayer::Remove(1.5f);
    BlockLayer::Show("BlockLayer2");
    auto second = Newest();
    // The first blocker still has 1.5 s to live; its delay must neither postpone this removal nor
    // be cut short by it.
    BlockLayer::Remove(0);
    E().Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    E().StepSeconds(1.5);
    EXPECT_FALSE(first);
}

TEST_F(BlockLayerTest, ABlockerGoneWithItsSceneLeavesTheStack) {
    E();
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Show("BlockLayer2");
    // Scene A has no objects, so loading it destroys both blockers without a call to Remove.
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("A"));
    EXPECT_TRUE(BlockLayer::blocks().empty());
    BlockLayer::Show("BlockLayer2");
    auto fresh = Newest();
    BlockLayer::Remove(0);
    EXPECT_FALSE(fresh) << "Remove reached the live blocker, not a dead entry";
}

}  // namespace
