/*
 * Checks how a sequence lays tweens, gaps and callbacks on one timeline and plays it as a unit.
 * Tests build a chain, step whole frames of 0.125 s and compare values or the events that Mark
 * records with the game time. Once a tween is appended, the sequence drives it and decides when it
 * ends. Loops, delays, nesting and early completion are each checked at the frame where the
 * timeline should turn.
 */
#include "TweenFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

struct SequenceTest : TweenFixture {
    std::vector<std::string> events;
    /// Records `name@<game time>`.
    std::function<void()> Mark(std::string name) {
        return [this, name] { events.push_back(name + "@" + std::to_string(world.time().time)); };
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksMakeOneTimeline) {
    Probe a, b, c, d;
    Sequence s =
        Sequence::Create()
            .Append(Tween::Float(a.Get(), a.Set(), 1, 0.5f).OnStart(Mark("A")))                 // 0 .. 0.5
            .Join(Tween::Float(b.Get(), b.Set(), 1, 0.25f).OnStart(Mark("B")))                  // 0 .. 0.25
            .AppendInterval(0.25f)                                                              // .. 0.75
            .AppendCallback(Mark("cb"))                                                         // 0.75
            .Append(Tween::Float(c.Get(), c.Set(), 1, 0.5f).SetDelay(0.25f).OnStart(Mark("C"))) // 1 .. 1.5
            .Insert(0.25f, Tween::Float(d.Get(), d.Set(), 1, 0.25f).OnStart(Mark("D")))         // 0.25 .. 0.5
            .InsertCallback(0.125f, Mark("early"))
            .PrependInterval(0.5f) // everything half a second later
            .OnComplete(Mark("done"));
    // Appended parts make 0.5 + 0.25 + (0.25 delay + 0.5) = 1.5 s, and the prepended gap adds 0.5.
    // The joined and inserted tweens end inside that span and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    // 2.5 s, half a second past the end, so a callback that ran twice would show up in the list.
    Frames(20);
    // Entries sharing a time keep the order in which they were added, as A and B do. D was
    // inserted at 0.25 and fires at 0.75 because of the prepended gap.
    EXPECT_EQ(events, (std::vector<std::string>{"A@0.500000", "B@0.500000", "early@0.625000", "D@0.750000",
                                                "cb@1.250000", "C@1.500000", "done@2.000000"}));
    for (Probe* p : {&a, &b, &c, &d})
        EXPECT_EQ(p->value, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindToTheStartValues) {
    // The tutorial's slide hint: fade in, move, fade out, forever; the restart brings the
    // finger back without a step of its own.
    Transform& finger = NewTransform("Finger");
    Probe alpha;
    int loops = 0;
    Sequence s = Sequence::Create()
                     .Append(Tween::Float(alpha.Get(), alpha.Set(), 1.0f, 0.25f))
                     .Append(Tween::LocalMove(finger, {10, 0, 0}, 0.5f))
                     .Append(Tween::Float(alpha.Get(), alpha.Set(), 0.0f, 0.25f))
                     .AppendCallback([&] { ++loops; })
                     .SetLoops(-1);
    // The fade in ends at 0.25 s and the move at 0.75 s, so the fade out stands at its first
    // moment with alpha still 1.
    Frames(6); // 0.75 s
    EXPECT_EQ(finger.localPosition().x, 10.0f);
    EXPECT_EQ(alpha.value, 1.0f);
    Frames(2); // 1.0 s: the loop ends and the next begins
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(finger.localPosition().x, 0.0f);
    EXPECT_EQ(alpha.value, 0.0f);
    Frame(); // 1.125 s: fading in again, from 0
    // Half way through the 0.25 s fade, the default out-quad ease gives 1 - 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(alpha.value, 0.75f);
    EXPECT_EQ(finger.localPosition().x, 0.0f);
    Frames(15); // 3.0 s
    EXPECT_EQ(loops, 3);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, ZeroLengthStepAtTheEndRunsEveryLoop) {
    // Press-and-slide: ... then back to the start in 0 s.
    Transform& finger = NewTransform("Finger");
    Sequence::Create()
        .Append(Tween::LocalMove(finger, {10, 0, 0}, 0.5f))
        .Append(Tween::LocalMove(finger, {0, 0, 0}, 0.0f))
        .SetLoops(2);
    Frames(3);
    EXPECT_GT(finger.localPosition().x, 0.0f);
    // Both steps finish in this one frame: the move reaches 10 and the zero-length step then
    // writes 0, so 10 is not seen here.
    Frame(); // 0.5 s: the move ends and the jump back runs
    EXPECT_EQ(finger.localPosition().x, 0.0f);
    Frames(2);
    EXPECT_GT(finger.localPosition().x, 0.0f);
    Frames(2);
    EXPECT_EQ(finger.localPosition().x, 0.0f);
}

TEST_F(SequenceTest, YoyoPlaysBackwards) {
    Probe p;
    Sequence::Create()
        .Append(Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(4);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    Frames(4);
    EXPECT_EQ(p.value, 1.0f);
    Frames(2);
    // 1.25 s in, the second pass has run back for 0.25 s: 1 - 0.25 = 0.75. Two more frames bring
    // it to 0.5.
    EXPECT_FLOAT_EQ(p.value, 0.75f);
    Frames(2);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
    Frames(4);
    EXPECT_EQ(p.value, 0.0f);
}

TEST_F(SequenceTest, TheSequenceOwnsItsTweens) {
    Probe p;
    Tween inner = Tween::Float(p.Get(), p.Set(), 1.0f, 1.0f);
    Sequence s = Sequence::Create().Append(inner);
    Frame();
    inner.Kill(); // ignored: kill the sequence instead
    EXPECT_TRUE(inner.IsActive());
    // Had the appended tween stayed on its own in the system, the count would be 2.
    EXPECT_EQ(tweens().ActiveCount(), 1) << "the inner tween does not run by itself";
    const float before = p.value;
    Frame();
    EXPECT_GT(p.value, before);

    // Started: no more changes.
    Probe q;
    // The sequence has already run a frame, so it refuses the tween: its length stays 1 s and the
    // tween keeps playing as a separate one.
    s.Append(Tween::Float(q.Get(), q.Set(), 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    bool killed = false;
    s.OnKill([&] { killed = true; });
    s.Kill();
    EXPECT_TRUE(killed);
    EXPECT_FALSE(inner.IsActive());
    // Half a second is too short for the refused 1 s tween to end, so it still counts.
    Frames(4);
    EXPECT_EQ(tweens().ActiveCount(), 1) << "only the refused tween remains, running alone";
}

TEST_F(SequenceTest, DelayAndNestingAndCompleteCallbacks) {
    Probe a, b;
    Sequence inner = Sequence::Create()
                         .Append(Tween::Float(a.Get(), a.Set(), 1.0f, 0.25f))
                         .Append(Tween::Float(b.Get(), b.Set(), 1.0f, 0.25f).OnComplete(Mark("b")));
    Sequence outer = Sequence::Create()
                         .AppendCallback(Mark("begin"))
                         .Append(inner)
                         .SetDelay(0.25f)
                         .OnStart(Mark("start"))
                         .OnComplete(Mark("done"));
    // 0.25 s of delay plus 0.5 s for the nested sequence ends exactly here, and the inner callback
    // comes before the outer OnComplete.
    Frames(6);
    EXPECT_EQ(events,
              (std::vector<std::string>{"start@0.250000", "begin@0.250000", "b@0.750000", "done@0.750000"}));
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillCompleteRunsToTheEnd) {
    Probe a, b;
    bool done = false;
    Sequence s = Sequence::Create()
                     .Append(Tween::Float(a.Get(), a.Set(), 1.0f, 0.5f))
                     .Append(Tween::Float(b.Get(), b.Set(), 2.0f, 0.5f))
                     .OnComplete([&] { done = true; });
    // At 0.125 s the first tween is under way and the second has not begun, so Kill(true) has to
    // carry both to their ends.
    Frame();
    s.Kill(true);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 2.0f);
    EXPECT_TRUE(done);
}

} // namespace
