/*
 * Steps tweens on the fixture's simulated clock and checks the values they write, the callbacks
 * they run and when they end. A typical test builds a tween over a Probe or a Transform, advances
 * it with Frame or Frames (1/8 s a frame unless given) and compares the result with the ease
 * worked out by hand, out-quad where none is set. A tween without a delay already moves in its
 * first frame, so four frames are half of a one-second tween. Tests that change the time scale set
 * it back to 1 before they end.
 */
#include "TweenFixture.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

using TweenTiming = TweenFixture;

// --- timing ----------------------------------------------------------------------------------------

TEST_F(TweenTiming, DelayThenStartThenEasedMotionThenComplete) {
    Probe p;
    std::vector<std::string> calls;
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f)
                  .SetDelay(0.5f)
                  .OnStart([&] { calls.push_back("start@" + std::to_string(p.value)); })
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });

    Frames(3); // 0.375 s: still waiting
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(p.writes, 0);
    EXPECT_TRUE(calls.empty());

    p.value = 0.5f; // the start value is read when the delay is over, not at creation
    Frame();        // 0.5 s: delay over, first value at elapsed 0
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "start@0.500000");
    EXPECT_FLOAT_EQ(p.value, 0.5f);

    Frames(4); // 1.0 s: half way; out-quad is the default ease
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75. It applies to the way from the start value
    // 0.5 to 1, which gives 0.875.
    EXPECT_FLOAT_EQ(p.value, 0.5f + 0.5f * 0.75f);

    Frames(3); // 1.375 s
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(calls.size(), 1u);
    Frame(); // 1.5 s: done, exactly on the end value
    EXPECT_EQ(p.value, 1.0f);
    // OnKill belongs to a natural end as well, and runs after OnComplete.
    EXPECT_EQ(calls, (std::vector<std::string>{"start@0.500000", "complete", "kill"}));
    EXPECT_FALSE(t.IsActive());

    const int writes = p.writes;
    Frames(4);
    EXPECT_EQ(p.writes, writes) << "a finished tween writes no more";
}

// The delay runs out in the middle of a frame. Were the surplus dropped, the value would still be
// 0 after it and the tween would lag behind its schedule.
TEST_F(TweenTiming, TheRestOfTheDelayFrameMovesTheTween) {
    Probe p;
    Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f).SetDelay(0.25f).SetEase(Ease::Linear);
    Frame(0.3125f); // 0.25 s of delay and 0.0625 s of motion
    EXPECT_FLOAT_EQ(p.value, 0.0625f);
}

