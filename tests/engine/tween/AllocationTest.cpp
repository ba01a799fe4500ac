// The tween update allocates nothing once its tweens exist: every global operator new of this
// test program is counted, and the count must not move across frames of a busy mix of tweens.
#include "TweenFixture.h"
#include "tests/support/AllocationCounter.h"

#include <array>

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

using namespace engine;
using TweenAllocation = TweenFixture;

TEST_F(TweenAllocation, FramesAfterWarmUpAllocateNothing) {
    std::vector<float> values(64);
    std::vector<Transform*> objects;
    for (int i = 0; i < 16; ++i)
        objects.push_back(&NewTransform());
    int updates = 0, steps = 0;
    for (int i = 0; i < 64; ++i) {
        float* v = &values[i];
        Tween::Float([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.01f * i)
            .SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart)
            .SetEase(static_cast<Ease>(i % kEaseCount))
            .OnUpdate([&updates] { ++updates; });
    }
    for (Transform* t : objects) {
        Tween::LocalMove(*t, {1, 2, 3}, 0.75f).SetLoops(-1, LoopType::Yoyo);
        Tween::LocalRotate(*t, {0, 90, 0}, 0.5f).SetLoops(-1);
        Sequence::Create()
            .Append(Tween::PunchScale(*t, {0.3f, 0.3f, 0.3f}, 0.3f))
            .Append(Tween::RotateQuaternion(*t, Quaternion::Euler(30, 0, 0), 0.2f))
            .AppendCallback([&steps] { ++steps; })
            .AppendInterval(0.1f)
            .SetLoops(-1);
    }
    for (int f = 0; f < 5; ++f)
        tweens().Step(1 / 60.0f, 1 / 60.0f);

    const unsigned long long before = testsupport::AllocationCount();
    for (int f = 0; f < 300; ++f) // five seconds: many loop restarts, yoyo turns, punches
        tweens().Step(1 / 60.0f, 1 / 60.0f);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_GT(updates, 64 * 290);
    EXPECT_GT(steps, 16 * 4);

    // The counter is live: a callback too big for std::function's own buffer is allocated.
    const unsigned long long mark = testsupport::AllocationCount();
    std::array<float, 16> big{};
    Tween::Float([big] { return big[0]; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_GT(testsupport::AllocationCount(), mark);
}

} // namespace
