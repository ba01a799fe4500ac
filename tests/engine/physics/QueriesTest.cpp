// Ray and sphere casts: hits, the start-inside rule that keeps the caster's own collider out,
// layer masks, triggers, distances; overlap tests.
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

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
    EXPECT_NEAR(hit.distance, 0.0f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);

    // Lifted clear of the ground (kinematic, so it stays), the sweep travels to it.
    Body(ball).SetIsKinematic(true);
    Body(ball).SetPosition({0, 1.3f, 0});
    ASSERT_TRUE(Physics::SphereCast({0, 1.3f, 0}, 0.5f, Vector3::down(), hit, 1.6f, LayerMask::AllLayers));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 0.8f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit.point.x, 0.0f, 0.01f);
    EXPECT_FALSE(Physics::SphereCast({0, 1.3f, 0}, 0.5f, Vector3::down(), hit, 0.7f, LayerMask::AllLayers));
}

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
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
    // Rays skip what they start inside too.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // From outside, the same colliders are hit.
    ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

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
        int mask;
        QueryTriggerInteraction triggers;
        bool queriesHitTriggers;
        const char* expected; // nullptr: no hit
    };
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
    RaycastHit hits[4];
    const int n = Physics::SphereCastNonAlloc({0, 6, 0}, 0.5f, Vector3::down(), hits, 20.0f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject().name, "High");
    EXPECT_NEAR(hits[0].distance, 2.5f, 0.01f);
    EXPECT_EQ(hits[1].collider->gameObject().name, "Low");
    EXPECT_NEAR(hits[1].distance, 5.5f, 0.01f);
    EXPECT_EQ(Physics::SphereCastAll({0, 6, 0}, 0.5f, Vector3::down(), 20.0f).size(), 2u);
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
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({3, 1.2f, 0}, 0.3f)), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({3, 0.2f, 0}, 0.3f)),
              (std::vector<std::string>{"Ball", "Ground"}));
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
    ramp.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                              {0, 2, 1, 0, 3, 2});
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Seconds(2.0f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 2}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ramp");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

} // namespace

namespace {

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
            if (!Physics::SphereCast(ball.transform().position(), 0.5f, Vector3::down(), hit, 1.6f,
                                     LayerMask::AllLayers) ||
                hit.collider->gameObject().name != "Ground")
                ++misses;
            else
                EXPECT_GT(hit.normal.y, 0.99f);
        }
        EXPECT_GT(probes, 50);
        EXPECT_EQ(misses, 0);
        world.Destroy(*ground);
        world.Destroy(ball);
        Frames(1);
    }
}

TEST_F(PhysicsFixture, StartOverlapsCountOnlyWhenTheSweepMovesIntoThem) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({1.0f, 2, 0}); // its face at x = 0.4, inside the probe's reach
    wall.AddComponent<BoxCollider>(Vector3{1.2f, 4, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0.45f, 0}, 0.5f, Vector3::down(), hit, 1.6f));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_EQ(hit.distance, 0.0f);
    ASSERT_TRUE(Physics::SphereCast({0, 0.45f, 0}, 0.5f, Vector3::right(), hit, 1.6f));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.4f, 1e-4f);
    EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, Vector3::left(), hit, 1.6f));

    // A caster whose own collider is a convex hull is left out just the same.
    GameObject& hull = world.CreateObject("Hull");
    hull.transform().SetPosition({-3, 1.0f, 0});
    auto& mesh = hull.AddComponent<MeshCollider>();
    mesh.SetConvex(true);
    mesh.SetMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, 0.5f}}, {});
    ASSERT_TRUE(Physics::SphereCast({-3, 1.0f, 0}, 0.25f, Vector3::down(), hit, 2.0f));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 0.75f, 0.01f);
}

} // namespace
