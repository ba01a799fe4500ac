// Ray and sphere casts: hits, the start-inside rule that keeps the caster's own collider out,
// layer masks, triggers, distances; overlap tests.
#include "PhysicsTestSupport.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace physics_test;

namespace {

// The probe has the ball's own radius and starts at its centre, so it begins wholly inside the
// caster's collider. The test relies on that collider being skipped, without any layer mask to
// exclude it.
TEST_F(PhysicsFixture, GroundProbeFromInsideTheCastersOwnSphereHitsTheGround) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {0, 1.5f, 0});
    Seconds(2.0f); // resting, its collider around the probe's start
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(ball.transform().position(), 0.5f, Vector3::down(), hit, 1.6f,
                                    LayerMask::AllLayers));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &ground.transform());
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The probe's surface already touches the ground when the ball rests, so there is almost no
    // distance left to travel.
    EXPECT_NEAR(hit.distance, 0.0f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);

    // Lifted clear of the ground (kinematic, so it stays), the sweep travels to it.
    Body(ball).SetIsKinematic(true);
    Body(ball).SetPosition({0, 1.3f, 0});
    ASSERT_TRUE(Physics::SphereCast({0, 1.3f, 0}, 0.5f, Vector3::down(), hit, 1.6f, LayerMask::AllLayers));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    // The distance is measured by how far the sphere's centre moves, not from the start to the
    // contact point: 1.3 - 0.5 = 0.8.
    EXPECT_NEAR(hit.distance, 0.8f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit.point.x, 0.0f, 0.01f);
    // The same sweep cut to 0.7 stops 0.1 short of the ground and must report nothing.
    EXPECT_FALSE(Physics::SphereCast({0, 1.3f, 0}, 0.5f, Vector3::down(), hit, 0.7f, LayerMask::AllLayers));
}

// The start point at y = 3 is the centre of both the 4 m box and the capsule, so two nested
// colliders have to be skipped to reach the ground. Position alone decides this, as neither of
// them belongs to a caster.
TEST_F(PhysicsFixture, SphereCastSkipsEveryColliderItStartsInside) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, 3, 0});
    wall.AddComponent<BoxCollider>(Vector3{4, 4, 4});
    GameObject& pillar = world.CreateObject("Pillar");
    pillar.transform().SetPosition({0, 3, 0});
    pillar.AddComponent<CapsuleCollider>(0.3f, 2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 3, 0}, 0.5f, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    // From y = 3 down to the ground at 0, less the radius of 0.5. The ray below has no radius and
    // so travels the full 3 m.
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
    // Rays skip what they start inside too.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // From outside, the same colliders are hit.
    ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    // The box top is at 3 + 2 = 5, so the sweep from 10 travels 10 - 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

