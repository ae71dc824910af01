/*
 * Builds small scenes of 2D colliders and checks what the Physics2D point, circle, box and ray
 * queries report. Each test starts the engine with E(), places objects, then queries straight
 * away, mostly without stepping a frame, so changes to shapes, transforms and active state have to
 * show at once. Colliders in one test share a world, which is why some are switched off before the
 * next shape is tried. Expected values are worked out by hand from position, turn and scale, with
 * sample points set just inside and just outside an edge.
 */
#include "physics_test_util.h"

#include "engine/data/resources.h"
#include "engine/data/serialize.h"

namespace {
using namespace engine;
using enginetest::AddBox;
using enginetest::AddCircle;
using enginetest::EngineTest;
using enginetest::Names;
using enginetest::Place;
using enginetest::Pose;

using PhysicsQueryTest = EngineTest;

struct PointCase {
    Vec2 point;
    bool inside;
};

// Asks both ways about each point: the world query must return this very collider, and the
// collider's own test must agree. The world query gives a single result, so no other collider may
// cover the points expected to be inside.
void ExpectPoints(const Collider2D& collider, const std::vector<PointCase>& cases, const char* what) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(what) + " at (" + std::to_string(c.point.x) + ", " + std::to_string(c.point.y) + ")");
        EXPECT_EQ(Physics2D::OverlapPoint(c.point) == &collider, c.inside);
        EXPECT_EQ(collider.OverlapPoint(c.point), c.inside);
    }
}

TEST_F(PhysicsQueryTest, BoxOnTurnedAndUnevenlyScaledObjectsIsATurnedBox) {
    E();
    // 2 x 1 box turned 90 degrees: 1 wide and 2 tall about (1, 1).
    auto turned = Place("turned", {{1, 1, 0}, 90});
    auto a = AddBox(*turned, {2, 1});
    ExpectPoints(*a, {{{1, 1.9f}, true}, {{1.4f, 1}, true}, {{1.6f, 1}, false}, {{1, 2.1f}, false}}, "turned");
    // Left active, this box would cover (1.06, 1.06), the world place of along(1.5, 0) below, and
    // could answer the single-result query instead of the scaled box.
    turned->SetActive(false);

    // A unit box scaled (3, 1) on an object turned 45 degrees, with an offset that scales too.
    auto scaled = Place("scaled", {{0, 0, 0}, 45, {3, 1, 1}});
    // The offset of 0.5 is scaled by 3, which puts the centre 1.5 along the turned x axis. The box
    // therefore runs from 0 to 3 along that axis and 0.5 to either side of it, so 2.9 is inside
    // while 3.1 and -0.1 are outside.
    auto b = AddBox(*scaled, {1, 1}, {0.5f, 0});
    const float d = 0.70710678f;
    auto along = [&](float x, float y) { return Vec2{x * d - y * d, x * d + y * d}; };  // local axes in world
    ExpectPoints(*b, {{along(1.5f, 0), true},
                      {along(2.9f, 0.4f), true},
                      {along(3.1f, 0), false},
                      {along(1.5f, 0.6f), false},
                      {along(-0.1f, 0), false},
                      {{1.5f, 0}, false}},  // inside the unturned box only
                 "scaled");

    // A parent's scale and turn carry to the child.
    scaled->SetActive(false);
    auto parent = Place("parent", {{5, 0, 0}, 90, {2, 2, 1}});
    // The child's local (1, 0) is doubled and turned by 90 degrees to (0, 2), then moved by the
    // parent to (5, 2). The unit box becomes 2 x 2 and covers x 4 to 6 and y 1 to 3.
    auto child = Place("child", {{1, 0, 0}}, &parent->transform());
    auto c = AddBox(*child, {1, 1});
    ExpectPoints(*c, {{{5, 2}, true}, {{5.9f, 2.9f}, true}, {{6.1f, 2}, false}}, "child");
}