TEST_F(TweenTiming, ZeroDurationLandsOnTheNextUpdate) {
    Probe p;
    bool done = false;
    Tween t = Tween::Float(p.Get(), p.Set(), -50.0f, 0.0f).OnComplete([&] { done = true; });
    // Creation writes nothing even at zero duration, which leaves the chained OnComplete time to
    // be attached before the tween ends.
    EXPECT_EQ(p.value, 0.0f);
    Frame();
    EXPECT_EQ(p.value, -50.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, UnscaledTweensIgnoreTheTimeScale) {
    Probe game, real;
    Tween::Float(game.Get(), game.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween::Float(real.Get(), real.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    // Half a second passes on the unscaled clock and none on the game clock.
    Frames(4);
    EXPECT_EQ(game.value, 0.0f);
    EXPECT_FLOAT_EQ(real.value, 0.5f);
    Time::SetTimeScale(0.5f);
    // At half speed these four frames add 0.25 s of game time, while the unscaled tween gets its
    // second half second and finishes.
    Frames(4);
    EXPECT_FLOAT_EQ(game.value, 0.25f);
    EXPECT_EQ(real.value, 1.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTiming, DelayedCallsOnEitherClock) {
    std::vector<std::string> calls;
    Tween::DelayedCall(0.5f, [&] { calls.push_back("game"); });
    // The last argument puts this call on the unscaled clock.
    Tween::DelayedCall(
        0.5f, [&] { calls.push_back("real"); }, true);
    Time::SetTimeScale(0.0f);
    // 0.375 s, one frame short of the 0.5 s delay on the unscaled clock. The game clock has not
    // moved at all, so its call needs four frames of its own once the scale is back at 1.
    Frames(3);
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    Frames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

// No frame is stepped here: a tween counts as active from its creation, and the fixture's world
// holds a TweenSystem.
TEST_F(TweenTiming, TweensStepInPostUpdateOfTheCurrentWorld) {
    Probe p;
    Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f);
    EXPECT_NE(world.GetSystem<TweenSystem>(), nullptr);
    EXPECT_EQ(tweens().ActiveCount(), 1);
}

// --- loops -----------------------------------------------------------------------------------------

TEST_F(TweenTiming, RestartLoopsJumpBackAndCountDown) {
    Probe p;
    int completes = 0, starts = 0;
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3, LoopType::Restart)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++completes; });
    // One value per 1/8 s, a quarter of a loop. Where two loops meet, at 0.5 s and 1.0 s, the
    // value is already the 0 of the new loop and not the 1 of the old one; the end value shows up
    // only when the third loop is over, at 1.5 s.
    const float expected[] = {0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f};
    // A frame of no length starts the tween without moving it, so the samples below fall on whole
    // multiples of 1/8 s.
    Frame(0.0f); // starts at 0
    for (float v : expected) {
        EXPECT_FLOAT_EQ(p.value, v);
        Frame(0.125f);
    }
    EXPECT_EQ(p.value, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(starts, 1) << "OnStart runs once, not every loop";
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, YoyoForeverBreathesBetweenStartAndTarget) {
    // The menu logo: 1 -> 1.2 -> 1 ... over 3 s each way with in-out-sine.
    Transform& logo = NewTransform("Logo");
    Tween t = Tween::Scale(logo, 1.2f, 3.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Frame(0.0f); // starts, reads scale 1
    Frames(12);  // 1.5 s
    // In-out-sine is 0.5 at half time, so the scale is 1 + 0.2 * 0.5 = 1.1, on the way out and on
    // the way back alike.
    EXPECT_NEAR(logo.localScale().x, 1.1f, 1e-5f);
    Frames(12); // 3 s
    EXPECT_NEAR(logo.localScale().x, 1.2f, 1e-5f);
    Frames(12); // 4.5 s, on the way back
    EXPECT_NEAR(logo.localScale().x, 1.1f, 1e-5f);
    Frames(12); // 6 s
    EXPECT_NEAR(logo.localScale().x, 1.0f, 1e-5f);
    // 480 frames are 60 s, ten full trips of 6 s there and back, so the logo is due at scale 1
    // again.
    Frames(480); // a minute later, still going and still in range
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(logo.localScale().x, 1.0f, 1e-4f);
}

TEST_F(TweenTiming, FiniteYoyoEndsBackAtTheStart) {
    Probe p;
    // The way there and the way back count as one loop each, so two loops make a single round trip
    // that finishes on the start value.
    Tween::Float(p.Get(), p.Set(), 10.0f, 0.25f).SetLoops(2, LoopType::Yoyo);
    Frame(0.0f);
    Frame(0.25f);
    EXPECT_EQ(p.value, 10.0f);
    Frame(0.25f);
    EXPECT_EQ(p.value, 0.0f);
}

// --- start values ------------------------------------------------------------------------------------

TEST_F(TweenTiming, RelativeAndFromStarts) {
    Transform& box = NewTransform("Box");
    box.SetLocalPosition({5, 20, 1});
    // Toast float-up: local y from where it is to that + 150, after 0.1 s... here after 0.25 s.
    Tween::LocalMoveAxis(box, 1, 150.0f, 1.0f).SetRelative().SetDelay(0.25f).SetEase(Ease::Linear);
    box.SetLocalPosition({5, 30, 1}); // moved before the delay ends: the start is 30
    // Two frames use up the delay and leave the box at its start, y = 30. The eight that follow
    // are the one second of motion, and 30 + 150 = 180.
    Frames(2);
    Frames(8);
    EXPECT_EQ(box.localPosition().y, 180.0f);
    EXPECT_EQ(box.localPosition().x, 5.0f);

    Probe alpha;
    alpha.value = 0.7f;
    // From replaces the start value, so the 0.7 held by the probe plays no part: half way is 0.5,
    // where a tween from 0.7 would be at 0.85.
    Tween::Float(alpha.Get(), alpha.Set(), 1.0f, 1.0f).From(0.0f).SetEase(Ease::Linear);
    EXPECT_EQ(alpha.value, 0.0f) << "From writes its value at once";
    Frames(4);
    EXPECT_FLOAT_EQ(alpha.value, 0.5f);
}

TEST_F(TweenTiming, TransformTweensReachTheirTargets) {
    Transform& parent = NewTransform("Parent");
    // The offset parent tells world space from local space: for the child to reach world x = 0,
    // its local x has to become -10.
    parent.SetPosition({10, 0, 0});
    Transform& a = world.CreateObject("A", &parent).transform();
    Transform& b = NewTransform("B");
    Transform& c = NewTransform("C");
    Tween::Move(a, {0, 5, 0}, 0.5f);
    Tween::LocalMove(b, {1, 2, 3}, 0.5f);
    Tween::Scale(c, Vector3{2, 3, 4}, 0.5f);
    Frames(4);
    EXPECT_NEAR(a.position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(a.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(a.localPosition().x, -10.0f, 1e-5f);
    EXPECT_EQ(b.localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(c.localScale(), (Vector3{2, 3, 4}));
}

TEST_F(TweenTiming, EulerRotationTakesTheShortWayRound) {
    // The countdown's "Roll!": local Euler (0, 0, 15) to (0, 0, -15), in-out-sine.
    Transform& label = NewTransform("Label");
    label.SetLocalEulerAngles({0, 0, 15});
    Tween::LocalRotate(label, {0, 0, -15}, 1.0f).SetEase(Ease::InOutSine);
    float maxAngle = 0;
    // The short way from 15 to -15 is 30 degrees through 0, so the label is never more than 15
    // degrees from upright and passes upright at i = 3, which is 0.5 s. The other way round would
    // be 330 degrees and pass through 180.
    for (int i = 0; i < 8; ++i) {
        Frame();
        maxAngle = std::max(maxAngle, Quaternion::Angle(label.localRotation(), Quaternion::identity()));
        if (i == 3) {
            EXPECT_NEAR(Quaternion::Angle(label.localRotation(), Quaternion::identity()), 0.0f, 1e-2f);
        }
    }
    EXPECT_LE(maxAngle, 15.01f) << "went the long way round";
    EXPECT_NEAR(Quaternion::Angle(label.localRotation(), Quaternion::Euler(0, 0, -15)), 0.0f, 1e-2f);

    // Past 180 the short way crosses 0/360: 350 -> 10 is a 20-degree turn.
    Transform& wrist = NewTransform("Wrist");
    wrist.SetEulerAngles({0, 350, 0});
    Tween::Rotate(wrist, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    // Half of the 20-degree turn from 350 ends at 360, which is the identity rotation.
    Frames(4);
    EXPECT_NEAR(Quaternion::Angle(wrist.rotation(), Quaternion::identity()), 0.0f, 1e-2f);
}

TEST_F(TweenTiming, FastBeyond360TurnsTheWholeWay) {
    Transform& fast = NewTransform("Fast");
    Transform& full = NewTransform("Full");
    Tween::LocalRotate(fast, {0, 360, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalRotate(full, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // The check has to be made half way, since after a whole turn both objects would be back at
    // the identity. By the short way 360 degrees is no turn at all, while FastBeyond360 stands at
    // 180 here.
    Frames(4);
    EXPECT_NEAR(Quaternion::Angle(fast.localRotation(), Quaternion::identity()), 0.0f, 1e-2f)
        << "360 is where it is";
    EXPECT_NEAR(Quaternion::Angle(full.localRotation(), Quaternion::identity()), 180.0f, 1e-2f);
}

// A plain function cannot capture anything, so the function-pointer form of the setter writes to
// this global.
float g_freeTarget = 0;
void SetFreeTarget(float v) {
    g_freeTarget = v;
}

TEST_F(TweenTiming, EverySetterFormWritesTheSameValues) {
    // Small setters are kept inline, larger ones in a std::function; both must behave alike,
    // also in a slot a tween of the other form used before.
    float inlined = 0, wide = 0, wrapped = 0;
    g_freeTarget = 0;
    // Three pointers are there to make the closure below too big for the inline form. The
    // static_asserts pin down which form each lambda takes, so a change to the size limit cannot
    // quietly turn this into a test of one form.
    float* to[3] = {&wide, &wide, &wide};
    auto small = [&inlined](float v) { inlined = v; };
    auto large = [a = to[0], b = to[1], c = to[2]](float v) { *a = *b = *c = v; };
    static_assert(detail::InlineFloatSetter<decltype(small)>);
    static_assert(!detail::InlineFloatSetter<decltype(large)>);
    std::function<void(float)> function = [&wrapped](float v) { wrapped = v; };
    auto zero = [] { return 0.0f; };

    Tween::Float(zero, small, 1.0f, 1.0f);
    Tween::Float(zero, large, 1.0f, 1.0f);
    Tween::Float(zero, function, 1.0f, 1.0f);
    Tween::Float(zero, &SetFreeTarget, 1.0f, 1.0f);
    Frames(4);
    for (float v : {inlined, wide, wrapped, g_freeTarget})
        EXPECT_FLOAT_EQ(v, 0.75f) << "half way on out-quad";
    Frames(4);
    for (float v : {inlined, wide, wrapped, g_freeTarget})
        EXPECT_EQ(v, 1.0f);

    // Each form after the other in the same slot writes only its own target.
    float first = 0, second = 0;
    // Three captured pointers again, so this slot holds the larger form first, then an inline
    // setter, then a std::function. The tween is killed before its first update, hence first stays
    // 0.
    Tween old = Tween::Float(zero, [&first, p = &first, q = &first](float v) { *p = *q = first = v; }, 1, 1);
    old.Kill();
    // An update passes between the kill and the next tween, so that the slot can be taken again.
    // The index assertion guards the test itself: on a different slot the checks below would show
    // nothing about leftovers.
    Frame();
    Tween fresh = Tween::Float(zero, [&second](float v) { second = v; }, 1.0f, 1.0f);
    ASSERT_EQ(fresh.index(), old.index()) << "the slot was expected to be reused";
    Frames(4);
    EXPECT_EQ(first, 0.0f);
    EXPECT_FLOAT_EQ(second, 0.75f);
    fresh.Kill();
    Frame();
    Tween third = Tween::Float(zero, function, 1.0f, 1.0f);
    ASSERT_EQ(third.index(), old.index());
    wrapped = 0;
    Frames(4);
    EXPECT_FLOAT_EQ(second, 0.75f) << "the killed tween's setter is not called again";
    EXPECT_FLOAT_EQ(wrapped, 0.75f);
}

TEST_F(TweenTiming, VectorTweenThroughGetterAndSetter) {
    Vector3 v{1, 1, 1};
    Tween::Vector([&] { return v; }, [&](Vector3 x) { v = x; }, {3, -1, 1}, 1.0f).SetEase(Ease::Linear);
    Frames(4);
    // Each component goes half of its own way: 1 to 3 gives 2, 1 to -1 gives 0, and 1 to 1 stays.
    EXPECT_EQ(v, (Vector3{2, 0, 1}));
}

TEST_F(TweenTiming, QuaternionRotationFollowsTheShortestArc) {
    Transform& t = NewTransform();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    Tween::RotateQuaternion(t, to, 1.0f).SetEase(Ease::Linear);
    Frames(4);
    // Being 45 degrees from both ends of a 90-degree turn shows that the rotation lies on the arc
    // between them; one of the two angles alone would also fit a rotation about some other axis.
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity()), 45.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), to), 45.0f, 0.05f);
    Frames(4);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), to), 0.0f, 1e-3f);
}

TEST_F(TweenTiming, ColourAndFadeTweens) {
    Color tint{1, 0, 0, 1};
    Tween::Color([&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 0, 1, 0}, 1.0f)
        .SetEase(Ease::Linear);
    Frames(4);
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.b, 0.5f);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);

    Color image{0.2f, 0.4f, 0.6f, 1};
    Tween::Fade([&] { return image; }, [&](Color c) { image = c; }, 0.0f, 0.5f);
    image.g = 0.9f; // rgb read again each frame: a fade changes the alpha only
    Frames(4);
    EXPECT_EQ(image, (Color{0.2f, 0.9f, 0.6f, 0.0f}));
}

// --- kill ------------------------------------------------------------------------------------------

using TweenKill = TweenFixture;

TEST_F(TweenKill, KillStopsWhereItStandsAndKillCompleteJumpsToTheEnd) {
    Probe a, b;
    int completes = 0, kills = 0;
    Tween ta = Tween::Float(a.Get(), a.Set(), 1.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
    Tween tb = Tween::Float(b.Get(), b.Set(), 1.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++completes; })
                   .OnKill([&] { ++kills; });
    Frames(2);
    ta.Kill();
    EXPECT_FLOAT_EQ(a.value, 0.25f);
    EXPECT_EQ(completes, 0);
    // OnKill has run by the time Kill returns; no frame is needed in between.
    EXPECT_EQ(kills, 1);
    // Kill(true) writes the end value and runs OnComplete and then counts as a kill too, all
    // inside the call.
    tb.Kill(true);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);

    // Inert handles: every call is a no-op.
    ta.Kill();
    tb.Kill(true);
    // Setters on an ended handle can still be chained, but the callback given here is dropped: the
    // count of completes stays at 1 through the frames below.
    ta.SetEase(Ease::InBack).OnComplete([&] { ++completes; });
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(Tween{}.IsActive());
    Tween{}.Kill();
    Frames(8);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
}