// Three targets are stacked under the casts: the trigger zone at the top, then the ground on layer
// 5, then the hidden box. Whatever the filters leave out lets the cast reach the next one down.
TEST_F(PhysicsFixture, QueriesFilterByLayerMaskAndTriggerInteraction) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    ground.layer = 5;
    GameObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({0, 3, 0});
    zone.AddComponent<BoxCollider>(Vector3{2, 1, 2}).SetIsTrigger(true);
    GameObject& hidden = Box("Hidden", {0, -3, 0});
    hidden.layer = LayerMask::IgnoreRaycastLayer;
    // Layers are read on entry to the world: re-enter the two changed colliders.
    for (GameObject* g : {&ground, &hidden}) {
        g->SetActive(false);
        g->SetActive(true);
    }
    struct Case {
        // One bit per layer, so 1 << 5 selects only the ground's layer and ~(1 << 5) selects
        // everything else.
        int mask;
        QueryTriggerInteraction triggers;
        bool queriesHitTriggers;
        const char* expected; // nullptr: no hit
    };
    // UseGlobal follows the world's setting, while Ignore and Collide override it, as the third
    // and fourth rows show. The row with no hit masks out the ground and also leaves out the
    // hidden box, because DefaultRaycastLayers does not contain its layer.
    const Case cases[] = {
        {LayerMask::AllLayers, QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {LayerMask::AllLayers, QueryTriggerInteraction::UseGlobal, false, "Ground"},
        {LayerMask::AllLayers, QueryTriggerInteraction::Ignore, true, "Ground"},
        {LayerMask::AllLayers, QueryTriggerInteraction::Collide, false, "Zone"},
        {~(1 << 5), QueryTriggerInteraction::Ignore, true, "Hidden"},
        {LayerMask::DefaultRaycastLayers & ~(1 << 5), QueryTriggerInteraction::Ignore, true, nullptr},
        {1 << 5, QueryTriggerInteraction::Collide, true, "Ground"},
    };
    for (const Case& c : cases) {
        physics.SetQueriesHitTriggers(c.queriesHitTriggers);
        RaycastHit ray, sweep;
        const bool rayHit =
            Physics::Raycast({0, 10, 0}, Vector3::down(), ray, PhysicsWorld::Infinity, c.mask, c.triggers);
        const bool sweepHit = Physics::SphereCast({0, 10, 0}, 0.25f, Vector3::down(), sweep,
                                                  PhysicsWorld::Infinity, c.mask, c.triggers);
        // An assert, because the collider is read only when a hit is expected, and it would not be
        // valid after a miss.
        ASSERT_EQ(rayHit, c.expected != nullptr) << c.mask;
        ASSERT_EQ(sweepHit, c.expected != nullptr) << c.mask;
        if (c.expected) {
            EXPECT_EQ(ray.collider->gameObject().name, c.expected);
            EXPECT_EQ(sweep.collider->gameObject().name, c.expected);
        }
    }
}

TEST_F(PhysicsFixture, SphereCastAllReportsEveryHitNearestFirst) {
    Box("Low", {0, 0, 0}, {2, 1, 2});
    Box("High", {0, 3, 0}, {2, 1, 2});
    GameObject& ball = Ball("Ball", {0, 6, 0});
    Body(ball).SetIsKinematic(true);
    // There is room for more than the two expected hits, so the count of 2 is a true result and
    // not the size of the buffer.
    RaycastHit hits[4];
    const int n = Physics::SphereCastNonAlloc({0, 6, 0}, 0.5f, Vector3::down(), hits, 20.0f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject().name, "High");
    // The tops are at y = 3 and y = 0, so from 6 with radius 0.5 the sphere travels 2.5 and 5.5.
    // The kinematic ball around the start adds no hit of its own.
    EXPECT_NEAR(hits[0].distance, 2.5f, 0.01f);
    EXPECT_EQ(hits[1].collider->gameObject().name, "Low");
    EXPECT_NEAR(hits[1].distance, 5.5f, 0.01f);
    EXPECT_EQ(Physics::SphereCastAll({0, 6, 0}, 0.5f, Vector3::down(), 20.0f).size(), 2u);
    // With room for one, the call returns the number written and keeps the nearest hit instead of
    // an arbitrary one.
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 6, 0}, 0.5f, Vector3::down(), std::span(hits, 1), 20.0f), 1);
    EXPECT_EQ(hits[0].collider->gameObject().name, "High");
}

TEST_F(PhysicsFixture, OverlapSphereFindsWhatItTouches) {
    Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {3, 0.5f, 0});
    Body(ball).SetIsKinematic(true);
    GameObject& hull = world.CreateObject("Hull");
    hull.transform().SetPosition({-3, 1, 0});
    auto& mesh = hull.AddComponent<MeshCollider>();
    mesh.SetConvex(true);
    mesh.SetMesh({{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1}}, {});
    // Sorted by name, so the checks do not depend on the order in which the query returns its
    // colliders.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    // The probe's centre is 0.7 above the ball's, less than the radii 0.3 + 0.5, so they overlap.
    // Its lowest point is 0.9, well clear of the ground.
    EXPECT_EQ(names(Physics::OverlapSphere({3, 1.2f, 0}, 0.3f)), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({3, 0.2f, 0}, 0.3f)),
              (std::vector<std::string>{"Ball", "Ground"}));
    // The probe fits entirely inside the hull without touching a face, so a convex mesh must count
    // as solid and not as a surface only.
    EXPECT_EQ(names(Physics::OverlapSphere({-3, 1, 0}, 0.2f)), (std::vector<std::string>{"Hull"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 1.0f).empty());
}

