// The planes a convex hull keeps for queries: around a pad, a ramp and a spike, every point of a
// grid compared with GJK's distance. The bounds must never exceed it (a query would call a
// touching hull clear), and an answer taken as exact must be it.
#include "engine/physics/HullShape.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::physics_detail::HullShape;

std::vector<btScalar> Prism(int sides, float radius, float height) {
    std::vector<btScalar> xyz;
    for (int i = 0; i <= sides; ++i) { // the seam corner twice, as a render mesh has it
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        for (float y : {0.0f, height})
            xyz.insert(xyz.end(), {radius * std::cos(a), y, radius * std::sin(a)});
    }
    return xyz;
}

std::vector<btScalar> Ramp() { // 2 m wide, rising from 0 to 1 m over 4 m
    return {-1, 0, -2, 1, 0, -2, -1, 0, 2, 1, 0, 2, -1, 1, 2, 1, 1, 2};
}

std::vector<btScalar> Spike() {
    return {-1, 0, -1, 1, 0, -1, 0, 0, 1, 0.2f, 1.5f, 0};
}

std::vector<btScalar> Tile() { // flat: no inside, and its rim has no face of its own
    return {-1, 0.5f, -1, 1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f, 1, 0, 0.5f, 0};
}

TEST(HullShape, PlaneBoundsNeverExceedTheDistanceAndExactAnswersAreIt) {
    struct Case {
        const char* name;
        std::vector<btScalar> points;
        bool solid;
    };
    const Case cases[] = {{"pad", Prism(24, 1, 1), true},
                          {"ramp", Ramp(), true},
                          {"spike", Spike(), true},
                          {"tile", Tile(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HullShape hull(c.points.data(), static_cast<int>(c.points.size() / 3), 3 * sizeof(btScalar));
        ASSERT_GT(hull.faceCount(), 1u);
        EXPECT_EQ(hull.solid(), c.solid);
        int exact = 0, edgesTighter = 0, checked = 0;
        for (float x = -2.5f; x <= 2.5f; x += 0.2f)
            for (float y = -1.0f; y <= 2.5f; y += 0.2f)
                for (float z = -2.5f; z <= 2.5f; z += 0.2f) {
                    const btVector3 p(x, y, z);
                    btGjkEpaSolver2::sResults r;
                    // GJK leaves the margin out of its distance; the bounds are to the points' hull.
                    const btScalar gjk =
                        btGjkEpaSolver2::SignedDistance(p, 0, &hull, btTransform::getIdentity(), r);
                    if (!(std::fabs(gjk) < 100)) continue; // GJK gave no answer here
                    const btScalar distance = gjk + hull.getMargin();
                    ++checked;
                    const HullShape::FaceDistance f = hull.DistanceAboveFaces(p);
                    const btScalar edges = hull.DistanceAboveEdges(p);
                    ASSERT_LE(f.distance, distance + 1e-4f) << x << " " << y << " " << z;
                    ASSERT_LE(edges, distance + 1e-4f) << x << " " << y << " " << z;
                    edgesTighter += edges > f.distance + 0.01f;
                    if (!f.exact) continue;
                    ++exact;
                    ASSERT_NEAR(f.distance, distance, 1e-3f) << x << " " << y << " " << z;
                    ASSERT_GT(f.normal.dot(r.normal), 0.999f) << x << " " << y << " " << z;
                }
        EXPECT_GT(checked, 1000);
        if (hull.solid()) {
            EXPECT_GT(exact, checked / 10);
            EXPECT_GT(edgesTighter, checked / 20);
        }
    }
}

} // namespace
