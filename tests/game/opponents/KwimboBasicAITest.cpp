// The basic policy against its written rule, with the random draws replayed from the same seed.
#include "game/opponents/KwimboBasicAI.h"
#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "game/opponents/KwimboAIConfiguration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Pobbin::Game;
using AI::KwimboAIData;
using AI::KwimboAIInputData;
using AI::KwimboBasicAI;
using engine::Quaternion;
using engine::Vector3;

// Gives each test a world of its own and one objective list. Objects placed for an earlier case
// stay in the world when a test clears the list; only the list decides what the policy sees.
class BasicAI : public ::testing::Test {
protected:
    /// Objective points at the given world positions, in visiting order.
    void Objectives(std::initializer_list<Vector3> points) {
        for (Vector3 p : points) {
            engine::GameObject& go = h.world().CreateObject("Objective");
            go.transform().SetPosition(p);
            objectives.emplace_back(&go);
        }
    }
    KwimboAIInputData At(Vector3 position, Quaternion rotation = Quaternion::identity()) {
        // The input is handed the address of the fixture's list, so a test without objectives
        // passes an empty list, not a null one.
        return KwimboAIInputData(KwimboAIData(1, position, rotation), &objectives);
    }

    // Declared before the references so that it is destroyed after them.
    engine::Harness h;
    std::vector<engine::Ref<engine::GameObject>> objectives;
};

// Each seed is used twice: first to read the values the policy is about to draw, then to run the
// policy on them. The expected answer is then rebuilt from those values with the rule written out
// here.
TEST_F(BasicAI, ForceAndDirectionFollowTheTwoDrawsOfEveryCall) {
    // A level target and a steeply rising one: the yaw error moves the aim less for the second,
    // so it shoots more often.
    struct Case {
        Vector3 target;
        Quaternion rotation;
    };
    // Distance over 75 sets the base force and the second draw shifts it by up to 0.2. At 50 m
    // that is 0.67, so 0.47 to 0.87 and no clamping; at about 90.6 m it is 1.21, so even the
    // lowest draw clamps to 1.
    const Case cases[] = {
        {{30, 0, 40}, Quaternion::identity()},       // 50 m away, level
        {{0.5f, 60, 0.5f}, Quaternion::identity()},  // almost straight up
        {{-10, 2, 90}, Quaternion::Euler(10, 0, 0)}, // beyond 75 m, on a slope
    };
    for (const Case& c : cases) {
        objectives.clear();
        Objectives({c.target});
        // A new policy per case starts again at objective 0; with a single objective, all 400
        // calls aim at the same target.
        KwimboBasicAI ai;
        int shots = 0;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            engine::Random::InitState(seed);
            // The order matters: yaw error in degrees first, force error second. Swapping these
            // lines would replay the wrong values.
            const float a = engine::Random::Range(-20.0f, 20.0f);
            const float e = engine::Random::Range(-0.2f, 0.2f);
            // The value after the two draws; the policy must leave the generator exactly here.
            const float next = engine::Random::value();

            engine::Random::InitState(seed);
            const AI::KwimboAIOutputData out = ai.ProcessAI(At({0, 0, 0}, c.rotation));
            EXPECT_EQ(engine::Random::value(), next) << "exactly two draws per call";

            // The creature stands at the origin, so the target's position is also the offset to
            // it.
            const Vector3 u = c.target.normalized();
            const Vector3 w = Quaternion::AngleAxis(a, Vector3::up()) * u;
            // For a level target the angle equals the yaw error, so only draws within 0.5 of a 40
            // degree span shoot: about 10 of 400. The steep target leans so little from vertical
            // that even 20 degrees of yaw moves the aim by about 0.23 degrees, and every call
            // shoots.
            const bool shoots = Vector3::Angle(u, w) < 0.5f;
            const float force = shoots ? std::clamp(e + c.target.magnitude() / 75.0f, 0.0f, 1.0f) : 0.0f;
            EXPECT_FLOAT_EQ(out.shotForce, force) << "seed " << seed;
            const Vector3 up = c.rotation * Vector3::up();
            // The direction is checked for calls that hold fire too, and on the slope it follows
            // the tilted ground, not the horizontal.
            const Vector3 dir = Vector3::ProjectOnPlane(w, up).normalized();
            EXPECT_NEAR((out.shotDirection - dir).magnitude(), 0, 1e-5f);
            EXPECT_NEAR(Vector3::Dot(out.shotDirection, up), 0, 1e-5f) << "direction lies on the ground";
            shots += out.shotForce > 0;
        }
        if (c.target.y > 50)
            EXPECT_GT(shots, 40) << "a steep target is shot at far more often";
        else
            EXPECT_LT(shots, 40) << "about one call in forty shoots at a level target";
    }
}

