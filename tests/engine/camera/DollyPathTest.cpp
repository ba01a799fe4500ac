/*
 * Checks the curve a DollyPath draws through its waypoints and the TrackedDolly that places a
 * virtual camera on it. Waypoints are given in the path object's local space and results come back
 * in world space. A position on the path is measured in waypoint indices, so 1.5 lies in the
 * second segment; distances and normalized values are converted to that scale. The last test runs
 * the whole chain from dolly to virtual camera to brain to main object.
 */
#include "engine/app/Harness.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The path object is moved and turned, so a result left in local space would not match. The last
// waypoint also rises in y, which makes the final segment longer than the others.
struct DollyFixture : ::testing::Test {
    Harness h;
    DollyPath* path = nullptr;
    const std::vector<Vector3> points{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 2, 4}};
    void SetUp() override {
        GameObject& go = h.world().CreateObject("Ranking Path");
        go.transform().SetPosition({10, 0, 0});
        go.transform().SetEulerAngles({0, 90, 0});
        path = &go.AddComponent<DollyPath>();
        path->SetWaypoints(points);
    }
};

TEST_F(DollyFixture, PassesThroughEachWaypointAtItsIndexInWorldSpace) {
    // An open path with four waypoints has three segments, so positions run from 0 to 3.
    EXPECT_FLOAT_EQ(path->maxPosition(), 3.0f);
    for (int i = 0; i < 4; ++i)
        ExpectNear(path->EvaluatePosition(static_cast<float>(i)),
                   path->transform().TransformPoint(points[i]));
    // Outside the path the ends hold.
    ExpectNear(path->EvaluatePosition(-1.0f), path->EvaluatePosition(0.0f));
    ExpectNear(path->EvaluatePosition(7.0f), path->EvaluatePosition(3.0f));
}

TEST_F(DollyFixture, IsContinuousAndItsTangentFollowsTheCurve) {
    // At an even speed a 4-unit segment moves 0.04 per step of 0.01. The bound of 0.1 leaves room
    // for the curve to speed up, but not for a break at a waypoint.
    for (float p = 0; p < 3.0f; p += 0.01f)
        EXPECT_LT((path->EvaluatePosition(p + 0.01f) - path->EvaluatePosition(p)).magnitude(), 0.1f) << p;
    // Leaving the first point towards the second: along local +X, which the transform turns to world -Z.
    ExpectNear(path->EvaluateTangent(0.0f), path->transform().TransformDirection(Vector3::right()), 0.05f);
    EXPECT_GT(Vector3::Dot(path->EvaluateOrientation(0.5f) * Vector3::forward(), path->EvaluateTangent(0.5f)),
              0.999f);
}

TEST_F(DollyFixture, DistanceAndPathUnitsConvertBothWays) {
    const float length = path->PathLength();
    // The chords are 4, 4 and sqrt(4^2 + 2^2) = 4.47, about 12.47 in all. A curve through the same
    // points cannot be shorter; the 0.01 allows for error in measuring it.
    EXPECT_GT(length, 4 + 4 + std::sqrt(20.0f) - 0.01f); // at least the chords
    EXPECT_LT(length, 4 + 4 + std::sqrt(20.0f) + 2.0f);
    for (float pos : {0.0f, 0.3f, 1.0f, 1.7f, 2.5f, 3.0f})
        EXPECT_NEAR(path->FromDistance(path->ToDistance(pos)), pos, 2e-3f) << pos;
    EXPECT_FLOAT_EQ(path->ToDistance(3.0f), length);
    // A distance beyond the end is held at the last position.
    EXPECT_FLOAT_EQ(path->FromDistance(length + 5), 3.0f);
}

TEST(DollyPathTest, StraightEvenPathIsLinearAndLoopedPathWraps) {
    Harness h;
    auto& path = h.world().CreateObject("Path").AddComponent<DollyPath>();
    const std::vector<Vector3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    path.SetWaypoints(line);
    ExpectNear(path.EvaluatePosition(1.5f), {1.5f, 0, 0});
    EXPECT_NEAR(path.PathLength(), 3.0f, 1e-3f);
    // The middle segment has even neighbours, so there distance and position agree.
    EXPECT_NEAR(path.FromDistance(1.25f), 1.25f, 1e-3f);
    EXPECT_NEAR(path.ToDistance(1.75f), 1.75f, 1e-3f);
    path.looped = true;
    // Looping adds a segment from the last waypoint back to the first, so four points now span 4
    // units and not 3.
    EXPECT_FLOAT_EQ(path.maxPosition(), 4.0f);
    ExpectNear(path.EvaluatePosition(4.0f), path.EvaluatePosition(0.0f));
    // 5 wraps round to 1, the second waypoint.
    ExpectNear(path.EvaluatePosition(5.0f), {1, 0, 0});
    // Empty and single-point paths stay at the object.
    auto& empty = h.world().CreateObject("Empty").AddComponent<DollyPath>();
    ExpectNear(empty.EvaluatePosition(1.0f), {0, 0, 0});
    EXPECT_FLOAT_EQ(empty.PathLength(), 0.0f);
}

// The ranking camera: a virtual camera on a tracked dolly, its path position animated 0 -> 2.
TEST_F(DollyFixture, TrackedDollyPlacesItsVirtualCameraInEachUnit) {
    GameObject& main = h.world().CreateObject("Main");
    main.AddComponent<CameraBrain>();
    GameObject& vcGo = h.world().CreateObject("Ranking VC");
    auto& dolly = vcGo.AddComponent<TrackedDolly>();
    dolly.SetPath(path);
    auto& vc = vcGo.AddComponent<VirtualCamera>();
    // `pathPosition` is the expected place in waypoint units, whichever unit `value` is given in.
    struct Case {
        PathUnits units;
        float value;
        float pathPosition;
    };
    // Normalized is a share of maxPosition, not of the length: 0.5 of 3 is 1.5. The distance entry
    // is worked out from position 2, so the dolly must convert it back.
    const Case cases[] = {{PathUnits::PathUnits, 1.5f, 1.5f},
                          {PathUnits::Normalized, 0.5f, 1.5f},
                          {PathUnits::Distance, path->ToDistance(2.0f), 2.0f}};
    for (const Case& c : cases) {
        dolly.positionUnits = c.units;
        dolly.pathPosition = c.value;
        h.Step();
        ExpectNear(vc.state().position, path->EvaluatePosition(c.pathPosition), 5e-3f);
        ExpectNear(main.transform().position(), vc.state().position);
    }
    // A destroyed path leaves the camera where it was.
    const Vector3 last = vc.state().position;
    h.world().Destroy(path->gameObject());
    // The path goes at the end of the first frame; the second one runs without it.
    h.StepFrames(2);
    EXPECT_EQ(dolly.path(), nullptr);
    ExpectNear(vc.state().position, last);
}

} // namespace
