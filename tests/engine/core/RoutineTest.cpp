/*
 * Checks coroutines and delayed calls against a simulated clock. A component starts a Routine,
 * which runs at once up to its first wait; after that each world tick resumes the routines whose
 * wait is over. The tests count log entries or ticks after a known number of 0.1 s frames, so they
 * fix both the order and the frame of a resume. They also cover what ends a routine or an invoke
 * early: a stop, a cancel, or its object being deactivated or destroyed.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct RoutineFixture : ::testing::Test {
    SimulatedClock clock;
    World world{clock};
    // Runs `n` ticks of `dt` seconds each. Waits are checked once per tick, so a delay ends on the
    // first tick at or after its time: 0.25 s takes three default frames.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            world.Tick();
        }
    }
};

struct Steps : Component {
    std::vector<std::string> log;
    bool flag = false;

    Routine Child() {
        log.push_back("child-start");
        co_await WaitForSeconds(0.25f);
        log.push_back("child-end");
    }
    Routine Main() {
        log.push_back("start");
        co_await NextFrame{};
        log.push_back("next-frame");
        co_await WaitForSeconds(0.5f);
        log.push_back("half-second");
        // Polled while frames run; the lambda reads the component through `this`, so the component
        // must outlive the wait.
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag");
        // Awaiting another routine runs it up to its own first wait, and Main goes on when the
        // child has finished.
        co_await Child();
        log.push_back("after-child");
    }
};

TEST_F(RoutineFixture, WaitsResumeInOrderAndOnTime) {
    auto& s = world.CreateObject("R").AddComponent<Steps>();
    s.StartCoroutine(s.Main());
    EXPECT_EQ(s.log, (std::vector<std::string>{"start"})) << "runs to its first wait at once";
    Frames(1);
    EXPECT_EQ(s.log.back(), "next-frame");
    Frames(4); // 0.4 s of the 0.5 s wait
    EXPECT_EQ(s.log.back(), "next-frame");
    Frames(1);
    EXPECT_EQ(s.log.back(), "half-second");
    // Extra frames with the flag still false must not let the routine past its WaitUntil.
    Frames(3);
    EXPECT_EQ(s.log.back(), "half-second");
    s.flag = true;
    Frames(1);
    // A single frame logs both "flag" and "child-start": the child begins within the same resume
    // that ended the wait.
    EXPECT_EQ(s.log.back(), "child-start");
    // 0.3 s covers the child's 0.25 s wait, and the parent carries on in the frame in which the
    // child ends.
    Frames(3);
    EXPECT_EQ(s.log, (std::vector<std::string>{"start", "next-frame", "half-second", "flag", "child-start",
                                               "child-end", "after-child"}));
}

TEST_F(RoutineFixture, ScaledWaitsStopWithTimeButRealtimeWaitsDoNot) {
    struct R : Component {
        int scaled = 0, real = 0;
        Routine A() {
            co_await WaitForSeconds(0.2f);
            ++scaled;
        }
        Routine B() {
            co_await WaitForSecondsRealtime(0.2f);
            ++real;
        }
    };
    auto& r = world.CreateObject("R").AddComponent<R>();
    r.StartCoroutine(r.A());
    r.StartCoroutine(r.B());
    // Set after both routines have entered their waits, so it must affect waits already under way.
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(r.scaled, 0);
    // Five frames are 0.5 s of real time, but no game time passes at scale 0.
    EXPECT_EQ(r.real, 1);
    Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(r.scaled, 1);
}

TEST_F(RoutineFixture, RoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
    struct Loop : Component {
        int ticks = 0;
        Routine Run() {
            for (;;) {
                ++ticks;
                co_await NextFrame{};
            }
        }
    };
    auto& a = world.CreateObject("A").AddComponent<Loop>();
    auto& b = world.CreateObject("B").AddComponent<Loop>();
    RoutineHandle ha = a.StartCoroutine(a.Run());
    b.StartCoroutine(b.Run());
    Frames(2);
    // One tick from StartCoroutine itself and one from each of the two frames.
    EXPECT_EQ(a.ticks, 3);
    EXPECT_TRUE(world.IsRoutineRunning(ha));
    a.gameObject().SetActive(false);
    // Deactivation ends the routine at once, without waiting for a frame.
    EXPECT_FALSE(world.IsRoutineRunning(ha));
    world.Destroy(b.gameObject());
    Frames(3);
    EXPECT_EQ(a.ticks, 3);
    a.gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(a.ticks, 3) << "a stopped routine does not come back with its object";
}

TEST_F(RoutineFixture, RoutineMayStopItselfAndOthersSafely) {
    struct S : Component {
        RoutineHandle other;
        int otherTicks = 0, selfTicks = 0;
        Routine Other() {
            for (;;) {
                ++otherTicks;
                co_await NextFrame{};
            }
        }
        Routine Self() {
            ++selfTicks;
            co_await NextFrame{};
            StopCoroutine(other);
            // Stopping takes hold at the next co_await: the line below still runs, the one after
            // the wait does not, so selfTicks ends at 2.
            StopAllCoroutines(); // includes this very routine
            ++selfTicks;         // the body still finishes this resume
            co_await NextFrame{};
            ++selfTicks;
        }
    };
    auto& s = world.CreateObject("S").AddComponent<S>();
    s.other = s.StartCoroutine(s.Other());
    s.StartCoroutine(s.Self());
    Frames(4);
    EXPECT_EQ(s.selfTicks, 2);
    // One tick at the start and at most one in the first frame, depending on whether Other is
    // resumed before Self stops it.
    EXPECT_LE(s.otherTicks, 2);
}

TEST_F(RoutineFixture, InvokesFireAfterTheirDelayAndCanBeCancelled) {
    struct I : Component {};
    auto& c = world.CreateObject("I").AddComponent<I>();
    int once = 0, repeat = 0, cancelled = 0;
    c.Invoke([&] { ++once; }, 0.25f);
    // First call after 0.1 s, then one every 0.2 s.
    c.InvokeRepeating([&] { ++repeat; }, 0.1f, 0.2f);
    int id = c.Invoke([&] { ++cancelled; }, 0.2f);
    c.CancelInvoke(id);
    Frames(2);
    // 0.2 s have passed, short of the 0.25 s delay; the next frame reaches 0.3 s.
    EXPECT_EQ(once, 0);
    Frames(1);
    EXPECT_EQ(once, 1);
    Frames(7); // t = 1.0: repeats at 0.1, 0.3, 0.5, 0.7, 0.9
    EXPECT_EQ(repeat, 5);
    EXPECT_EQ(cancelled, 0);
    // The single call has fired by now, but the repeating one is still pending.
    EXPECT_TRUE(c.IsInvoking());
    // Without an id, this cancels all of the component's invokes.
    c.CancelInvoke();
    Frames(3);
    EXPECT_EQ(repeat, 5);
    EXPECT_FALSE(c.IsInvoking());
}

TEST_F(RoutineFixture, DestroyedOwnersInvokesNeverRun) {
    struct I : Component {};
    auto& c = world.CreateObject("I").AddComponent<I>();
    bool ran = false;
    c.Invoke([&] { ran = true; }, 0.1f);
    // The call falls due in the next frame, while its owner is still waiting to be destroyed at
    // that frame's end, and it must not run even then.
    world.Destroy(c.gameObject());
    Frames(3);
    EXPECT_FALSE(ran);
}

} // namespace
