/*
 * Drives an object pool through taking, releasing, resizing and destruction, and checks which
 * objects it makes, reuses and destroys. The pooled test objects carry serial numbers and write
 * their creation, disposal and deletion into a shared journal, so the tests can compare order as
 * well as counts. The pool copies new objects from a prototype, hands them out as raw pointers and
 * keeps ownership throughout. Further prototypes produce nothing or the wrong type, to exercise
 * the failure paths.
 */
#include "game/common/Pool.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TorvikPool::IPooleableObject;
using TorvikPool::Pool;

// What happened to the objects of one test, in order.
struct Journal {
    // Also the source of serial numbers. Pools that share a journal therefore never produce two
    // objects with the same serial.
    int generated = 0;
    std::vector<int> disposed; // serials passed through DestroyObject
    std::vector<int> deleted;  // serials whose destructor ran
};

// Holds the journal by reference and writes to it even while being destroyed, so the journal has
// to outlive the pool and everything in it.
class Thing : public IPooleableObject {
public:
    Thing(Journal& journal, int serial) : journal(journal), serial(serial) {}
    ~Thing() override { journal.deleted.push_back(serial); }
    // The counter is raised before use, so the first copy gets serial 1 and 0 stays with the
    // prototype. Being const does not prevent this, as the journal is only referenced.
    std::unique_ptr<IPooleableObject> Generate() const override {
        return std::make_unique<Thing>(journal, ++journal.generated);
    }
    // Records the call and frees nothing; deletion is left to the owner and shows up separately
    // through the destructor.
    void DestroyObject() override { journal.disposed.push_back(serial); }

    Journal& journal;
    int serial; // 0 for the prototype, then 1, 2, ... in order of generation
};

// Shares the interface with Thing but does not derive from it, so a pool of Thing cannot use it.
// It records -1, which no generated serial can equal.
class OtherThing : public IPooleableObject {
public:
    explicit OtherThing(Journal& journal) : journal(journal) {}
    std::unique_ptr<IPooleableObject> Generate() const override { return nullptr; }
    void DestroyObject() override { journal.disposed.push_back(-1); }
    Journal& journal;
};

// A prototype whose copies are of another kind, or nothing at all.
class BadPrototype : public Thing {
public:
    BadPrototype(Journal& journal, bool makesNothing) : Thing(journal, 0), makesNothing(makesNothing) {}
    // Neither branch raises the generated counter, so the failure test looks at the log and the
    // disposed list instead.
    std::unique_ptr<IPooleableObject> Generate() const override {
        if (makesNothing) return nullptr;
        return std::make_unique<OtherThing>(journal);
    }
    bool makesNothing;
};

class PoolTest : public ::testing::Test {
protected:
    // Declared before the pool, so it is destroyed after it and can still take the entries written
    // by the last destructors.
    Journal journal;
    std::unique_ptr<Pool<Thing>> pool = std::make_unique<Pool<Thing>>(std::make_unique<Thing>(journal, 0));
    engine::LogCapture log;
};

TEST_F(PoolTest, TakeGeneratesWhenEmptyAndHandsBackInReleaseOrder) {
    Thing* a = pool->Take();
    Thing* b = pool->Take();
    Thing* c = pool->Take();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(journal.generated, 3);
    EXPECT_EQ(pool->GetSize(), 3);
    EXPECT_EQ(pool->UsedObjects(), 3);
    EXPECT_EQ(pool->AvailableObjects(), 0);

    EXPECT_TRUE(pool->Release(b));
    EXPECT_TRUE(pool->Release(a));
    EXPECT_EQ(pool->AvailableObjects(), 2);
    // The used list keeps the order handed out, less the released ones; it is the live list.
    const auto& used = pool->GetUsedObjects();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].get(), c);

    // Reused first-in first-out: b was given back first.
    EXPECT_EQ(pool->Take(), b);
    EXPECT_EQ(pool->Take(), a);
    EXPECT_EQ(journal.generated, 3) << "available objects must be reused before generating";
    // The reference obtained earlier now shows c, b, a: objects taken again join the end of the
    // list instead of returning to their old places.
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[1].get(), b);
    EXPECT_EQ(used[2].get(), a);
    EXPECT_NE(a, c);
    EXPECT_NE(a->serial, 0) << "the prototype itself is never handed out";
}

TEST_F(PoolTest, TakeWithoutCreateOnEmptyPoolReturnsNullAndRecordsNothing) {
    EXPECT_EQ(pool->Take(false), nullptr);
    EXPECT_EQ(pool->UsedObjects(), 0);
    EXPECT_EQ(journal.generated, 0);

    Thing* a = pool->Take();
    ASSERT_TRUE(pool->Release(a));
    EXPECT_EQ(pool->Take(false), a) << "an available object is still handed out";
    // Null is an ordinary answer when creation is declined, so it must not be logged as an error.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Pool"));
}