TEST_F(PhysicsQueryTest, CircleTakesTheLargerScaleAndPolygonsMayBeConcave) {
    E();
    // With scales 1 and 3 the larger one multiplies the radius, 0.5 * 3 = 1.5, in both directions,
    // so the shape stays a circle and reaches x = 1.4. The offset takes the y scale alone.
    auto ball = Place("ball", {{0, 0, 0}, 0, {1, 3, 1}});
    auto circle = AddCircle(*ball, 0.5f, {0, 0.5f});  // centre (0, 1.5), radius 1.5
    ExpectPoints(*circle, {{{0, 2.9f}, true}, {{1.4f, 1.5f}, true}, {{1.6f, 1.5f}, false}, {{0, -0.1f}, false}},
                 "circle");
    ball->SetActive(false);

    // An L: the square (0,0)-(2,2) without its top-right quarter; a second outline far away;
    // the object is mirrored in x.
    auto shape = Place("L", {{0, 0, 0}, 0, {-1, 1, 1}});
    auto poly = shape->AddComponent<PolygonCollider2D>();
    // The far triangle is mirrored too: (-10.2, 0.2) is 0.2 + 0.2 from its corner, under the
    // slanted side where the two add up to 1, while (-10.8, 0.8) adds up to 1.6 and is outside.
    poly->SetPaths({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{10, 0}, {11, 0}, {10, 1}}});
    ExpectPoints(*poly, {{{-0.5f, 0.5f}, true},
                         {{-1.5f, 0.5f}, true},
                         {{-0.5f, 1.5f}, true},
                         {{-1.5f, 1.5f}, false},  // the notch
                         {{0.5f, 0.5f}, false},   // where it would be unmirrored
                         {{-10.2f, 0.2f}, true},
                         {{-10.8f, 0.8f}, false}},
                 "polygon");
}

TEST_F(PhysicsQueryTest, ShapeChangesAndMovesAreSeenByTheNextQuery) {
    E();
    auto parent = Place("parent", {});
    auto go = Place("box", {}, &parent->transform());
    auto box = AddBox(*go, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0}), box);

    box->SetSize({2, 2});
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}), box);
    // Moves the parent, not the object holding the collider, so the change has to reach the box
    // through the hierarchy. Its half width is now 1, which makes 10.9 the new inside point.
    parent->transform().SetPosition({10, 0, 0});
    EXPECT_FALSE(Physics2D::OverlapPoint({0.9f, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0}), box);
    EXPECT_NEAR(box->bounds().center.x, 10, 1e-5f);
    EXPECT_NEAR(box->bounds().extents.y, 1, 1e-5f);

    // An object that becomes a UI element gets a new transform; the collider follows that one.
    auto ui = Place("ui", {{-10, 0, 0}});
    auto uiBox = AddBox(*ui, {1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({-10, 0}), uiBox);
    ui->EnsureRectTransform();
    // transform() is asked for again after the switch, since the object's earlier transform has
    // been replaced. The collider was added before that and must not stay with the old one.
    ui->transform().SetPosition({-20, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({-20, 0}), uiBox);

    // Scaled to zero, as the game hides a painting area: never hit.
    go->transform().SetLocalScale({0, 0, 0});
    // The query point is the box's own centre, and the circle query below surrounds it with radius
    // 5, so a miss comes from the zero scale and not from the distance.
    EXPECT_FALSE(Physics2D::OverlapPoint({10, 0}));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({10, 0}, 5).empty());
}

TEST_F(PhysicsQueryTest, OnlyEnabledCollidersOnActiveObjectsAreHitAndTriggersAreToo) {
    E();
    auto a = Place("a", {});
    auto box = AddBox(*a, {1, 1});
    auto t = Place("trigger", {});
    AddCircle(*t, 0.5f)->SetIsTrigger(true);
    auto hidden = Place("inactive", {});
    // Deactivated before its collider is added, unlike "deactivated" below, whose collider is
    // added while the object is active. The two cover both ways a collider can end up on an
    // inactive object.
    hidden->SetActive(false);
    AddBox(*hidden, {1, 1});  // never awakened
    auto later = Place("deactivated", {});
    AddBox(*later, {1, 1});
    later->SetActive(false);

    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"a", "trigger"}));
    box->SetEnabled(false);
    EXPECT_FALSE(box->OverlapPoint({0, 0}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"trigger"}));
    box->SetEnabled(true);
    later->SetActive(true);
    // The box enabled again comes back ahead of "trigger", because the order follows the hierarchy
    // and not the moment of enabling.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"a", "trigger", "deactivated"}));

    // A destroyed collider or object reads as none at once, before the frame ends.
    Destroy(box);
    Destroy(later);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"trigger"}));
    // Destruction is completed by the frame's end, so the same query is repeated after a step to
    // show that finishing it changes nothing in the result.
    E().Step();
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"trigger"}));
}

