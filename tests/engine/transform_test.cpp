/*
 * Checks poses, parenting, lookups and UI rectangles on small hierarchies built in each test.
 * Values are set in local or world terms and read back in the other, which takes them through the
 * whole chain of parents. World poses are cached and turns are worked out on reading, so the order
 * of sets and reads is part of what is tested. E() comes before any object is made.
 */
#include "test_fixture.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A component with no hooks, to reach its object's transform through.
class Quiet : public Component {};

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPoseComposesThroughTheHierarchy) {
    E();
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C");
    Transform& p = parent->transform();
    Transform& c = child->transform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 1});
    c.SetParent(&p, false);
    c.SetLocalPosition({1, 0, 0});
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and then
    // moved by the parent's (10, 0, 0).
    ExpectNear(c.position(), {10, 2, 0});
    ExpectNear(c.lossyScale(), {2, 2, 1});
    ExpectNear(p.InverseTransformPoint(c.position()), {1, 0, 0});
    // Setting the world position to the parent's own origin must give a local position of zero.
    c.SetPosition({10, 0, 0});
    ExpectNear(c.localPosition(), {0, 0, 0});
    p.SetLocalPosition({0, 0, 0});  // a parent's change reaches the child's cached pose
    ExpectNear(c.position(), {0, 0, 0});
}

TEST_F(TransformTest, EulerAnglesReadBackWithinZeroTo360) {
    E();
    auto go = GameObject::Create("R");
    struct Case { Vec3 set, read; };
    // Angles outside the range come back by whole turns: -90 + 360 = 270, 450 - 360 = 90, -10 +
    // 360 = 350. The tolerance is wider because the angles are worked out from the stored turn.
    for (Case k : {Case{{0, 0, -90}, {0, 0, 270}}, Case{{0, 0, 450}, {0, 0, 90}}, Case{{30, 0, 0}, {30, 0, 0}},
                   Case{{0, 45, 10}, {0, 45, 10}}, Case{{-10, 20, 30}, {350, 20, 30}}}) {
        go->transform().SetLocalEulerAngles(k.set);
        ExpectNear(go->transform().localEulerAngles(), k.read, 1e-2f);
    }
}

// A turn is only stored when set and worked out when read: whatever is read after several sets
// without a read between them is the last one, through the hierarchy and a change of transform kind.
TEST_F(TransformTest, PoseSetManyTimesBeforeAReadReadsAsTheLastSet) {
    E();
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C");
    Transform& p = parent->transform();
    Transform& c = child->transform();
    c.SetParent(&p, false);
    c.SetLocalPosition({1, 0, 0});
    ExpectNear(c.position(), {1, 0, 0});  // both world poses read: nothing pending
    // Three sets with no read between them. Only the last counts, and 90 degrees takes the child
    // from (1, 0, 0) to (0, 1, 0).
    for (float z : {10.0f, 200.0f, 90.0f}) p.SetLocalEulerAngles({0, 0, z});
    ExpectNear(c.position(), {0, 1, 0});
    p.SetLocalRotation({0, 0, 2, 0});  // not of unit length: read back normalised (180 degrees)
    Quat q = p.localRotation();
    // (0, 0, 2, 0) has length 2; read back it must have length 1, so z and w squared add up to 1.
    EXPECT_NEAR(q.z * q.z + q.w * q.w, 1, 1e-5);
    ExpectNear(c.position(), {-1, 0, 0});
    p.SetLocalEulerAngles({0, 0, 30});
    // The 30 degrees set above have not been read yet. Were they lost, the result would be 60 and
    // not 90.
    p.Rotate({0, 0, 60});  // composes with the pending turn
    ExpectNear(p.localEulerAngles(), {0, 0, 90}, 1e-2f);
    ExpectNear(c.position(), {0, 1, 0});

    // Becoming a UI element keeps a turn not yet read, and components reach the new transform.
    auto holder = child->AddComponent<Quiet>();
    c.SetLocalEulerAngles({0, 0, 45});
    // The object has a new transform from here on, so the turn is read through rect and no longer
    // through c.
    RectTransform& rect = child->EnsureRectTransform();
    EXPECT_EQ(&holder->transform(), &rect);
    ExpectNear(rect.localEulerAngles(), {0, 0, 45}, 1e-2f);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
    E();
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    auto c = GameObject::Create("C");
    a->transform().SetLocalPosition({5, 5, 0});
    a->transform().SetLocalEulerAngles({0, 0, 30});
    c->transform().SetLocalPosition({1, 1, 0});
    // Keeping the world pose means working out a new local one: the child stays at (1, 1, 0),
    // unturned, under a parent that is moved and turned by 30 degrees.
    c->transform().SetParent(&a->transform(), true);
    ExpectNear(c->transform().position(), {1, 1, 0});
    EXPECT_NEAR(c->transform().eulerAngles().z, 0, 1e-3);
    c->transform().SetParent(&b->transform(), false);
    // Without keeping the pose, the local values stay and are read against the new parent. That
    // parent sits unturned at the origin, so local and world positions agree.
    ExpectNear(c->transform().position(), c->transform().localPosition());
    c->transform().SetParent(&c->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "its own descendant"));
}

