// Running float tweens with nothing else to do are updated in bulk, apart from the others; a
// tween moving into and out of that bulk path must write exactly what the one-at-a-time path
// writes, frame for frame. Each scenario runs twice: as it is, and with every tween tied to a
// live object (which keeps it on the one-at-a-time path); the recorded values must match bit
// for bit.
#include "TweenFixture.h"

#include <cstring>
#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

using TweenLane = TweenFixture;

// Two whole blocks of the bulk update and a ragged last one: the first block plays one curve
// forwards, the second one curve with yoyos among it, the rest every curve.
constexpr int kCount = 300;

struct Scenario {
    std::vector<float> values = std::vector<float>(kCount, 0.0f);
    std::vector<Tween> tweens;
    std::vector<std::vector<float>> frames;
    int frame = 0;
};

/// A change made to the tweens of a run, at a frame, from between frames or from inside the
/// setter of tween `from` (during the update, before or after the changed tweens' turn).
struct Change {
    const char* what;
    int frame;
    int from; ///< -1: between frames
    void (*apply)(Scenario&);
};

const Change kChanges[] = {
    {"ease of later tweens, from an early setter", 3, 2,
     [](Scenario& r) {
         for (int i = 10; i < 100; i += 9)
             r.tweens[i].SetEase(Ease::InOutCubic);
     }},
    {"ease of earlier tweens, from a late setter", 4, 290,
     [](Scenario& r) {
         for (int i = 130; i < 250; i += 8)
             r.tweens[i].SetEase(Ease::OutBounce);
     }},
    {"ease of tweens before and after, in the same block", 13, 200,
     [](Scenario& r) {
         r.tweens[150].SetEase(Ease::Linear);
         r.tweens[210].SetEase(Ease::Linear);
     }},
    {"loops turned to yoyo mid-loop", 5, -1,
     [](Scenario& r) {
         for (int i = 1; i < kCount; i += 25)
             r.tweens[i].SetLoops(-1, LoopType::Yoyo);
     }},
    {"yoyo turned back to restart, from a setter", 11, 140,
     [](Scenario& r) {
         for (int i = 1; i < kCount; i += 50)
             r.tweens[i].SetLoops(-1, LoopType::Restart);
     }},
    {"an OnUpdate added, then taken away", 6, 40,
     [](Scenario& r) {
         for (int i = 41; i < 50; ++i)
             r.tweens[i].OnUpdate([] {});
     }},
    {"", 8, -1,
     [](Scenario& r) {
         for (int i = 41; i < 50; ++i)
             r.tweens[i].OnUpdate(nullptr);
     }},
    {"unscaled clock, then the time scale stops", 7, 60,
     [](Scenario& r) {
         for (int i = 50; i < 60; i += 2)
             r.tweens[i].SetUpdate(true);
         Time::SetTimeScale(0.0f);
     }},
    {"", 9, -1, [](Scenario&) { Time::SetTimeScale(1.0f); }},
    {"kills and completes ahead in the same block", 10, 64,
     [](Scenario& r) {
         r.tweens[66].Kill();
         r.tweens[68].Complete();
         r.tweens[69].Kill(true);
     }},
    {"many tweens made from a setter mid-block", 12, 20,
     [](Scenario&) {
         for (int i = 0; i < 300; ++i)
             Tween::Float([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
     }},
};

Ease EaseOf(int i) {
    return i < 128 ? Ease::OutQuad : (i < 256 ? Ease::OutCubic : static_cast<Ease>(i % kEaseCount));
}

void Play(TweenFixture& fx, Scenario& r, bool tied) {
    GameObject& anchor = fx.world.CreateObject("Anchor");
    for (int i = 0; i < kCount; ++i) {
        float* v = &r.values[i];
        Scenario* run = &r;
        // Setters that apply the changes scheduled from inside them, of two kinds: held inline,
        // and through a std::function, mixed so that runs of one kind start and stop.
        auto set = [v, run](float x) {
            *v = x;
            const int index = static_cast<int>(v - run->values.data());
            for (const Change& c : kChanges)
                if (c.from == index && c.frame == run->frame) c.apply(*run);
        };
        static_assert(detail::InlineFloatSetter<decltype(set)>);
        Tween t = i % 5 == 2 ? Tween::Float([v] { return *v; }, std::function<void(float)>(set), 1.0f,
                                            0.5f + 0.125f * (i % 3))
                             : Tween::Float([v] { return *v; }, set, 1.0f, 0.5f + 0.125f * (i % 3));
        t.SetEase(EaseOf(i)).SetLoops(i >= 64 && i < 70 ? 3 : -1,
                                      i >= 128 && i % 4 == 1 ? LoopType::Yoyo : LoopType::Restart);
        if (i >= 256 && i % 7 == 3) t.SetDelay(0.25f);
        if (tied) t.SetTarget(anchor);
        r.tweens.push_back(t);
    }
    for (r.frame = 0; r.frame < 24; ++r.frame) {
        for (const Change& c : kChanges)
            if (c.from < 0 && c.frame == r.frame) c.apply(r);
        fx.Frame(0.0625f);
        r.frames.push_back(r.values);
    }
    Tween::KillAll();
    fx.world.Destroy(anchor);
    fx.Frame();
}

TEST_F(TweenLane, TweensMovingInAndOutOfTheBulkUpdateWriteWhatTheOneAtATimeUpdateWrites) {
    Scenario bulk, single;
    Play(*this, bulk, false);
    Play(*this, single, true);
    ASSERT_EQ(bulk.frames.size(), single.frames.size());
    for (size_t f = 0; f < bulk.frames.size(); ++f)
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << f << ", tween " << i);
            ASSERT_EQ(std::memcmp(&bulk.frames[f][i], &single.frames[f][i], sizeof(float)), 0)
                << bulk.frames[f][i] << " vs " << single.frames[f][i];
        }
    // The scenario did what it says: the changes reached the values.
    EXPECT_EQ(bulk.frames[23][66], bulk.frames[10][66]) << "killed mid-block: stands still";
    EXPECT_EQ(bulk.frames[10][68], 1.0f) << "completed from a setter: at its end";
    EXPECT_EQ(bulk.frames[10][69], 1.0f) << "killed complete from a setter: at its end";
    EXPECT_EQ(bulk.frames[8][51], bulk.frames[7][51]) << "game clock stopped";
    EXPECT_NE(bulk.frames[8][50], bulk.frames[7][50]) << "unscaled clock still runs";
}

TEST_F(TweenLane, ASetterThrowingAmongOthersOfItsKindEndsOnlyItsTween) {
    // Five tweens whose setters are of one kind, written in one go; the middle one throws once
    // they run.
    std::vector<float> values(5, 0.0f);
    std::vector<Tween> made;
    for (int i = 0; i < 5; ++i) {
        float* v = &values[i];
        float* third = &values[2];
        made.push_back(Tween::Float([v] { return *v; },
                                      [v, third](float x) {
                                          if (v == third && x > 0.5f) throw std::runtime_error("setter broke");
                                          *v = x;
                                      },
                                      1.0f, 1.0f));
    }
    Frames(2); // started, then on the bulk path (0.4375)
    const std::vector<float> before = values;
    Frame(); // the third throws at 0.609
    for (int i : {0, 1, 3, 4}) {
        EXPECT_TRUE(made[i].IsActive()) << i;
        EXPECT_GT(values[i], before[i]) << i << " wrote this frame";
    }
    EXPECT_FALSE(made[2].IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "setter broke"));
    Frame();
    EXPECT_GT(values[4], values[2]);
    EXPECT_EQ(tweens().ActiveCount(), 4);
}

} // namespace