TEST_F(TweenKill, AHandleNeverReachesALaterTweenInTheSameSlot) {
    Probe a, b;
    Tween old = Tween::Float(a.Get(), a.Set(), 1.0f, 1.0f);
    old.Kill();
    Frame();
    Tween fresh = Tween::Float(b.Get(), b.Set(), 1.0f, 1.0f);
    // With equal indices, the old handle has to be told from the slot's new tween by more than its
    // index. Otherwise the Kill below would end the wrong tween.
    ASSERT_EQ(fresh.index(), old.index()) << "the slot was expected to be reused";
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenKill, KillOnEndlessLoopsDoesNotComplete) {
    Probe p;
    bool completed = false;
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 0.5f).SetLoops(-1).OnComplete([&] { completed = true; });
    Frame();
    t.Complete();
    EXPECT_TRUE(t.IsActive()) << "Complete has no end to go to";
    // Unlike Complete, Kill(true) does end an endless tween, but without running OnComplete.
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenKill, KillAllOfATargetLeavesOthersRunning) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    Tween ma = Tween::LocalMove(a, {1, 0, 0}, 1.0f);
    Tween sa = Tween::Scale(a, 2.0f, 1.0f);
    Probe p;
    Tween fa = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f).SetTarget(a.gameObject());
    Tween mb = Tween::LocalMove(b, {1, 0, 0}, 1.0f);
    // The move and the scale belong to the object of their Transform without being told; the float
    // tween counts as the third because SetTarget tied it to the same object.
    EXPECT_EQ(Tween::KillAll(a.gameObject()), 3);
    EXPECT_FALSE(ma.IsActive());
    EXPECT_FALSE(sa.IsActive());
    EXPECT_FALSE(fa.IsActive());
    EXPECT_TRUE(mb.IsActive());
    // The bool overload takes no target: it kills whatever is left, here the one tween on B, and
    // true sends it to its end value first.
    EXPECT_EQ(Tween::KillAll(true), 1);
    EXPECT_EQ(b.localPosition().x, 1.0f);
}