TEST_F(TransformTest, SiblingOrderAndPathsAndActiveState) {
    E();
    auto root = GameObject::Create("Root");
    std::vector<Ref<GameObject>> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&root->transform());
    }
    // The order becomes c, a, b, which puts a at index 1. Moving c last then gives a, b, c.
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0)->name(), "c");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(kids[2]->transform().GetSiblingIndex(), 2);
    auto deep = GameObject::Create("deep");
    deep->transform().SetParent(&kids[1]->transform());
    // A path given to a transform starts at its children, while GameObject::Find starts with the
    // root's name.
    EXPECT_EQ(root->transform().Find("b/deep"), &deep->transform());
    EXPECT_EQ(GameObject::Find("Root/b/deep"), deep);
    kids[1]->SetActive(false);
    EXPECT_FALSE(deep->activeInHierarchy());
    // Switching off the parent leaves the child's own flag alone and only changes its state in the
    // hierarchy. Find then skips it unless inactive objects are asked for.
    EXPECT_TRUE(deep->activeSelf());
    EXPECT_FALSE(GameObject::Find("deep"));
    EXPECT_TRUE(GameObject::FindIncludingInactive("deep"));
    EXPECT_EQ(root->transform().Find("b/deep"), &deep->transform()) << "paths find inactive objects";
    // Moving an active object under an inactive one deactivates it.
    kids[0]->transform().SetParent(&kids[1]->transform());
    EXPECT_FALSE(kids[0]->activeInHierarchy());
}

TEST_F(TransformTest, ComponentLookupsDepthFirstAndByActivity) {
    class Marker : public Component {};
    E();
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("a");
    auto a1 = GameObject::Create("a1");
    auto b = GameObject::Create("b");
    a->transform().SetParent(&root->transform());
    a1->transform().SetParent(&a->transform());
    b->transform().SetParent(&root->transform());
    auto m1 = a1->AddComponent<Marker>();
    auto m2 = b->AddComponent<Marker>();
    auto all = root->GetComponentsInChildren<Marker>();
    ASSERT_EQ(all.size(), 2u);
    // Depth first, the search goes down through a to a1 before it reaches b, although b is nearer
    // to the root.
    EXPECT_EQ(all[0], m1);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m1);
    a->SetActive(false);
    // With a inactive, a1 below it is passed over and the marker on b is found. Passing true
    // brings the hidden one back.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m2);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(a1->GetComponentInParent<Marker>(true), m1);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    Destroy(m2);
    // A destroyed component is no longer found at once, without a step in between.
    EXPECT_FALSE(b->GetComponent<Marker>());
}

TEST_F(TransformTest, RectTransformAnchorsPivotAndSize) {
    E();
    auto canvas = GameObject::CreateUI("Canvas");
    RectTransform& c = canvas->transform().AsRect() ? *canvas->transform().AsRect() : canvas->EnsureRectTransform();
    c.SetSizeDelta({1024, 768});
    auto panel = GameObject::CreateUI("Panel");
    RectTransform& p = *panel->transform().AsRect();
    p.SetParent(&c, false);
    // Stretched over the right half with a 10 unit margin.
    p.SetAnchorMin({0.5f, 0});
    p.SetAnchorMax({1, 1});
    p.SetSizeDelta({-20, -20});
    p.SetAnchoredPosition({0, 0});
    // The anchors span 512 by 768 of the canvas, and the size delta takes 20 off each: 492 by 748.
    EXPECT_EQ(p.rect().size(), Vec2(492, 748));
    // Positions count from the middle of the canvas. The anchors are centred at three quarters of
    // its width, 768 - 512 = 256; at a width of 2048 the same sum gives 1536 - 1024 = 512.
    ExpectNear(p.localPosition(), {256, 0, 0});
    // The parent grows: the child keeps its anchored position and follows its anchors.
    c.SetSizeDelta({2048, 768});
    ExpectNear(p.localPosition(), {512, 0, 0});
    EXPECT_EQ(p.rect().width, 1004);
    // A fixed-size element anchored at the top left, pivot at its top left.
    auto icon = GameObject::CreateUI("Icon");
    RectTransform& i = *icon->transform().AsRect();
    i.SetParent(&c, false);
    i.SetAnchorMin({0, 1});
    i.SetAnchorMax({0, 1});
    i.SetPivot({0, 1});
    i.SetSizeDelta({64, 32});
    i.SetAnchoredPosition({10, -10});
    // The canvas's top left corner is at (-1024, 384) from its middle, and the anchored position
    // is added to that.
    ExpectNear(i.localPosition(), {-1024 + 10, 384 - 10, 0});
    auto corners = i.GetWorldCorners();
    // Corner 0 is the bottom left: with the pivot at the top, 374 - 32 = 342. Corner 2 is the top
    // right, at -1014 + 64 = -950.
    ExpectNear(corners[0], {-1014, 342, 0});
    ExpectNear(corners[2], {-950, 374, 0});
    i.SetLocalPosition({0, 0, 5});
    // The reverse way: local (0, 0) less the anchor at (-1024, 384) gives (1024, -384), and z
    // passes through unchanged.
    EXPECT_EQ(i.anchoredPosition(), Vec2(1024, -384));
    EXPECT_EQ(i.anchoredPosition3D().z, 5);
}

}  // namespace