TEST_F(PhysicsQueryTest, LayerMaskAndDepthRange) {
    E();
    struct Spot {
        const char* name;
        int layer;
        float z;
    };
    // The four boxes lie on the same spot in x and y, so only layer and z can tell them apart.
    for (Spot s : {Spot{"default", 0, 0}, Spot{"ignore", 2, 0}, Spot{"ui", 5, -50}, Spot{"deep", 0, 150}}) {
        auto go = Place(s.name, {{0, 0, s.z}});
        go->SetLayer(s.layer);
        AddBox(*go, {1, 1});
    }
    struct Case {
        int mask;
        float minDepth, maxDepth;
        std::vector<std::string> expected;
    };
    const float inf = Physics2D::kInfinity;
    // The default mask differs from the full one by leaving out layer 2. Backwards limits 100 and
    // -100 act as -100 to 100, keeping z = 0 and z = -50 but not 150. The range 150 to 150 still
    // finds "deep", so both ends are inclusive.
    for (const Case& c : std::vector<Case>{
             {Physics2D::kDefaultRaycastLayers, -inf, inf, {"default", "ui", "deep"}},
             {Physics2D::kAllLayers, -inf, inf, {"default", "ignore", "ui", "deep"}},
             {1 << 5, -inf, inf, {"ui"}},
             {1, -100, 100, {"default"}},
             {-1, 100, -100, {"default", "ignore", "ui"}},  // a range given backwards
             {-1, 150, 150, {"deep"}},
             {0, -inf, inf, {}},
         }) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + " depth " + std::to_string(c.minDepth));
        EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, c.mask, c.minDepth, c.maxDepth)), c.expected);
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0.2f, 0}, 0.1f, c.mask, c.minDepth, c.maxDepth)), c.expected);
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0.2f}, {0.1f, 0.1f}, 30, c.mask, c.minDepth, c.maxDepth)),
                  c.expected);
        std::vector<std::string> rayNames;
        // The boxes start at x = -0.5, so a ray from x = -5 meets each of them at distance 4.5 and
        // nearness cannot settle the order.
        for (auto& hit : Physics2D::RaycastAll({-5, 0}, {1, 0}, 10, c.mask, c.minDepth, c.maxDepth))
            rayNames.push_back(hit.collider->gameObject().name());
        EXPECT_EQ(rayNames, c.expected);  // all at the same distance: hierarchy order
    }
}

TEST_F(PhysicsQueryTest, ResultsComeInHierarchyOrder) {
    E();
    // Built out of order: "second" is created first, then moved behind "first"; "child" sits
    // under "first" but was created last; "first" holds two colliders.
    auto second = Place("second", {});
    AddBox(*second, {4, 4});
    auto first = Place("first", {});
    first->transform().SetAsFirstSibling();
    auto firstBox = AddBox(*first, {4, 4});
    auto firstCircle = AddCircle(*first, 2);
    auto child = Place("child", {}, &first->transform());
    AddBox(*child, {4, 4});
    auto elder = Place("elder", {}, &first->transform());
    elder->transform().SetAsFirstSibling();
    AddCircle(*elder, 2);

    // A parent's colliders come before its children's, siblings go by sibling index, and colliders
    // on one object go in the order they were added.
    const std::vector<std::string> expected{"first", "first", "elder", "child", "second"};
    auto all = Physics2D::OverlapPointAll({0, 0});
    EXPECT_EQ(Names(all), expected);
    ASSERT_EQ(all.size(), 5u);
    // Both colliders belong to "first", so their names cannot show which came first; the pointers
    // can.
    EXPECT_EQ(all[0], firstBox);
    EXPECT_EQ(all[1], firstCircle);
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1)), expected);
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0}, {1, 1}, 10)), expected);
    // The single-result queries return the head of that same order, not the collider nearest the
    // query's centre.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), firstBox);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1), firstBox);
    EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {1, 1}, 0), firstBox);
}