TEST_F(BasicAI, AdvancesOneObjectivePerCallAndStopsAtTheLast) {
    Objectives({{0, 0, 2}, {0, 0, 4}, {0, 0, 6}});
    KwimboBasicAI ai;
    EXPECT_EQ(ai.nextTargetIndex(), 0);
    // Within 7.5 m of all three: one step per call, never past the end.
    const int expected[] = {1, 2, 2, 2};
    // The calls go 0 to 1, then 1 to 2, and then stay at 2, the last index of three.
    for (int want : expected) {
        (void)ai.ProcessAI(At({0, 0, 0}));
        EXPECT_EQ(ai.nextTargetIndex(), want);
    }
}

TEST_F(BasicAI, TheReachDistanceIsStrict) {
    // 7.5 is exact in binary floating point, so the comparison really lands on the limit. The
    // second point gives the index somewhere to go, since the last objective is never left.
    Objectives({{0, 0, 7.5f}, {0, 0, 20}});
    KwimboBasicAI ai;
    (void)ai.ProcessAI(At({0, 0, 0}));
    EXPECT_EQ(ai.nextTargetIndex(), 0) << "exactly 7.5 m away is not reached";
    (void)ai.ProcessAI(At({0, 0, 0.01f}));
    EXPECT_EQ(ai.nextTargetIndex(), 1);
}

// An empty list must not shift the random sequence for whatever draws next.
TEST_F(BasicAI, WithoutObjectivesItStillDrawsTwiceAndNeverShoots) {
    KwimboBasicAI ai;
    engine::Random::InitState(7);
    (void)engine::Random::value();
    (void)engine::Random::value();
    const float third = engine::Random::value();
    engine::Random::InitState(7);
    const AI::KwimboAIOutputData out = ai.ProcessAI(At({0, 0, 0}));
    EXPECT_EQ(out.shotForce, 0);
    EXPECT_EQ(out.shotDirection, Vector3::zero());
    EXPECT_EQ(engine::Random::value(), third);
}

TEST(BasicAIIdentity, HasAnEmptyNameAndTheZeroColour) {
    KwimboBasicAI ai;
    EXPECT_EQ(ai.AIName(), "");
    EXPECT_EQ(ai.KwimboColor(), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(ai.aiState, AI::KwimboAI::AIState::Aiming);
    EXPECT_FLOAT_EQ(ai.minObjectiveDistance, 7.5f);
}

TEST(PolicyByName, OnlyTheFullClassNameMakesAPolicy) {
    struct Case {
        const char* name;
        bool policy;
    };
    const Case cases[] = {{"Pobbin.Game.AI.KwimboBasicAI", true},
                          {"None", false},
                          {"KwimboBasicAI", false},
                          {"", false},
                          {"pobbin.game.ai.kwimbobasicai", false}};
    for (const Case& c : cases) {
        const auto ai = KwimboAIConfiguration{c.name}.InitializeAI();
        EXPECT_EQ(ai != nullptr, c.policy) << c.name;
        if (ai) { EXPECT_NE(dynamic_cast<KwimboBasicAI*>(ai.get()), nullptr); }
    }
    // A fresh object every time: policy state never carries over.
    const KwimboAIConfiguration basic{"Pobbin.Game.AI.KwimboBasicAI"};
    EXPECT_NE(basic.InitializeAI().get(), nullptr);
    // Both objects are held while compared; if the first were freed, the second could reuse its
    // address.
    auto one = basic.InitializeAI(), two = basic.InitializeAI();
    EXPECT_NE(one.get(), two.get());
}

TEST(PolicyOutput, ClampsTheForceAndNormalisesTheDirection) {
    struct Case {
        float force;
        Vector3 direction;
        float wantForce;
        Vector3 wantDirection;
    };
    // The direction (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while one of length 1e-7 is
    // too short to normalise and becomes zero. NaN needs its own row because every ordered
    // comparison with it is false, so a plain clamp would let it through.
    const Case cases[] = {{1.7f, {0, 0, 5}, 1, {0, 0, 1}},
                          {-0.3f, {3, 0, 4}, 0, {0.6f, 0, 0.8f}},
                          {0.4f, {0, 1e-7f, 0}, 0.4f, {0, 0, 0}},
                          {NAN, {0, 2, 0}, 0, {0, 1, 0}}};
    for (const Case& c : cases) {
        const AI::KwimboAIOutputData out(c.force, c.direction);
        EXPECT_FLOAT_EQ(out.shotForce, c.wantForce);
        EXPECT_NEAR((out.shotDirection - c.wantDirection).magnitude(), 0, 1e-6f);
    }
    EXPECT_EQ(AI::KwimboAIOutputData::None().shotForce, 0);
    EXPECT_EQ(AI::KwimboAIOutputData::None().shotDirection, Vector3::zero());
}

} // namespace