// --- destroyed targets -----------------------------------------------------------------------------

using TweenTargets = TweenFixture;

TEST_F(TweenTargets, ADestroyedTargetKillsItsTweensBeforeTheyTouchIt) {
    GameObject& go = world.CreateObject("Wall");
    Probe p;
    bool killed = false;
    Tween move = Tween::LocalMove(go.transform(), {0, 0, 10}, 1.0f).OnKill([&] { killed = true; });
    Tween f = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f).SetTarget(go);
    // The sequence is given no target of its own. The loss of its child's target ends it as a
    // whole, even though a plain interval was still to come.
    Sequence seq = Sequence::Create().Append(Tween::Scale(go.transform(), 2.0f, 1.0f)).AppendInterval(1.0f);
    Frame();
    const int writes = p.writes;
    world.Destroy(go);
    Frame(); // destroyed at the end of this frame
    Frame(); // the tweens find their target gone
    EXPECT_TRUE(killed);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // One more write is allowed because the object still exists while the tweens of the frame that
    // destroys it are updated.
    EXPECT_LE(p.writes, writes + 1);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTargets, ATargetOrOnUpdateGivenToARunningFloatTweenTakesEffect) {
    // A running float tween takes the update's short path; what is added later must end it.
    Probe p;
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f);
    Frames(2);
    int updates = 0;
    t.OnUpdate([&] { ++updates; });
    Frames(2);
    EXPECT_EQ(updates, 2);
    // A null function takes the callback away again; the count then stays at 2.
    t.OnUpdate(nullptr);
    Frame();
    EXPECT_EQ(updates, 2);

    GameObject& go = world.CreateObject("Target");
    t.SetTarget(go);
    world.Destroy(go);
    Frame(); // destroyed at the end of this frame
    // Counted after the frame at whose end the object goes, so the next update must end the tween
    // without one more write.
    const int writes = p.writes;
    Frame();
    EXPECT_FALSE(t.IsActive()) << "a running tween whose new target is gone is killed";
    EXPECT_EQ(p.writes, writes);
}

