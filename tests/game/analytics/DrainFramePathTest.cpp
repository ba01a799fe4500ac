// The drain is a per-frame path: sending one queued event and committing the sent count must
// reach neither operator new nor, through SQLite, the system heap once it is warm.
#include "game/analytics/TrackEventCacheDataQueue.h"

#include "engine/app/Harness.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteMemory.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

KWIMBO_TEST_COUNT_ALLOCATIONS();

using namespace Orvix::Analytics;

namespace {

TEST(DrainFramePath, SendingFromALongQueueAllocatesNothingAfterWarmUp) {
    engine::Harness h; // its store is a file in a fresh folder, bound to PlayerPrefs
    ASSERT_NE(engine::detail::SqliteRecycler(), nullptr);
    ValueMap data, user;
    (void)data.TryAdd("level", std::int32_t{12});
    (void)data.TryAdd("won", true);
    for (int i = 0; i < 18; ++i)
        (void)user.TryAdd("user_property_" + std::to_string(i), "value " + std::to_string(i * 7919));
    TrackEventCacheDataQueue queue;
    for (int i = 0; i < 300; ++i)
        queue.Enqueue("game_level_completed", &data, &user, ETrackingEndpoint::AMPLITUDE);
    queue.Save();

    // What the module does each frame: take the oldest, read its data into kept maps, commit.
    ValueMap eventData, userData;
    auto step = [&] {
        TrackEventCacheData& record = queue.Dequeue();
        record.GetUserData(userData);
        record.GetEventData(eventData);
        queue.Save();
    };
    for (int i = 0; i < 20; ++i)
        step();
    const auto news = testsupport::AllocationCount();
    const auto sqlite = engine::detail::SqliteRecycler()->SystemAllocations();
    for (int i = 0; i < 250; ++i)
        step();
    EXPECT_EQ(testsupport::AllocationCount() - news, 0u) << "operator new while draining";
    EXPECT_EQ(engine::detail::SqliteRecycler()->SystemAllocations() - sqlite, 0u) << "SQLite reached the heap";
    EXPECT_EQ(queue.Count(), 30u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(TrackEventCacheDataQueue::SENT_EVENTS_KEY), 270);
}

} // namespace