TEST_F(PhysicsFixture, AConvexMeshWithRepeatedCornersKeepsEveryCorner) {
    // A render mesh repeats a corner for every face that meets there; the hull built from it
    // holds each once and must keep every corner, however often and wherever it appears.
    GameObject& pyramid = world.CreateObject("Pyramid");
    pyramid.transform().SetPosition({5, 0, 0});
    auto& mesh = pyramid.AddComponent<MeshCollider>();
    mesh.SetConvex(true);
    const Vector3 a{-1, 0, -1}, b{1, 0, -1}, c{1, 0, 1}, d{-1, 0, 1}, apex{0, 2, 0};
    mesh.SetMesh({a, b, c, a, c, d, a, b, apex, b, c, d, d, a, c, b}, {});
    struct Ray {
        float x, z;
        float height; ///< of the pyramid's surface there; < 0: the ray misses it
    };
    const Ray rays[] = {{5, 0, 2}, {5.5f, 0, 1}, {4.1f, 0.9f, 0.2f}, {5, -0.75f, 0.5f}, {6.2f, 0, -1}};
    for (const Ray& r : rays) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.z);
        RaycastHit hit;
        const bool hits = Physics::Raycast({r.x, 10, r.z}, Vector3::down(), hit, 20.0f);
        ASSERT_EQ(hits, r.height >= 0);
        if (hits) { EXPECT_NEAR(hit.point.y, r.height, 0.02f); }
    }
}

TEST_F(PhysicsFixture, TriangleMeshGroundCarriesABall) {
    GameObject& ramp = world.CreateObject("Ramp");
    // Two triangles form a flat sheet at y = 0 with no thickness. Their index order makes both
    // face upwards; keep it when changing the points.
    ramp.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                              {0, 2, 1, 0, 3, 2});
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Seconds(2.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    // At x = z = 2 the ray meets the diagonal shared by the two triangles, so this also shows that
    // nothing slips through the seam. The spot is clear of the ball resting at the origin.
    ASSERT_TRUE(Physics::Raycast({2, 5, 2}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ramp");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

} // namespace

namespace {

// The ball lands at about 8.3 m/s and may be up to 0.17 m deep in the ground for a few steps. A
// probe from its centre must find the ground even then, on a solid box as well as on a thin sheet
// of triangles.
TEST_F(PhysicsFixture, GroundProbeHoldsThroughAHardLandingOnBoxesAndMeshes) {
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh);
        GameObject* ground = nullptr;
        if (mesh) {
            ground = &world.CreateObject("Ground");
            ground->AddComponent<MeshCollider>().SetMesh(
                {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
        } else {
            ground = &Box("Ground", {0, 0, 0});
        }
        GameObject& ball = Ball("Ball", {0, 4, 0});
        auto& log = ball.AddComponent<ContactLog>();
        int misses = 0, probes = 0;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            if (!log.hasEnter) continue; // from touchdown on, sunk in or not, the ground is there
            RaycastHit hit;
            ++probes;
            // Finding nothing and finding something other than the ground both count as a miss, so
            // a hit on the ball's own collider would fail too.
            if (!Physics::SphereCast(ball.transform().position(), 0.5f, Vector3::down(), hit, 1.6f,
                                     LayerMask::AllLayers) ||
                hit.collider->gameObject().name != "Ground")
                ++misses;
            else
                EXPECT_GT(hit.normal.y, 0.99f);
        }
        // The fall takes about 42 of the 150 frames, leaving around 100 probes. The check keeps
        // the test from passing with hardly any probes made.
        EXPECT_GT(probes, 50);
        EXPECT_EQ(misses, 0);
        world.Destroy(*ground);
        world.Destroy(ball);
        Frames(1);
    }
}

// Unlike a collider that holds the start point, one that only reaches into the sphere from the
// side can be hit at once, provided the sweep moves towards it. This lets a probe beside a wall
// still find the ground.
TEST_F(PhysicsFixture, StartOverlapsCountOnlyWhenTheSweepMovesIntoThem) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({1.0f, 2, 0}); // its face at x = 0.4, inside the probe's reach
    wall.AddComponent<BoxCollider>(Vector3{1.2f, 4, 4});
    RaycastHit hit;
    // The start is 0.05 deep in the ground and 0.1 deep in the wall. Moving down heads into the
    // ground but only slides along the wall, so the ground is the hit, at distance 0.
    ASSERT_TRUE(Physics::SphereCast({0, 0.45f, 0}, 0.5f, Vector3::down(), hit, 1.6f));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_EQ(hit.distance, 0.0f);
    ASSERT_TRUE(Physics::SphereCast({0, 0.45f, 0}, 0.5f, Vector3::right(), hit, 1.6f));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    // The normal points back against the sweep, and the contact point lies on the wall's face at x
    // = 0.4, not at the sphere's leading edge at 0.5.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.4f, 1e-4f);
    // The sphere overlaps the wall here as well but moves away from it, and the ground is far
    // below, so there is nothing to hit.
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, Vector3::left(), hit, 1.6f));

    // A caster whose own collider is a convex hull is left out just the same.
    GameObject& hull = world.CreateObject("Hull");
    hull.transform().SetPosition({-3, 1.0f, 0});
    auto& mesh = hull.AddComponent<MeshCollider>();
    mesh.SetConvex(true);
    mesh.SetMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, 0.5f}}, {});
    ASSERT_TRUE(Physics::SphereCast({-3, 1.0f, 0}, 0.25f, Vector3::down(), hit, 2.0f));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    // The cast starts inside the hull at y = 1 and ends on the ground after 1 - 0.25 = 0.75.
    EXPECT_NEAR(hit.distance, 0.75f, 0.01f);
}