TEST_F(TweenTargets, EveryChangeToARunningFloatTweenTakesEffectOnItsNextUpdate) {
    // A running float tween takes the update's short path; a change made between updates, or by
    // another tween's setter during one, must reach the next update all the same. Each case:
    // 0 -> 1 over 1 s (out-quad), four frames of 1/8 s, the change, one more frame.
    const float atHalf = EaseValue(Ease::OutQuad, 0.5f);
    // The change is a plain function pointer, so its lambdas capture nothing and receive the tween
    // as a handle by value.
    struct Case {
        const char* change;
        void (*apply)(Tween);
        float expected; ///< value after the frame that follows the change
        bool moving;    ///< still writing after that
    };
    // The frame after the change brings the tween to 0.625 s. Linear gives 0.625 there, out-quad 1
    // - 0.375 * 0.375, about 0.859. The clock case expects that same out-quad value: the switch
    // keeps the progress made so far, and the stopped time scale no longer matters. A kill leaves
    // the 0.75 of half time, and Complete goes to 1.
    const Case cases[] = {
        {"ease", [](Tween t) { t.SetEase(Ease::Linear); }, 0.625f, true},
        {"clock",
         [](Tween t) {
             t.SetUpdate(true);
             Time::SetTimeScale(0.0f);
         },
         EaseValue(Ease::OutQuad, 0.625f), true},
        {"kill", [](Tween t) { t.Kill(); }, atHalf, false},
        {"complete", [](Tween t) { t.Complete(); }, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Probe p;
        Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f);
        Frames(4);
        ASSERT_FLOAT_EQ(p.value, atHalf);
        c.apply(t);
        Frame();
        EXPECT_FLOAT_EQ(p.value, c.expected);
        const int writes = p.writes;
        Frame();
        EXPECT_EQ(p.writes > writes, c.moving);
        // The clock case stopped the time scale and some tweens are still running, so both are
        // cleared up before the next case.
        Time::SetTimeScale(1.0f);
        Tween::KillAll();
        Frame();
    }

    // From a setter earlier in the same update: b, made after a, takes its new ease at once.
    Probe b;
    Tween tb;
    int frame = 0;
    Tween::Float([] { return 0.0f; },
                 [&](float) {
                     // The fifth call comes in the frame that reaches 0.625 s. tb is captured by
                     // reference because it is assigned only after this tween has been made, which
                     // also places it later in the update. An ease that took hold one frame late
                     // would leave b at about 0.859.
                     if (++frame == 5) tb.SetEase(Ease::Linear);
                 },
                 1.0f, 1.0f);
    tb = Tween::Float(b.Get(), b.Set(), 1.0f, 1.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(b.value, 0.625f);
}

TEST_F(TweenTargets, SafeModeOffReportsTheKillAndSafeModeOnStaysQuiet) {
    for (bool safe : {false, true}) {
        Tween::Init({.recycleTweens = false, .safeMode = safe, .logBehaviour = LogBehaviour::Default});
        // Init logs as well, and the warning expected in the first pass would otherwise still be
        // there to fail the second, which must be quiet.
        log.Clear();
        GameObject& go = world.CreateObject("Gone");
        Tween t = Tween::Scale(go.transform(), 2.0f, 1.0f);
        world.Destroy(go);
        Frame();
        Frame();
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(log.Contains(LogLevel::Warning, "target was destroyed"), !safe) << "safe mode " << safe;
    }
}

// --- callbacks during the update ---------------------------------------------------------------------

using TweenCallbacks = TweenFixture;

TEST_F(TweenCallbacks, CallbacksMayKillAndStartTweensFreely) {
    Probe a, b, c;
    std::vector<Tween> made;
    // Update order is creation order: ta, then tc, then tself.
    Tween ta = Tween::Float(a.Get(), a.Set(), 1.0f, 0.125f);
    Tween tc = Tween::Float(c.Get(), c.Set(), 1.0f, 10.0f);
    Tween tself = Tween::Float(b.Get(), b.Set(), 1.0f, 1.0f);
    // ta completes in the first update and, from its callback, kills tc (later in the same
    // update), kills itself again, and makes enough tweens to grow the pool mid-update.
    ta.OnComplete([&] {
        tc.Kill();
        ta.Kill();
        for (int i = 0; i < 600; ++i)
            made.push_back(Tween::Float(b.Get(), b.Set(), 1.0f, 1.0f));
    });
    // The kill comes from the tween's own callback, after its value for the frame has been
    // written, which accounts for the single write to b.
    tself.OnUpdate([&] { tself.Kill(); });

    Frame();
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tc.IsActive());
    EXPECT_FALSE(tself.IsActive());
    EXPECT_EQ(c.writes, 0) << "a tween killed earlier in the update must not run";
    EXPECT_EQ(b.writes, 1) << "tself wrote once, the new tweens not yet";
    ASSERT_EQ(made.size(), 600u);
    EXPECT_EQ(tweens().ActiveCount(), 600);
    Frame();
    // tself and the 600 new tweens share the probe b: one write from the first update and 600 from
    // the second.
    EXPECT_EQ(b.writes, 601) << "tweens made in a callback run from the next update";
    EXPECT_GE(tweens().Capacity(), 600u);
}

