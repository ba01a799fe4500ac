// Trigger and collision callbacks: exactly one enter per begin and one exit per end, also when
// a collider is disabled, destroyed or teleported while touching; the layer matrix; materials.
#include "PhysicsTestSupport.h"

#include <functional>

using namespace physics_test;

namespace {

using Calls = std::vector<std::string>;

/// A "Goal" trigger volume on the ground and a ball floating (no gravity) into its middle.
struct TriggerFixture : PhysicsFixture {
    // All four are null until Build runs, and a second Build overwrites them. The world owns the
    // objects, so a pointer goes stale once its object is destroyed.
    GameObject* goal = nullptr;
    GameObject* ball = nullptr;
    ContactLog* goalLog = nullptr;
    ContactLog* ballLog = nullptr;

    void Build() {
        goal = &world.CreateObject("Goal");
        goal->tag = "Goal";
        // The 2-unit box spans x from -1 to 1, and the ball starts outside it at x -3.
        goal->transform().SetPosition({0, 1, 0});
        goal->AddComponent<BoxCollider>(Vector3{2, 2, 2}).SetIsTrigger(true);
        goalLog = &goal->AddComponent<ContactLog>();
        ball = &Ball("Ball", {-3, 1, 0});
        ball->tag = "Player";
        ballLog = &ball->AddComponent<ContactLog>();
        // Without gravity the ball holds its height and crosses the middle of the volume in a
        // straight line.
        Body(*ball).SetUseGravity(false);
    }
    // Expects the ball where Build put it: 3 units a second for one second takes it from x -3 to
    // the goal's centre at 0, where it is stopped.
    void MoveInside() {
        Body(*ball).SetVelocity({3, 0, 0});
        Seconds(1.0f);
        Body(*ball).SetVelocity({0, 0, 0});
        Frames(5);
    }
};

TEST_F(TriggerFixture, PassingThroughEntersAndExitsOnceEachSide) {
    Build();
    Body(*ball).SetVelocity({3, 0, 0});
    // Nine units of travel end near x 6, well past the goal's far side at x 1, so both the enter
    // and the exit fall within this time.
    Seconds(3.0f);
    EXPECT_EQ(ballLog->Take(), (Calls{"TriggerEnter:Goal", "TriggerExit:Goal"}));
    EXPECT_EQ(goalLog->Take(), (Calls{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(ballLog->otherTags, (std::vector<std::string>{"Goal", "Goal"}));
    // Triggers do not push.
    EXPECT_NEAR(Body(*ball).velocity().x, 3.0f, 1e-4f);
}

// One thing done to a touching pair, with the calls each side must log afterwards. An empty list
// means that no call may arrive.
struct WhileInside {
    const char* name;
    std::function<void(TriggerFixture&)> act;
    Calls goalSees;
    Calls ballSees;
};

// Each case builds a new pair, brings the ball to rest inside, acts once and then reads both logs.
// A ball that is deactivated or destroyed gets no exit itself, but the goal still does.
TEST_F(TriggerFixture, EndingAContactWhileInsideExitsExactlyOnce) {
    const WhileInside cases[] = {
        {"collider disabled",
         [](TriggerFixture& f) { f.ball->GetComponent<Collider>()->SetEnabled(false); },
         {"TriggerExit:Ball"},
         {"TriggerExit:Goal"}},
        {"object deactivated", [](TriggerFixture& f) { f.ball->SetActive(false); }, {"TriggerExit:Ball"}, {}},
        {"object destroyed", [](TriggerFixture& f) { f.world.Destroy(*f.ball); }, {"TriggerExit:Ball"}, {}},
        {"trigger disabled",
         [](TriggerFixture& f) { f.goal->GetComponent<Collider>()->SetEnabled(false); },
         {"TriggerExit:Ball"},
         {"TriggerExit:Goal"}},
        {"body teleported out",
         [](TriggerFixture& f) {
             f.Body(*f.ball).SetPosition({0, 1, 20});
         },
         {"TriggerExit:Ball"},
         {"TriggerExit:Goal"}},
        {"transform moved out",
         [](TriggerFixture& f) {
             // Moves the object through its transform and not its body, so the physics side has to
             // pick the change up and end the contact.
             f.ball->transform().SetPosition({0, 1, -20});
         },
         {"TriggerExit:Ball"},
         {"TriggerExit:Goal"}},
        {"teleported within",
         [](TriggerFixture& f) {
             // Still overlapping after the jump, so the contact continues and neither side hears
             // anything.
             f.Body(*f.ball).SetPosition({0.3f, 1.2f, 0.1f});
         },
         {},
         {}},
    };
    for (const WhileInside& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        MoveInside();
        // Taking the enters here leaves only calls caused by the action for the later checks.
        ASSERT_EQ(goalLog->Take(), (Calls{"TriggerEnter:Ball"}));
        ASSERT_EQ(ballLog->Take(), (Calls{"TriggerEnter:Goal"}));
        // The destroyed case leaves ball and ballLog dangling. These references tell whether the
        // objects still exist before they are used below.
        Ref<ContactLog> ballLogRef(ballLog);
        Ref<GameObject> ballRef(ball);
        c.act(*this);
        // A full second, so that a repeated exit or a false new enter would show up in the logs
        // too.
        Seconds(1.0f);
        EXPECT_EQ(goalLog->Take(), c.goalSees);
        if (ballLogRef) { EXPECT_EQ(ballLogRef->Take(), c.ballSees); }
        // The next case builds its pair in the same place, so the old one has to be gone first,
        // and the ball may already be.
        world.Destroy(*goal);
        if (ballRef) world.Destroy(*ballRef);
        Frames(1);
    }
}

TEST_F(TriggerFixture, ReenablingInsideEntersAgainOnce) {
    Build();
    MoveInside();
    goalLog->Take();
    Collider& c = *ball->GetComponent<Collider>();
    // Off and on again with no step between. The two changes must not cancel out: the goal sees an
    // exit and then a new enter.
    c.SetEnabled(false);
    c.SetEnabled(true);
    Seconds(0.5f);
    EXPECT_EQ(goalLog->Take(), (Calls{"TriggerExit:Ball", "TriggerEnter:Ball"}));
    ball->SetActive(false);
    ball->SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(goalLog->Take(), (Calls{"TriggerExit:Ball", "TriggerEnter:Ball"}));
}

/// Deactivates its own object when something enters (a collected pickup).
class Pickup : public Component {
public:
    // Whatever enters sets this off. The coin sits inside the goal's volume, so the test below
    // relies on those two triggers, neither given a body, not reporting each other.
    void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
};

TEST_F(TriggerFixture, ACallbackThatDeactivatesItsObjectEndsTheContactCleanly) {
    Build();
    GameObject& coin = world.CreateObject("Coin");
    coin.transform().SetPosition({0, 1, 0});
    coin.AddComponent<SphereCollider>(0.5f).SetIsTrigger(true);
    coin.AddComponent<Pickup>();
    Body(*ball).SetVelocity({3, 0, 0});
    Seconds(3.0f);
    // The goal and the coin are entered in the same step; the coin leaves during delivery.
    const Calls seen = ballLog->Take();
    // Counting by name leaves the order between the goal's and the coin's calls open. The coin's
    // exit has to arrive even though its own object is inactive by then.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "TriggerEnter:Coin"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "TriggerExit:Coin"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "TriggerEnter:Goal"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "TriggerExit:Goal"), 1);
    EXPECT_FALSE(coin.activeSelf());
}

TEST_F(PhysicsFixture, BouncesGiveOneEnterPerTouchdownAndOneExitPerTakeOff) {
    Box("Ground", {0, 0, 0});
    GameObject& ball = Ball("Ball", {0, 3, 0});
    // Maximum for the bounciness keeps it at 0.8 or more whatever the ground's material says, so
    // the ball bounces repeatedly.
    ball.GetComponent<Collider>()->SetMaterial(
        {0.6f, 0.8f, PhysicsMaterialCombine::Average, PhysicsMaterialCombine::Maximum});
    auto& log = ball.AddComponent<ContactLog>();
    Seconds(4.0f);
    const Calls calls = log.Take();
    // The loop below would pass on an empty list, so at least two touchdowns and two take-offs are
    // required first.
    ASSERT_GE(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], i % 2 == 0 ? "CollisionEnter:Ground" : "CollisionExit:Ground") << i;
}

TEST(PhysicsMaterialCombine, TheHigherRuleWins) {
    using M = PhysicsMaterialCombine;
    struct Case {
        M a, b;
        float expected;
    };
    // From lowest to highest the rules rank Average, Minimum, Multiply, Maximum. Average with
    // Multiply therefore gives 0.2 x 0.8 = 0.16, and Multiply with Maximum gives 0.8.
    const Case cases[] = {{M::Average, M::Average, 0.5f},   {M::Minimum, M::Average, 0.2f},
                          {M::Average, M::Multiply, 0.16f}, {M::Maximum, M::Minimum, 0.8f},
                          {M::Multiply, M::Maximum, 0.8f},  {M::Minimum, M::Multiply, 0.16f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(PhysicsMaterial::Combine(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f);
        // Swapping the two sides must not change the result.
        EXPECT_NEAR(PhysicsMaterial::Combine(0.8f, c.b, 0.2f, c.a), c.expected, 1e-6f);
    }
}

TEST_F(PhysicsFixture, BouncinessCombinesWithTheGroundsMaterial) {
    using M = PhysicsMaterialCombine;
    struct Case {
        M mode;
        float minRebound, maxRebound; // apex after the first bounce over the drop height
    };
    // Rebound height goes with the square of the bounciness. The ball has 1.0, so against a ground
    // of 0, for example, Maximum gives a ratio near 1, Average 0.5 squared = 0.25, and Minimum
    // none.
    const Case cases[] = {{M::Maximum, 0.7f, 1.05f}, {M::Average, 0.1f, 0.45f}, {M::Minimum, 0.0f, 0.02f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        GameObject& ground = Box("Ground", {0, 0, 0});
        GameObject& ball = Ball("Ball", {0, 2.5f, 0});
        ball.GetComponent<Collider>()->SetMaterial({0.6f, 1.0f, M::Average, c.mode});
        float apex = 0;
        bool bounced = false;
        for (int i = 0; i < 100; ++i) {
            Frames(1);
            const float vy = Body(ball).velocity().y;
            // The apex counts only after the ball has moved upwards, otherwise the drop height
            // itself would be the highest point. A ball that never rebounds leaves the apex at 0.
            if (vy > 0.01f) bounced = true;
            if (bounced) apex = std::max(apex, ball.transform().position().y - 0.5f);
        }
        // The ball's centre falls from 2.5 to 0.5 at touchdown, so the drop height is 2.
        EXPECT_GE(apex / 2.0f, c.minRebound);
        EXPECT_LE(apex / 2.0f, c.maxRebound);
        world.Destroy(ground);
        world.Destroy(ball);
        Frames(1);
    }
}

// Gives the same answer for (a, b) and (b, a), which the test needs because it sets each pair in
// one order only. For example, (0, 7) gives 35 and is ignored, while (1, 2) gives 17 and collides.
bool Ignored(int a, int b) {
    return (a * 5 + b * 5 + a * b) % 7 == 0;
}

TEST_F(PhysicsFixture, LayerMatrixDecidesEveryPairBothWays) {
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            Physics::IgnoreLayerCollision(a, b, Ignored(a, b));
    // The first index is the ball's layer and the second the layer of the ground below it.
    GameObject* balls[32][32];
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            // Grounds 2 wide and 3 apart leave gaps of 1, so each ball can meet only its own
            // ground.
            const Vector3 at{a * 3.0f, 0, b * 3.0f};
            GameObject& ground = Box("Ground", at, {2, 1, 2});
            ground.layer = b;
            // Layers are read when a collider enters the world: build under an inactive parent.
            GameObject& holder = world.CreateObject("Holder");
            holder.SetActive(false);
            GameObject& ball = world.CreateObject("Ball", &holder.transform());
            ball.layer = a;
            ball.transform().SetPosition(at + Vector3{0, 1, 0});
            ball.AddComponent<SphereCollider>(0.5f);
            ball.AddComponent<Rigidbody>();
            holder.SetActive(true);
            balls[a][b] = &ball;
        }
    Seconds(1.0f);
    int checked = 0;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            EXPECT_EQ(Physics::GetIgnoreLayerCollision(a, b), Ignored(a, b));
            // A ball that collides rests at its radius, 0.5, above the ground's top. One that
            // passes through has had a second to fall, which takes it far below -1.
            const float y = balls[a][b]->transform().position().y;
            if (Ignored(a, b))
                EXPECT_LT(y, -1.0f) << a << "," << b;
            else
                EXPECT_NEAR(y, 0.5f, 0.03f) << a << "," << b;
            ++checked;
        }
    EXPECT_EQ(checked, 1024);
}

TEST_F(PhysicsFixture, ChangingTheMatrixOrALayerWhileTouchingEndsTheContact) {
    for (bool viaMatrix : {true, false}) {
        SCOPED_TRACE(viaMatrix);
        GameObject& ground = Box("Ground", {0, 0, 0});
        ground.layer = 8;
        GameObject& ball = Ball("Ball", {0, 0.5f, 0});
        ball.layer = 0;
        auto& log = ball.AddComponent<ContactLog>();
        ball.layer = 9; // read at the next step
        Seconds(0.5f);
        ASSERT_EQ(log.Take(), (Calls{"CollisionEnter:Ground"}));
        if (viaMatrix)
            physics.IgnoreLayerCollision(8, 9);
        else
            ball.layer = 10;
        // Matters only in the layer run, where the ball is now on 10. In the matrix run the ball
        // stays on 9. No step runs between the two changes, so they take effect together.
        physics.IgnoreLayerCollision(8, 10);
        Seconds(1.0f);
        EXPECT_EQ(log.Take(), (Calls{"CollisionExit:Ground"}));
        EXPECT_LT(ball.transform().position().y, -1.0f);
        // The second run needs 8 and 9 to collide again, or its ball would never land and log the
        // first enter.
        physics.IgnoreLayerCollision(8, 9, false);
        physics.IgnoreLayerCollision(8, 10, false);
        world.Destroy(ground);
        world.Destroy(ball);
        Frames(1);
    }
}

TEST_F(PhysicsFixture, KinematicAndStaticPairsReportOnlyThroughTriggers) {
    GameObject& ground = Box("Ground", {0, 0, 0});
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& mover = world.CreateObject("Mover");
    // Half a unit of radius at height 0.4 sinks the sphere 0.1 into the ground, so the pair
    // overlaps throughout and the empty log is not due to a gap.
    mover.transform().SetPosition({0, 0.4f, 0});
    mover.AddComponent<Rigidbody>().SetIsKinematic(true);
    mover.AddComponent<SphereCollider>(0.5f);
    Seconds(0.5f);
    EXPECT_TRUE(groundLog.Take().empty());
    // Nothing moves here: the same overlap, silent as a collision, is reported once the collider
    // is a trigger.
    mover.GetComponent<Collider>()->SetIsTrigger(true);
    Seconds(0.5f);
    EXPECT_EQ(groundLog.Take(), (Calls{"TriggerEnter:Mover"}));
}

} // namespace