TEST_F(PhysicsQueryTest, OverlapCircleAndTurnedBoxMeetShapesExactly) {
    E();
    auto round = Place("round", {{0, 0, 0}});
    AddCircle(*round, 1);
    auto square = Place("square", {{4, 0, 0}});
    AddBox(*square, {2, 2});

    struct Case {
        Vec2 center, size;
        float angle;
        std::vector<std::string> expected;
    };
    // The circle ends at x = 1 and the square begins at x = 3. A query box 1.9 wide about x = 2
    // covers 1.05 to 2.95 and touches neither; at 2.1 wide it covers 0.95 to 3.05 and meets both.
    // Turning the bar by -20 degrees lowers its right end to about y = 0.47, below the square's
    // top at 1; turning it by +20 lowers the left end instead.
    for (const Case& c : std::vector<Case>{
             {{2, 0}, {1.9f, 0.2f}, 0, {}},                   // the gap between them
             {{1.5f, 0}, {1.1f, 0.2f}, 0, {"round"}},         // reaches the circle only
             {{2, 0}, {2.1f, 0.2f}, 0, {"round", "square"}},  // and the box's edge
             {{2, 1.5f}, {6, 0.1f}, 0, {}},                   // a bar above both
             {{2, 1.5f}, {6, 0.1f}, -20, {"square"}},         // turned down onto the box
             {{2, 1.5f}, {6, 0.1f}, 20, {"round"}},           // turned down onto the circle
             {{2, 2.5f}, {0, 0}, 0, {}},                      // a zero box is a point
             {{4, 0}, {0, 0}, 0, {"square"}},
         }) {
        SCOPED_TRACE("box at " + std::to_string(c.center.x) + "," + std::to_string(c.center.y));
        EXPECT_EQ(Names(Physics2D::OverlapBoxAll(c.center, c.size, c.angle)), c.expected);
    }
    // Both shapes are exactly 1 away from (2, 0), so radii just under and just over 1 separate a
    // miss from a hit on both.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({2, 0}, 0.95f)), std::vector<std::string>{});
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({2, 0}, 1.05f)), (std::vector<std::string>{"round", "square"}));
    // The box's corner (3, 1) is sqrt(2) from (2, 2).
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({2, 2}, 1.40f)), std::vector<std::string>{});
    // The round collider's edge is about 1.83 from (2, 2), so this radius reaches the square
    // alone.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({2, 2}, 1.43f)), (std::vector<std::string>{"square"}));
}