TEST_F(TweenCallbacks, ChainedTweensFromOnComplete) {
    // The panel curtain: alpha to 1, then the callback, then alpha back to 0.
    Probe alpha;
    std::vector<std::string> order;
    Tween::Float(alpha.Get(), alpha.Set(), 1.0f, 0.5f).OnComplete([&] {
        order.push_back("covered@" + std::to_string(alpha.value));
        Tween::Float(alpha.Get(), alpha.Set(), 0.0f, 0.5f).OnComplete([&] { order.push_back("uncovered"); });
    });
    Frames(4);
    // The second tween is made during the fourth frame and first moves in the fifth, so it needs
    // four of these frames and has one to spare. It starts from the 1 that the first tween left
    // behind.
    Frames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"covered@1.000000", "uncovered"}));
    EXPECT_EQ(alpha.value, 0.0f);
}

TEST_F(TweenCallbacks, ACallbackMayReplaceItself) {
    Probe p;
    int first = 0, second = 0;
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f);
    // The callback is replaced while it is still running. The new one is not called in that same
    // update, so three frames give one call of the first and two of the second. The handle is
    // captured by value, as a copy that names the same tween.
    t.OnUpdate([&, t] {
        ++first;
        t.OnUpdate([&] { ++second; });
    });
    Frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(TweenCallbacks, AThrowingTweenIsLoggedAndKilledAndOthersGoOn) {
    Probe ok;
    int calls = 0;
    Tween bad = Tween::Float([] { return 0.0f; },
                             [&](float) {
                                 ++calls;
                                 throw std::runtime_error("setter broke");
                             },
                             1.0f, 1.0f);
    // The setter here does nothing, so the writes counted on ok come from the good tween alone.
    Tween badCb = Tween::Float(
                      ok.Get(), [](float) {}, 1.0f, 1.0f)
                      .OnUpdate([] { throw std::runtime_error("cb broke"); });
    // Made last, so both failing tweens have had their turn before it in the same update. Its two
    // writes show that neither exception cut the update short.
    Tween good = Tween::Float(ok.Get(), ok.Set(), 1.0f, 1.0f);
    Frame();
    Frame();
    // The setter threw on its first call, and the killed tween was not given a second one.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FALSE(badCb.IsActive());
    EXPECT_TRUE(good.IsActive());
    EXPECT_EQ(ok.writes, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "setter broke"));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "cb broke"));
}