TEST_F(PoolTest, DoubleForeignAndNullReleasesAreReportedAndChangeNothing) {
    Pool<Thing> other(std::make_unique<Thing>(journal, 0));
    Thing* a = pool->Take();
    Thing* b = pool->Take();
    // It has the same type as the objects of the first pool, so only ownership tells it apart.
    Thing* stranger = other.Take();
    ASSERT_TRUE(pool->Release(a));

    EXPECT_FALSE(pool->Release(a)) << "second release of the same object";
    EXPECT_FALSE(pool->Release(stranger)) << "object of another pool";
    EXPECT_FALSE(pool->Release(nullptr));
    // One report each for the repeated, the foreign and the null release.
    EXPECT_EQ(log.Count("Pool: released an object that is not out of this pool"), 3u);

    EXPECT_EQ(pool->AvailableObjects(), 1);
    EXPECT_EQ(pool->UsedObjects(), 1);
    EXPECT_EQ(pool->GetUsedObjects()[0].get(), b);
    EXPECT_EQ(other.UsedObjects(), 1);
    EXPECT_TRUE(journal.disposed.empty());
    // a is in the queue once: taking twice gives a, then a fresh object.
    EXPECT_EQ(pool->Take(false), a);
    EXPECT_EQ(pool->Take(false), nullptr);
    EXPECT_TRUE(other.Release(stranger));
}

TEST_F(PoolTest, ResizeDestroysOnlyAvailableObjectsAndGrowsToExactSize) {
    struct Case {
        int used, available, size, expectedSize, expectedDisposed, expectedGenerated;
    };
    // In the first case the pool holds 7 objects: all 4 available ones go, and it stays at 3
    // although 2 was asked for. In the second, 5 objects shrink to 3 by dropping 2; in the third,
    // 2 grow to 5 by generating 3.
    const Case cases[] = {
        {3, 4, 2, 3, 4, 0}, // shrinking never touches the used ones
        {1, 4, 3, 3, 2, 0}, // stops at the size asked for
        {1, 1, 5, 5, 0, 3}, // grows by generating available objects
        {2, 0, 2, 2, 0, 0}, // already the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("used " + std::to_string(c.used) + ", available " + std::to_string(c.available) +
                     ", resize to " + std::to_string(c.size));
        Journal j;
        Pool<Thing> p(std::make_unique<Thing>(j, 0));
        std::vector<Thing*> taken;
        // All objects are taken before any is released. Releasing in between would let the pool
        // reuse one, and it would end up with fewer than used + available.
        for (int i = 0; i < c.used + c.available; ++i)
            taken.push_back(p.Take());
        for (int i = 0; i < c.available; ++i)
            ASSERT_TRUE(p.Release(taken[static_cast<size_t>(c.used + i)]));
        // The setup has already generated used + available objects, so only the difference belongs
        // to the resize.
        const int before = j.generated;

        p.ResizePool(c.size);
        EXPECT_EQ(p.GetSize(), c.expectedSize);
        EXPECT_EQ(static_cast<int>(j.disposed.size()), c.expectedDisposed);
        // The pool is still alive here, so neither its prototype nor the objects in use can appear
        // among the deleted.
        EXPECT_EQ(j.disposed, j.deleted) << "destroyed objects are disposed of, then deleted";
        EXPECT_EQ(j.generated - before, c.expectedGenerated);
        EXPECT_EQ(p.UsedObjects(), c.used);
    }
}

TEST_F(PoolTest, ShrinkDisposesFrontOfQueueFirst) {
    Thing* a = pool->Take();
    Thing* b = pool->Take();
    Thing* c = pool->Take();
    // Copied now because the shrink deletes both objects, after which their pointers must not be
    // followed.
    const int sa = a->serial, sc = c->serial;
    ASSERT_TRUE(pool->Release(c));
    ASSERT_TRUE(pool->Release(a));
    ASSERT_TRUE(pool->Release(b));
    // The queue is c, a, b with nothing in use, so reaching size 1 removes two from the front and
    // leaves b.
    pool->SetSize(1);
    EXPECT_EQ(journal.disposed, (std::vector<int>{sc, sa}));
    EXPECT_EQ(pool->Take(), b);
}

TEST_F(PoolTest, PoolOwnsEveryGeneratedObjectAndDisposesThemWhenItGoes) {
    Thing* taken = pool->Take();
    Thing* waiting = pool->Take();
    ASSERT_TRUE(pool->Release(waiting));
    // Both objects die with the pool, including the one never given back, so their serials are
    // saved first.
    const int st = taken->serial, sw = waiting->serial;

    pool.reset();
    // Queue first, then the ones still out; the prototype (serial 0) is deleted, not disposed of.
    EXPECT_EQ(journal.disposed, (std::vector<int>{sw, st}));
    EXPECT_EQ(journal.deleted, (std::vector<int>{sw, st, 0}));
}

TEST(PoolFailureTest, PrototypeOfAnotherKindOrMakingNothingFailsWithoutRecording) {
    for (bool makesNothing : {false, true}) {
        SCOPED_TRACE(makesNothing ? "prototype makes nothing" : "prototype makes another kind");
        Journal j;
        engine::LogCapture log;
        Pool<Thing> p(std::make_unique<BadPrototype>(j, makesNothing));

        EXPECT_EQ(p.Take(), nullptr);
        EXPECT_EQ(p.UsedObjects(), 0) << "a failed take records nothing";
        // The resize gives up at its first failed copy; trying on until the size was reached would
        // never end with this prototype.
        p.ResizePool(3);
        EXPECT_EQ(p.GetSize(), 0) << "nothing empty or foreign is queued";
        // One message comes from the take and one from the resize.
        EXPECT_EQ(log.Count(makesNothing ? "the prototype generated nothing"
                                         : "the prototype generated an object of another type"),
                  2u);
        // A copy of the wrong kind is disposed of, not leaked.
        EXPECT_EQ(j.disposed.size(), makesNothing ? 0u : 2u);
    }
}

} // namespace
