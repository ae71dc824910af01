/*
 * Tests build an armature with a fixture and check how its slots are ordered, which displays and
 * skins show, how states play and call back, and how poses, blending, bones and clip events take
 * effect. Values go in by two ways. Setters such as SetDisplayIndex act at once, while direct
 * writes to fields such as m_z or m_AnimIndex imitate a clip animating them and are taken up by
 * the next step or update call. The playing tests share one armature, animator and call counter,
 * built again before each test, so counts add up within a test but not between tests.
 */
#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/sorting_layer.h"
#include "tests/ui/bone2d_fixture.h"
#include "ui/bone2d_anim_event.h"
#include "ui/bone2d_bone.h"
#include "ui/bone2d_pose_data.h"

namespace {
using namespace engine;
using namespace bone2dtest;
using Bone2D::Slot;

class ArmatureTest : public Bone2DTest {};

// ---- drawing order ----

TEST_F(ArmatureTest, RestLayoutAndOffsetsOrderTheSlotsByDepth) {
    // At rest slot i lies at -0.002 * (i + 1). A sort uses the place instead, starting from zero,
    // so the slot in place p lies at -0.002 * p and the rearmost at 0.
    auto b = MakeArmature(3);
    EXPECT_FLOAT_EQ(Depth(b.slots[0]), -0.002f);
    EXPECT_FLOAT_EQ(Depth(b.slots[1]), -0.004f);
    EXPECT_FLOAT_EQ(Depth(b.slots[2]), -0.006f);

    // An offset counts places from the slot's own index: slot 0 moves to place 0 + 2, and slots 1
    // and 2 fill the free places 0 and 1 in their old order.
    b.slots[0]->SetZ(2);
    b.armature->ForceSortAll();
    EXPECT_EQ(b.armature->m_NewSlotOrders, (std::vector<int>{1, 2, 0}));
    EXPECT_FLOAT_EQ(Depth(b.slots[1]), 0);
    EXPECT_FLOAT_EQ(Depth(b.slots[2]), -0.002f);
    EXPECT_FLOAT_EQ(Depth(b.slots[0]), -0.004f);
    EXPECT_EQ(b.armature->sortedSlots(), (std::vector<Ref<Slot>>{b.slots[1], b.slots[2], b.slots[0]}))
        << "back to front, the deepest first";

    // Flipping lays the slots out at rest again, so slot 0 leaves the place the sort gave it and
    // returns to a depth of 0.002 in size, with the sign turned.
    b.armature->SetFlipX(true);
    EXPECT_FLOAT_EQ(Depth(b.slots[0]), 0.002f) << "one flip turns the depth sign";
    EXPECT_EQ(b.slots[0]->z(), 0) << "the rest layout clears the offsets";
    b.armature->SetFlipY(true);
    EXPECT_FLOAT_EQ(Depth(b.slots[0]), -0.002f) << "both flipped: as unflipped";
}

TEST_F(ArmatureTest, OffsetsBeyondTheArrayOrOntoATakenPlaceStillPlaceEverySlotOnce) {
    // A target outside the array ends at its nearer edge: slot 0 with offset 5 lands in place 2,
    // slot 2 with offset -4 in place 0. In the third case slots 0 and 1 both aim at place 2; slot
    // 1 comes later and moves forward, so it goes on to place 3, and slots 2 and 3 fill places 0
    // and 1.
    struct Case {
        const char* name;
        std::vector<int> offsets;
        std::vector<int> orders;  // slot index by place, back first
    } cases[] = {
        {"past the front", {5, 0, 0}, {1, 2, 0}},
        {"past the back", {0, 0, -4}, {2, 0, 1}},
        {"two onto one place: the later one goes on in its direction", {2, 1, 0, 0}, {2, 3, 0, 1}},
        {"swapped pair", {1, -1, 0}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeArmature(static_cast<int>(c.offsets.size()));
        for (size_t i = 0; i < c.offsets.size(); ++i) b.slots[i]->SetZ(c.offsets[i]);
        b.armature->ForceSortAll();
        EXPECT_EQ(b.armature->m_NewSlotOrders, c.orders);
        std::vector<float> depths;
        for (auto& s : b.slots) depths.push_back(Depth(s));
        // Sorting brings equal depths next to each other, so adjacent_find reports two slots that
        // share a place.
        std::sort(depths.begin(), depths.end());
        EXPECT_EQ(std::adjacent_find(depths.begin(), depths.end()), depths.end())
            << "every slot has a place of its own";
    }
}

TEST_F(ArmatureTest, ACanvasArmatureOrdersItsSlotsAsSiblings) {
    // The last argument builds the armature for a canvas. Siblings there are drawn in order, so
    // index 0 is the rearmost and the order takes the part that depth plays in the scene.
    auto b = MakeArmature(3, 1, {}, true);
    b.slots[0]->SetZ(2);
    b.armature->ForceSortAll();
    EXPECT_EQ(b.slots[1]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(b.slots[2]->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(b.slots[0]->transform().GetSiblingIndex(), 2);
    b.armature->ResetSlotZOrder();
    EXPECT_EQ(b.slots[0]->transform().GetSiblingIndex(), 0);
}

TEST_F(ArmatureTest, AnimatedOffsetsApplyOnlyAtWholeValuesAfterTheFrame) {
    auto b = MakeArmature(3);
    Animate(b, {{"None", 0}}, {});
    // The animated offset is a float, so a clip that blends from one place to another passes
    // through fractions. 1.5 leaves the slot's offset at 0; only the whole value 2 is taken over
    // and moves it to place 2, at -0.004.
    b.slots[0]->m_z = 1.5f;
    E().Step();
    EXPECT_EQ(b.slots[0]->z(), 0) << "between two places";
    b.slots[0]->m_z = 2;
    E().Step();
    EXPECT_EQ(b.slots[0]->z(), 2);
    EXPECT_FLOAT_EQ(Depth(b.slots[0]), -0.004f) << "sorted in the same frame";
}

// ---- displays and skins ----

TEST_F(ArmatureTest, DisplayIndexShowsOneDisplayOrNone) {
    auto b = MakeArmature(1, 3);
    auto& slot = b.slots[0];
    auto& d = b.displays[0];
    E().Step();
    EXPECT_EQ(slot->currentDisplay(), d[0]);
    EXPECT_TRUE(slot->m_SpriteFrame);

    slot->SetDisplayIndex(2);
    EXPECT_FALSE(d[0]->activeSelf());
    EXPECT_TRUE(d[2]->activeSelf());
    EXPECT_EQ(slot->currentDisplay(), d[2]);

    // An index past the three displays is kept as given but shows nothing, and the current display
    // and its sprite frame are cleared with it.
    slot->SetDisplayIndex(5);
    EXPECT_FALSE(d[2]->activeSelf()) << "the shown display is hidden";
    EXPECT_FALSE(slot->currentDisplay());
    EXPECT_FALSE(slot->m_SpriteFrame);
    EXPECT_EQ(slot->displayIndex(), 5);

    slot->SetDisplayIndex(1);
    // With -1 the display goes dark while the slot's own object stays active.
    slot->SetDisplayIndex(-1);
    EXPECT_FALSE(d[1]->activeSelf());
    EXPECT_TRUE(slot->transform().gameObject().activeSelf());

    // UpdateSlot takes up the index a clip has written. At 0.5 the slot keeps the -1 it had, and
    // at 1 it switches.
    slot->m_DisplayIndex = 0.5f;
    slot->UpdateSlot();
    EXPECT_EQ(slot->displayIndex(), -1) << "an index between two switches nothing";
    slot->m_DisplayIndex = 1;
    slot->UpdateSlot();
    EXPECT_TRUE(d[1]->activeSelf());
    EXPECT_EQ(slot->currentDisplay(), d[1]);
}

TEST_F(ArmatureTest, SkinsSwitchContainersAndAHiddenSlotHidesThemAll) {
    auto b = MakeArmature(1, 2, {"default", "party"});
    auto& slot = b.slots[0];
    E().Step();
    Transform* base = slot->transform().Find("default");
    Transform* party = slot->transform().Find("party");
    EXPECT_EQ(slot->currentDisplay().get(), &base->GetChild(0)->gameObject());

    // Changing the skin activates its container but does not switch off the default one. Later
    // display indices then count the children of the current skin's container.
    b.armature->SetSkinName("party");
    EXPECT_EQ(b.armature->skinIndex(), 1);
    EXPECT_TRUE(party->gameObject().activeSelf());
    EXPECT_TRUE(base->gameObject().activeSelf()) << "the base container is left alone";
    slot->SetDisplayIndex(1);
    EXPECT_EQ(slot->currentDisplay().get(), &party->GetChild(1)->gameObject()) << "displays of the current skin";

    // An unknown skin name leaves the current skin as it was, index 1.
    b.armature->SetSkinName("nobody");
    EXPECT_EQ(b.armature->skinIndex(), 1);

    // Hiding the slot has to reach both containers, since the default one stayed active when the
    // skin changed.
    slot->SetDisplayIndex(-1);
    EXPECT_FALSE(base->gameObject().activeSelf());
    EXPECT_FALSE(party->gameObject().activeSelf());
}

TEST_F(ArmatureTest, SlotLookUpAndColourReachesTheDisplayThroughNestedArmatures) {
    auto b = MakeArmature(2);
    EXPECT_EQ(b.armature->GetSlot("slot1"), b.slots[1]);
    EXPECT_FALSE(b.armature->GetSlot("slot9"));
    b.armature->ChangeSlotDisplayIndex("slot1", -1);
    EXPECT_EQ(b.slots[1]->displayIndex(), -1);
    b.armature->ChangeSlotDisplayIndex("slot9", 0);  // nothing

    E().Step();
    // Colours multiply channel by channel: slot (1, 0, 0, 1) times armature (1, 1, 1, 0.5) gives
    // (1, 0, 0, 0.5). They reach the mesh when UpdateDisplayColor runs.
    b.armature->color = {1, 1, 1, 0.5f};
    b.slots[0]->color = {1, 0, 0, 1};
    b.slots[0]->UpdateDisplayColor();
    auto quad = b.slots[0]->m_SpriteFrame;
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->m_mesh->colors[0], (Color{1, 0, 0, 0.5f}));

    // A child armature shown in a slot takes the slot's colour times every armature's up the chain.
    auto childObject = GameObject::Create("child");
    childObject->transform().SetParent(&b.slots[1]->transform(), false);
    auto child = childObject->AddComponent<Bone2D::Armature>();
    child->parentArmature = b.armature;
    // The expected colour below is slot (1, 1, 0, 1) times the armature's (1, 1, 1, 0.5) times
    // this one's (0.5, 1, 1, 1), which gives (0.5, 1, 0, 0.5).
    auto grand = GameObject::Create("grand")->AddComponent<Bone2D::Armature>();
    grand->color = {0.5f, 1, 1, 1};
    b.armature->parentArmature = grand;
    b.slots[1]->color = {1, 1, 0, 1};
    // The child armature was attached after the built display, so it is display 1. Showing it also
    // makes it the slot's childArmature, which the colour update then writes to.
    b.slots[1]->SetDisplayIndex(1);
    EXPECT_EQ(b.slots[1]->childArmature(), child);
    b.slots[1]->UpdateDisplayColor();
    EXPECT_EQ(child->color, (Color{0.5f, 1, 0, 0.5f}));
}

// ---- playing states ----

class ArmaturePlayTest : public ArmatureTest {
protected:
    void SetUp() override {
        b = MakeArmature(1);
        // Lengths are in seconds, and a length of 0 makes a state without a clip. The second list
        // holds the names an index refers to: "None" is left out, so 0 is "idle", 3 is "still",
        // and -1 stands for the neutral state.
        Animate(b, {{"None", 0}, {"idle", 0.5f}, {"action", 0.5f}, {"wave", 1}, {"still", 0}},
                {"idle", "action", "wave", "still"});
        E().Step();
    }
    std::string State() const { return b.animator->GetCurrentAnimatorStateInfo(0).name; }
    BuiltArmature b;
    int calls = 0;
    // The callback captures the fixture, so one counter adds up over the requests of a test.
    Bone2D::Armature::Callback Count() {
        return [this] { ++calls; };
    }
};

TEST_F(ArmaturePlayTest, ReplayingTheAppliedStateKeepsTheMotionAndCallsBackOneClipLaterInGameTime) {
    b.armature->SetAnimIndex(2);
    EXPECT_EQ(State(), "wave");
    E().StepFrames(30);
    float before = b.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    b.animator->speed = 2;  // the callback counts game time, not the animator's
    // State 2 is already applied, so this request leaves the motion running and just starts a
    // countdown of one clip length, 1 s. At double speed the clip itself takes half of that. The
    // countdown is still open 59 frames after the request and has run out by the 62nd.
    b.armature->PlayAnimationByIndex(2, Count(), 0);
    E().Step();
    EXPECT_GT(b.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before) << "not restarted";
    E().StepFrames(58);
    EXPECT_EQ(calls, 0);
    E().StepFrames(3);
    EXPECT_EQ(calls, 1);
    E().StepSeconds(3);
    EXPECT_EQ(calls, 1) << "once";
}

TEST_F(ArmaturePlayTest, ALaterPlayDropsThePendingCallbackAndAPausedAnimatorHoldsIt) {
    b.armature->PlayAnimationByIndex(0, Count(), 0);
    E().Step();
    // A play without a callback of its own still cancels the one that was waiting. The 2 s that
    // follow are far longer than the 0.5 s "idle" would have needed.
    b.armature->PlayAnimationByIndex(1);
    E().StepSeconds(2);
    EXPECT_EQ(calls, 0) << "replaced before it was due";
    EXPECT_EQ(State(), "action");

    b.armature->PlayAnimationByIndex(0, Count(), 0);
    E().Step();
    // The countdown stops with the animator and keeps what is left of it. After one step nearly
    // the whole 0.5 s remains, so 0.6 s at normal speed is enough to finish.
    b.animator->speed = 0;
    E().StepSeconds(2);
    EXPECT_EQ(calls, 0) << "the paused animator holds the countdown";
    b.animator->speed = 1;
    E().StepSeconds(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(ArmaturePlayTest, AnUnknownNameOrAStateWithoutAClipStillCallsBack) {
    // A caller that waits for its callback must not hang on a request that cannot end. These three
    // cases, an unknown name, a state without a clip and an index out of range, each call back
    // within two frames.
    b.armature->PlayAnimation("jump", Count(), 0);
    E().StepFrames(2);
    EXPECT_EQ(State(), "None") << "an unknown name rests in the neutral state";
    EXPECT_EQ(calls, 1) << "the neutral state has no clip: nothing would ever end it";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no animation 'jump'"));

    b.armature->PlayAnimation("still", Count(), 0);
    E().StepFrames(2);
    EXPECT_EQ(State(), "still");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'still' has no clip"));

    // There are four names, so 7 is out of range. Unlike an unknown name, which falls back to
    // "None", it leaves the state that was playing.
    b.armature->PlayAnimationByIndex(7, Count(), 0);
    E().StepFrames(2);
    EXPECT_EQ(State(), "still") << "an index past the names plays nothing";
    EXPECT_EQ(calls, 3);
}

TEST_F(ArmaturePlayTest, OnlyAFadeAboveAThousandthCrossFades) {
    b.armature->PlayAnimationByIndex(0);
    E().Step();
    // The limit itself counts as no fade: at 0.001 the state switches at once, at 0.0011 a
    // transition starts. The crossFade field is then back at 0, so a later play does not inherit
    // the fade.
    b.armature->PlayAnimationByIndex(1, 0.001f);
    EXPECT_FALSE(b.animator->IsInTransition());
    EXPECT_EQ(State(), "action");
    b.armature->PlayAnimationByIndex(0, 0.0011f);
    EXPECT_TRUE(b.animator->IsInTransition());
    EXPECT_EQ(b.armature->crossFade, 0) << "the request is used up";
}

TEST_F(ArmaturePlayTest, ASequencePlaysEachNameThenCallsBack) {
    // An empty sequence changes no state and does not call back, so a caller must not wait on it.
    b.armature->PlayAnimations({}, Count(), 0);
    E().StepSeconds(1);
    EXPECT_EQ(State(), "None");
    EXPECT_EQ(calls, 0);

    b.armature->PlayAnimations({"idle", "action"}, Count(), 0);
    E().Step();
    EXPECT_EQ(State(), "idle");
    // Each wait is a little longer than one 0.5 s clip. The first ends "idle" and starts "action"
    // without a call; the callback belongs to the whole sequence and comes after the last name.
    E().StepSeconds(0.55);
    EXPECT_EQ(State(), "action");
    EXPECT_EQ(calls, 0);
    E().StepSeconds(0.55);
    EXPECT_EQ(calls, 1);
}

TEST_F(ArmaturePlayTest, AnimatedIndexPlaysItsStateAndEnablingShowsItAgain) {
    b.armature->m_AnimIndex = 1;
    E().Step();
    EXPECT_EQ(State(), "action");
    EXPECT_EQ(b.armature->animIndex(), 1);
    // While the armature is off, the animator is moved to another state behind its back. Enabling
    // plays the state of the kept index 1 again at once, before a frame is stepped.
    b.armature->SetEnabled(false);
    b.animator->Play("idle");
    b.armature->SetEnabled(true);
    EXPECT_EQ(State(), "action");
    b.armature->SetAnimIndex(-1);
    EXPECT_EQ(State(), "None");
}

// ---- pose, blending, sorting ----

TEST_F(ArmatureTest, DisablingResetsBonesSlotsAndDisplaysToThePose) {
    auto b = MakeArmature(2, 2);
    auto bone = GameObject::Create("bone");
    // The null entry keeps its place in the list, so bone data still matches by index; the data
    // for it is passed over.
    b.armature->bones = {&bone->transform(), nullptr};
    auto pose = std::make_shared<Bone2D::PoseData>();
    pose->boneDatas = {{1, 2, 30, 2, 3}, {9, 9, 9, 9, 9}};
    // Pose data exists for slot 0 only. Slot 1 still loses its offset of 1 below, because the rest
    // layout that runs after the pose covers it too.
    pose->slotDatas = {{{1, 0, 0, 1}, 1, 4}};
    Bone2D::PoseData::DisplayData img;
    img.color = {0, 1, 0, 1};
    pose->displayDatas = {img};
    b.armature->poseData = pose;
    E().Step();
    b.slots[1]->SetZ(1);

    b.armature->SetEnabled(false);
    EXPECT_EQ(bone->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(bone->transform().localScale(), Vec3(2, 3, 1));
    EXPECT_NEAR(bone->transform().localEulerAngles().z, 30, 1e-3);
    EXPECT_EQ(b.slots[0]->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.slots[0]->displayIndex(), 1);
    EXPECT_TRUE(b.displays[0][1]->activeSelf());
    EXPECT_EQ(b.slots[0]->z(), 0) << "the rest layout follows the pose";
    EXPECT_EQ(b.slots[1]->z(), 0);
    EXPECT_EQ(b.displays[0][0]->GetComponent<Bone2D::SpriteFrame>()->color(), (Color{0, 1, 0, 1}));
}

TEST_F(ArmatureTest, BlendModesWriteTheFactorsAndNormalGivesTheBaseMaterialBack) {
    auto material = AtlasMaterial(nullptr, "owl");
    auto set = std::make_shared<Bone2D::TextureFrames>();
    set->materials = {material};
    for (bool canvas : {false, true}) {
        SCOPED_TRACE(canvas ? "canvas" : "scene");
        auto b = MakeArmature(1, 1, {}, canvas, Frame("piece", {0, 0, 20, 20}, {128, 128}, material));
        b.armature->textureFrames = set;
        auto& slot = b.slots[0];
        // A canvas display keeps its material in its Graphic and a scene display in its Renderer.
        // The material is looked up anew on each call because setting a blend mode swaps it.
        auto drawnWith = [&] {
            auto d = b.displays[0][0];
            return canvas ? d->GetComponent<Graphic>()->material() : d->GetComponent<Renderer>()->sharedMaterial();
        };
        // A blend mode other than Normal draws with an instance of the material and writes the
        // factors there, since other slots may share the original. Going back to Normal must
        // return that very original, not a copy with its values.
        slot->SetBlendMode(Slot::BlendMode::Add);
        EXPECT_EQ(drawnWith()->name(), "owl (Instance)");
        EXPECT_EQ(drawnWith()->GetFloat("_BlendSrc"), 5);
        EXPECT_EQ(drawnWith()->GetFloat("_BlendDst"), 7);
        EXPECT_EQ(material->GetFloat("_BlendDst"), 10) << "the shared material is untouched";
        // The field is written directly, without the setter, so the next SetBlendMode is what
        // takes the flag in: the source factor becomes 1.
        b.armature->m_PreMultiplyAlpha = true;
        slot->SetBlendMode(Slot::BlendMode::Screen);
        EXPECT_EQ(drawnWith()->GetFloat("_BlendSrc"), 1);
        EXPECT_EQ(drawnWith()->GetFloat("_BlendDst"), 6);
        slot->SetBlendMode(Slot::BlendMode::Normal);
        EXPECT_EQ(drawnWith(), material);
    }
    // The parser knows the data's spelling "additive". The enumerator's own name "Add" is not
    // recognised and falls back to Normal.
    EXPECT_EQ(Slot::ConvertBlendMode("additive"), Slot::BlendMode::Add);
    EXPECT_EQ(Slot::ConvertBlendMode("Add"), Slot::BlendMode::Normal);
}

TEST_F(ArmatureTest, CreationPreparesTheMaterialsAndSettingsReachEveryDisplay) {
    E();
    auto bare = AtlasMaterial();
    bare->SetFloat("_BlendSrc", 1);
    auto go = GameObject::Create("premultiplied");
    // The object stays inactive until the frame set is assigned, because the armature reads its
    // materials when it is activated. A source factor of 1 found there turns preMultiplyAlpha on,
    // and switching that off writes 5 back into the material.
    go->SetActive(false);
    auto armature = go->AddComponent<Bone2D::Armature>();
    armature->textureFrames = std::make_shared<Bone2D::TextureFrames>();
    armature->textureFrames->materials = {bare};
    go->SetActive(true);
    EXPECT_TRUE(armature->preMultiplyAlpha());
    ASSERT_TRUE(bare->mainTexture());
    EXPECT_EQ(bare->mainTexture(), Bone2D::Armature::m_AlphaTex) << "a material without a picture gets the clear one";
    armature->SetPreMultiplyAlpha(false);
    EXPECT_EQ(bare->GetFloat("_BlendSrc"), 5);

    // The layer table is shared by the whole program, so it is filled for this test and emptied
    // again at the end.
    SortingLayer::SetLayers({{"Default", 0}, {"Front", 1}});
    auto b = MakeArmature(2);
    auto son = MakeArmature(1);
    // Sorting is set on the outer armature alone; the son's displays must receive it through this
    // list.
    b.armature->sonArmatures = {son.armature};
    b.armature->SetSortingOrder(7);
    b.armature->SetSortingLayerName("Front");
    for (auto* a : {&b, &son})
        for (auto& r : a->armature->attachments) {
            EXPECT_EQ(r->sortingOrder(), 7);
            EXPECT_EQ(r->sortingLayerName(), "Front");
            EXPECT_EQ(r->GetComponent<Bone2D::SpriteFrame>()->sortingOrder(), 7);
        }
    SortingLayer::SetLayers({});
}

// ---- bones and events ----

TEST_F(ArmatureTest, BendArcClampTakesTheNearerEndAsMeasured) {
    // Angles are brought into 0 to 360 first, so -90 is measured as 270. When from is larger than
    // to, the arc runs through 360: [300, 100] holds 350 but not 200.
    struct Case {
        float x, from, to, want;
    } cases[] = {
        {10, 180, 360, 360},   // d1 = 170 < d2 = 350 but not < d3 = 10; d4 = 530 >= d2
        {90, 0, 180, 90},      // inside
        {-90, 0, 180, 180},    // 270: d1 = 270, d2 = 90
        {200, 300, 100, 100},  // the arc through 360 misses 200; 100 is nearer
        {350, 300, 100, 350},  // inside the arc through 360
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Bone2D::BoneIK::ClampBendArc(c.x, c.from, c.to), c.want)
            << c.x << " in [" << c.from << ", " << c.to << "]";
}

TEST_F(ArmatureTest, TheChainSolverTurnsTheBonesTowardsTheTarget) {
    E();
    auto upper = GameObject::Create("upper");
    auto lower = GameObject::Create("lower");
    auto tip = GameObject::Create("tip");
    lower->transform().SetParent(&upper->transform(), false);
    tip->transform().SetParent(&lower->transform(), false);
    lower->transform().SetLocalPosition({1, 0, 0});
    tip->transform().SetLocalPosition({1, 0, 0});
    lower->transform().SetLocalEulerAngles({0, 0, 30});
    auto target = GameObject::Create("target");
    // Two bones of length 1 reach 2 units, and the target lies about 1.70 from the root, so the
    // tip can get there.
    target->transform().SetPosition({1.2f, 1.2f, 0});
    auto ik = upper->AddComponent<Bone2D::BoneIK>();
    ik->targetIK = &target->transform();
    ik->endTransform = &tip->transform();
    E().StepFrames(3);
    Vec3 end = tip->transform().position();
    EXPECT_NEAR(end.x, 1.2f, 0.05f);
    EXPECT_NEAR(end.y, 1.2f, 0.05f);
    // The angle is brought into 0 to 360 so that a bend the other way shows up as more than 180;
    // -30 would read 330.
    float bend = Repeat360(lower->transform().localEulerAngles().z);
    EXPECT_GE(bend, 0);
    EXPECT_LE(bend, 180) << "bending the positive way";

    // The follower has no parent, so its world angle can match only by being taken from
    // inheritRotation.
    auto follower = GameObject::Create("follower")->AddComponent<Bone2D::Bone>();
    follower->inheritRotation = &lower->transform();
    E().Step();
    EXPECT_NEAR(follower->transform().eulerAngles().z, lower->transform().eulerAngles().z, 1e-3);
}

TEST_F(ArmatureTest, AnimationEventTextSplitsIntoNameParameterAndSound) {
    // The text is cut at each $ and parts count by position: name, parameter, sound. An empty
    // middle part keeps its place, so the sound stays third, and a fourth part is dropped.
    struct Case {
        const char* text;
        const char* name;
        const char* param;
        const char* sound;
    } cases[] = {
        {"hop$high$Home/logohit", "hop", "high", "Home/logohit"},
        {"hop$$Home/logohit", "hop", "", "Home/logohit"},
        {"hop", "hop", "", ""},
        {"hop$a$b$c", "hop", "a", "b"},
        {"", "", "", ""},
    };
    E();
    auto events = GameObject::Create("owl")->AddComponent<Bone2D::AnimEvent>();
    AnimationEvent key;
    key.intParameter = 3;
    key.floatParameter = 0.5f;
    events->OnAnimEvent(key);  // no callback yet: nothing
    std::vector<Bone2D::EventData> got;
    events->onDragonBoneEvent.Add([&](const Bone2D::EventData& e) { got.push_back(e); });
    for (const Case& c : cases) {
        key.stringParameter = c.text;
        events->OnAnimEvent(key);
        // Events pile up over the cases, so the newest one is compared. The number parameters pass
        // through unchanged beside the text.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().eventName, c.name) << c.text;
        EXPECT_EQ(got.back().stringParam, c.param) << c.text;
        EXPECT_EQ(got.back().sound, c.sound) << c.text;
        EXPECT_EQ(got.back().intParam, 3);
        EXPECT_EQ(got.back().floatParam, 0.5f);
    }
}

TEST_F(ArmatureTest, AClipsEventKeyReachesTheCallbacks) {
    auto b = MakeArmature(1);
    Animate(b, {{"None", 0}, {"hop", 1}}, {"hop"});
    // State 0 is "None", so states[1] is "hop". The key sits at 0.25 s of a 1 s clip, and the half
    // second stepped below passes it once.
    b.animator->controller()->states[1].clip->events.push_back({0.25f, "OnAnimEvent", "jump$hop", 0, 0});
    // The clip's key names the method to call as text, "OnAnimEvent". The component that has it is
    // put on the armature's own object, and the absence of logged errors shows that the call found
    // it.
    auto events = b.armature->gameObject().AddComponent<Bone2D::AnimEvent>();
    std::vector<std::string> names;
    events->onDragonBoneEvent.Add(
        [&](const Bone2D::EventData& e) { names.push_back(e.eventName + "/" + e.stringParam); });
    b.armature->PlayAnimation("hop");
    E().StepSeconds(0.5);
    EXPECT_EQ(names, (std::vector<std::string>{"jump/hop"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