// --- initialisation ----------------------------------------------------------------------------------

using TweenInit = TweenFixture;

TEST_F(TweenInit, TheApplicationManagersInitialisation) {
    // Recycling off, safe mode off, verbose logging.
    Tween::Init({.recycleTweens = false, .safeMode = false, .logBehaviour = LogBehaviour::Verbose});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "safe mode off"));
    EXPECT_FALSE(TweenSystem::Settings().safeMode);
    EXPECT_EQ(TweenSystem::Settings().logBehaviour, LogBehaviour::Verbose);
    // Verbose: calls on an ended tween are reported.
    Probe p;
    // With zero duration the next frame ends this tween, which leaves t as a handle to an ended
    // tween for the calls below.
    Tween t = Tween::Float(p.Get(), p.Set(), 1.0f, 0.0f);
    Frame();
    log.Clear();
    t.SetEase(Ease::InQuad);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SetEase ignored"));

    // The request to recycle is answered with a warning and the setting stays false. The log
    // behaviour is left out here, so it returns to its default, and the same SetEase call that was
    // reported above now passes in silence.
    Tween::Init({.recycleTweens = true});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "recycling is not offered"));
    EXPECT_FALSE(TweenSystem::Settings().recycleTweens);
    log.Clear();
    t.SetEase(Ease::InQuad);
    EXPECT_FALSE(log.Contains("SetEase ignored")) << "default logging is quiet about ended tweens";
}

} // namespace