TEST_F(PhysicsQueryTest, RaysReportHitsNearestFirstAndZeroLengthRaysTestAPoint) {
    E();
    auto near = Place("near", {{2, 0, 0}});
    AddBox(*near, {1, 1});
    auto far = Place("far", {{6, 0, 0}});
    AddCircle(*far, 1);
    auto around = Place("around", {{0, 0, 0}});
    AddCircle(*around, 0.5f);

    auto hits = Physics2D::RaycastAll({0, 0}, {2, 0});  // direction length does not matter
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "around");
    EXPECT_EQ(hits[0].distance, 0);
    // The ray starts inside this circle, so there is no entry point to take a normal from; the hit
    // gets distance 0 and a normal opposite to the ray's unit direction.
    EXPECT_EQ(hits[0].normal, (Vec2{-1, 0}));
    EXPECT_EQ(hits[1].collider->gameObject().name(), "near");
    EXPECT_NEAR(hits[1].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[1].point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-5f);
    EXPECT_EQ(hits[2].collider->gameObject().name(), "far");
    EXPECT_NEAR(hits[2].distance, 5, 1e-5f);

    // The direction has length 1.6008, and reaching (2, 0.5) takes two of it, 3.2016. A limit of 4
    // therefore hits, with fraction 3.2016 / 4 = 0.8, while the limit of 3 further down stops
    // short.
    auto limited = Physics2D::RaycastAll({0, 3}, {1, -1.25f}, 4);  // meets the box's top at (2, 0.5)
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].collider->gameObject().name(), "near");
    EXPECT_NEAR(limited[0].point.x, 2, 1e-4f);
    EXPECT_NEAR(limited[0].point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(limited[0].distance, 3.2016f, 1e-3f);
    EXPECT_NEAR(limited[0].fraction, limited[0].distance / 4, 1e-6f);
    EXPECT_NEAR(limited[0].normal.y, 1, 1e-5f);
    EXPECT_FALSE(Physics2D::Raycast({0, 3}, {1, -1.25f}, 3));

    EXPECT_EQ(Physics2D::Raycast({-5, 0}, {1, 0}).collider->gameObject().name(), "around");
    // From x = 4 the other two colliders lie behind the ray and are not reported.
    EXPECT_EQ(Physics2D::Raycast({4, 0}, {1, 0}).collider->gameObject().name(), "far");
    // The far circle ends at x = 7, so the ray travels 1000 - 7 = 993; leaving out the distance
    // must not cut it short of that.
    EXPECT_NEAR(Physics2D::Raycast({1000, 0}, {-1, 0}).distance, 993, 1e-3f);

    // Zero length, zero direction or a tiny distance: the colliders containing the origin.
    for (auto [dir, dist] : std::vector<std::pair<Vec2, float>>{{{0, 0}, 0}, {{1, 0}, 0}, {{0, 0}, 5}, {{1, 0}, 1e-6f}}) {
        // The origin (2.2, 0) is within the near box, which spans x 1.5 to 2.5. The reported point
        // is the origin itself, hence the exact comparisons.
        auto at = Physics2D::RaycastAll({2.2f, 0}, dir, dist);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].collider->gameObject().name(), "near");
        EXPECT_EQ(at[0].point, (Vec2{2.2f, 0}));
        EXPECT_EQ(at[0].distance, 0);
        EXPECT_TRUE(Physics2D::RaycastAll({3, 3}, dir, dist).empty());
    }
}

TEST_F(PhysicsQueryTest, CollidersReadTheirDesignerFieldsFromData) {
    E();
    WriteFile("Resources/Pieces.template.json", R"({ "root": { "name": "Pieces", "children": [
        { "name": "box", "position": [1, 0, 0], "components": [
            { "type": "BoxCollider2D", "size": [2, 0.5], "offset": [0, 1], "isTrigger": true } ] },
        { "name": "ball", "position": [5, 0, 0], "components": [ { "type": "CircleCollider2D", "radius": 2 } ] },
        { "name": "tri", "position": [-5, 0, 0], "components": [
            { "type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [0, 2]] } ] } ] } })");
    // The template is written after the engine has started, so the resources are scanned again
    // before it is looked up by name.
    engine::Resources::Of(E()).Rescan();
    auto root = InstantiateTemplate("Pieces");
    ASSERT_TRUE(root);
    auto box = Physics2D::OverlapPoint({1.9f, 1.2f});
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger());
    // The offset moves the box's centre to (1, 1), covering y 0.75 to 1.25. If the offset were not
    // read, this point would be the centre and would hit.
    EXPECT_FALSE(Physics2D::OverlapPoint({1, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({6.9f, 0})->gameObject().name(), "ball");
    // In the triangle's own space this is (0.9, 0.8), adding up to 1.7 and inside the slanted side
    // at 2. The miss below is (1.1, 1.2), adding up to 2.3.
    EXPECT_EQ(Physics2D::OverlapPoint({-4.1f, 0.8f})->gameObject().name(), "tri");
    EXPECT_FALSE(Physics2D::OverlapPoint({-3.9f, 1.2f}));

    // A copy carries the fields.
    Instantiate(root->transform().Find("tri")->gameObject());
    // The copy lies over the original, so a second hit at the same point shows that its outline
    // came along.
    EXPECT_EQ(Physics2D::OverlapPointAll({-4.1f, 0.8f}).size(), 2u);
}

}  // namespace
