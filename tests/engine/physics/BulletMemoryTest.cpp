// Bullet's blocks come from the physics module's recycler: a body leaving the world and coming
// back (a respawn turns a creature kinematic, then dynamic again) frees and allocates its
// broad-phase proxy and tree nodes, and after warm-up that reaches no system heap.
#include "PhysicsTestSupport.h"

#include "engine/physics/BulletMemory.h"

using namespace physics_test;

namespace {

TEST_F(PhysicsFixture, RespawnsAfterWarmUpReachNoSystemHeap) {
    const BlockRecycler& recycler = physics_detail::BulletRecycler();
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            Box("Tile", {-8.0f + i * 4.0f, 0, -8.0f + j * 4.0f}, {4, 1, 4});
    const std::size_t beforeBalls = recycler.SystemAllocations();
    std::vector<GameObject*> balls;
    for (int k = 0; k < 4; ++k) {
        balls.push_back(&Ball("Ball", {-6.0f + k * 4.0f, 0.5f, 0}));
        Body(*balls.back()).SetVelocity({2.0f, 0, 1.0f - k * 0.5f});
    }
    Frames(2);
    ASSERT_GT(recycler.SystemAllocations(), beforeBalls) << "Bullet does not allocate from the recycler";

    // One respawn of every creature: placed kinematic at its checkpoint, a few frames later
    // launched again, then rolling over the tiles and their contacts.
    auto respawnAll = [&](int round) {
        for (int k = 0; k < 4; ++k) {
            Rigidbody& rb = Body(*balls[static_cast<std::size_t>(k)]);
            rb.SetIsKinematic(true);
            rb.SetPosition({-6.0f + k * 4.0f, 0.5f, (round % 3) * 2.0f - 2.0f});
        }
        Frames(2);
        for (int k = 0; k < 4; ++k) {
            Rigidbody& rb = Body(*balls[static_cast<std::size_t>(k)]);
            rb.SetIsKinematic(false);
            rb.SetVelocity({1.5f + k * 0.5f, 0, (round % 2) ? 1.0f : -1.0f});
        }
        Frames(6);
    };
    for (int round = 0; round < 10; ++round)
        respawnAll(round);
    const std::size_t warm = recycler.SystemAllocations();
    for (int round = 10; round < 60; ++round)
        respawnAll(round);
    EXPECT_EQ(recycler.SystemAllocations(), warm);
    EXPECT_GT(balls[0]->transform().position().x, -6.0f) << "the creatures rolled between respawns";
}

} // namespace