/// A ground probe around a convex pad (a 24-sided prism of radius 1 and height 1, corners
/// repeated as a render mesh repeats them): resting on its top, beside its side, off its rim
/// and inside it, in the live world and in a scratch copy of it. The answers the pad's face
/// planes give (clear of it, straight above a face) must agree with those GJK gives near its
/// edges.
TEST_F(PhysicsFixture, GroundProbeAroundAConvexPadTellsTouchingSideAndClearApart) {
    constexpr int kSides = 24;
    const Vector3 at{5, 0, -2};
    std::vector<Vector3> corners;
    for (int i = 0; i <= kSides; ++i) { // the seam corner twice
        const float a = 2 * Mathf::PI * static_cast<float>(i) / kSides;
        for (float y : {0.0f, 1.0f, 1.0f, 0.0f})
            corners.push_back({std::cos(a), y, std::sin(a)});
    }
    corners.push_back({0, 1, 0});
    corners.push_back({0, 0, 0});
    GameObject& pad = world.CreateObject("Pad");
    pad.transform().SetPosition(at);
    pad.transform().SetRotation(Quaternion::Euler(0, 90, 0)); // the same prism, seen turned
    auto& mesh = pad.AddComponent<MeshCollider>();
    mesh.SetConvex(true);
    mesh.SetMesh(corners, {});
    Frames(1);

    // The corner (1, 1, 0) seen from the probe, for the answers off the rim.
    const float off = 0.55f * std::sqrt(0.5f);
    struct Case {
        const char* where;
        Vector3 origin; ///< relative to the pad
        bool hits;
        float distance;
        Vector3 normal;
    };
    const Case cases[] = {
        {"resting on the top", {0, 1.45f, 0}, true, 0.0f, {0, 1, 0}},
        {"resting near the top's edge", {0.9f, 1.3f, 0}, true, 0.0f, {0, 1, 0}},
        {"above the top", {0.2f, 2.0f, 0.1f}, true, 0.495f, {0, 1, 0}},
        {"reaching over the rim", {1.2f, 1.2f, 0}, true, 0.0f, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        // Clear of the pad by 0.05 m, but no face plane shows it: the sweep finds the rim.
        {"just clear off the rim", {1 + off, 1 + off, 0}, true, 0.067f, {0.778f, 0.628f, 0}},
        {"touching the side", {1.3f, 0.5f, 0}, false, 0, {}},
        {"clear of the side", {1.7f, 0.5f, 0}, false, 0, {}},
        {"inside", {0, 0.5f, 0}, false, 0, {}},
        {"below", {0, -0.6f, 0}, false, 0, {}},
    };
    auto scratch = PhysicsScratch::Create(physics);
    ASSERT_TRUE(scratch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Vector3 origin = at + c.origin;
        RaycastHit hit;
        const bool live = Physics::SphereCast(origin, 0.5f, Vector3::down(), hit, 1.6f);
        ScratchHit copy;
        const bool copied = scratch->SphereCast(origin, 0.5f, Vector3::down(), copy, 1.6f);
        ASSERT_EQ(live, c.hits);
        ASSERT_EQ(copied, c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.collider, &mesh);
        for (const auto& [distance, normal] :
             {std::pair{hit.distance, hit.normal}, {copy.distance, copy.normal}}) {
            EXPECT_NEAR(distance, c.distance, 0.015f);
            EXPECT_NEAR(normal.x, c.normal.x, 0.02f);
            EXPECT_NEAR(normal.y, c.normal.y, 0.02f);
            EXPECT_NEAR(normal.z, c.normal.z, 0.02f);
        }
    }
}

/// A sweep that starts touching the ground beside a slope it also touches, above a shelf it
/// can only sweep to: one slot takes the most head-on touch, more room takes the shelf after
/// the touches, and a copy answers as the live world does. Both orders of creation, so
/// neither touch is always met first.
TEST_F(PhysicsFixture, ASweepStartingInTouchReportsTheMostHeadOnTouchThenWhatItSweeps) {
    const Vector3 origin{0, 0.45f, 0};
    const Vector3 slopeUp{-std::sqrt(0.5f), std::sqrt(0.5f), 0};
    for (bool slopeFirst : {true, false}) {
        SCOPED_TRACE(slopeFirst ? "slope made first" : "ground made first");
        std::vector<GameObject*> made;
        auto slope = [&] {
            // Its top face 0.4 m from the probe's centre, met at 45 degrees.
            GameObject& go = world.CreateObject("Slope");
            go.transform().SetPosition(origin - slopeUp * 0.9f);
            go.transform().SetRotation(Quaternion::Euler(0, 0, 45));
            go.AddComponent<BoxCollider>(Vector3{4, 1, 4});
            made.push_back(&go);
        };
        if (slopeFirst) slope();
        made.push_back(&Box("Ground", {0, 0, 0}));
        if (!slopeFirst) slope();
        made.push_back(&Box("Shelf", {0, -1, 0}));
        Frames(1);

        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(origin, 0.5f, Vector3::down(), hit, 1.6f));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

        RaycastHit hits[4];
        ASSERT_EQ(Physics::SphereCastNonAlloc(origin, 0.5f, Vector3::down(), hits, 1.6f), 3);
        EXPECT_EQ(hits[0].distance, 0.0f);
        EXPECT_EQ(hits[1].distance, 0.0f);
        EXPECT_EQ(hits[2].collider->gameObject().name, "Shelf");
        EXPECT_NEAR(hits[2].distance, 0.95f, 0.01f);
        EXPECT_EQ(Physics::SphereCastNonAlloc(origin, 0.5f, Vector3::down(), std::span(hits, 2), 1.6f), 2);
        EXPECT_EQ(hits[1].distance, 0.0f);

        auto scratch = PhysicsScratch::Create(physics);
        ScratchHit copy;
        ASSERT_TRUE(scratch->SphereCast(origin, 0.5f, Vector3::down(), copy, 1.6f));
        EXPECT_EQ(copy.collider, slopeFirst ? 1 : 0); // the ground, copied in the world's order
        EXPECT_EQ(copy.distance, 0.0f);
        EXPECT_NEAR(copy.normal.y, 1.0f, 1e-4f);

        for (GameObject* go : made)
            world.Destroy(*go);
        Frames(1);
    }
}

} // namespace
