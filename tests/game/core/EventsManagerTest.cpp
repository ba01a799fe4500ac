/*
 * Checks how events deliver calls to their subscribers, first on local event objects and then on
 * the static events of the hub. Small subscriber structs count or record what reaches them, and
 * the tests compare that with what was raised. Together the cases pin down one contract: handlers
 * run in subscription order, and a raise walks the list as it stood when the raise began, even if
 * a handler or another thread edits the subscriptions meanwhile. Hub events outlive a single test,
 * so tests that subscribe to them also unsubscribe before their listeners go out of scope. The
 * last test runs subscribing, unsubscribing and raising on several threads at once.
 */
#include "game/core/EventsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Records the order of calls across several subscribers.
struct Journal {
    std::vector<std::string> calls;
};

// Several recorders can share one journal, which turns separate calls into a single ordered list.
// The journal is not owned and may stay null when only the hit count matters.
struct Recorder {
    Journal* journal = nullptr;
    std::string name;
    int hits = 0;
    void Hit() {
        ++hits;
        if (journal) journal->calls.push_back(name);
    }
    // Needs a journal, unlike Hit. It has the same signature as Hit, so the two differ only in
    // which function the pair names.
    void Other() { journal->calls.push_back(name + ".Other"); }
};

using Event = EventsManager::ActionEvent;

TEST(EventsManagerEvent, RaiseWithoutSubscribersDoesNothing) {
    Event e;
    EXPECT_EQ(e.Count(), 0u);
    e.Raise();
    EXPECT_EQ(e.Count(), 0u);
    // Every hub event, through its raise operation.
    engine::PointerEventData p;
    // These calls carry no expectations: returning normally with no listener added here is the
    // whole check.
    EventsManager::CastUpdate();
    EventsManager::CastFixedUpdate();
    EventsManager::CastLateUpdate();
    EventsManager::CastOnTap(p);
    EventsManager::CastOnPress(p);
    EventsManager::CastOnRelease(p);
    EventsManager::CastOnDrag(p);
    EventsManager::CastPlayerThrow(0);
    EventsManager::CastPlayerMoving(0);
    EventsManager::CastPlayerStop(0);
    EventsManager::CastPlayerReachGoal(0);
    EventsManager::CastChangeSound();
    EventsManager::CastChangeLanguage();
    EventsManager::CastCloseInterstitial();
    EventsManager::CastGoldUpdated(0);
    EventsManager::CastEndPurchasing(true, "x");
}

TEST(EventsManagerEvent, CallsInSubscriptionOrder) {
    Journal j;
    Recorder a{&j, "a"}, b{&j, "b"}, c{&j, "c"};
    Event e;
    // The order b, a, c matches neither the names nor the declaration order, so a list sorted by
    // either would fail the comparison.
    e.Subscribe(&b, &Recorder::Hit);
    e.Subscribe(&a, &Recorder::Hit);
    e.Subscribe(&c, &Recorder::Hit);
    e.Raise();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(EventsManagerEvent, TwiceSubscribedIsCalledTwiceAndOneUnsubscribeRemovesOne) {
    Recorder r;
    Event e;
    e.Subscribe(&r, &Recorder::Hit);
    e.Subscribe(&r, &Recorder::Hit);
    e.Raise();
    EXPECT_EQ(r.hits, 2);
    e.Unsubscribe(&r, &Recorder::Hit);
    EXPECT_EQ(e.Count(), 1u);
    e.Raise();
    EXPECT_EQ(r.hits, 3);
    e.Unsubscribe(&r, &Recorder::Hit);
    EXPECT_EQ(e.Count(), 0u);
    e.Raise();
    EXPECT_EQ(r.hits, 3);
}

// The list is a, b, a. Dropping the last a leaves a, b, while dropping the first would leave b, a,
// so the journal shows which one went.
TEST(EventsManagerEvent, UnsubscribeRemovesTheLastEqualSubscription) {
    Journal j;
    Recorder a{&j, "a"}, b{&j, "b"};
    Event e;
    e.Subscribe(&a, &Recorder::Hit);
    e.Subscribe(&b, &Recorder::Hit);
    e.Subscribe(&a, &Recorder::Hit);
    e.Unsubscribe(&a, &Recorder::Hit);
    e.Raise();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a", "b"}));
}

TEST(EventsManagerEvent, UnsubscribeOfAPairNotSubscribedChangesNothing) {
    Journal j;
    Recorder a{&j, "a"}, b{&j, "b"};
    Event e;
    e.Unsubscribe(&a, &Recorder::Hit); // on an empty slot
    e.Subscribe(&a, &Recorder::Hit);
    e.Unsubscribe(&b, &Recorder::Hit);   // same function, other object
    e.Unsubscribe(&a, &Recorder::Other); // same object, other function
    EXPECT_EQ(e.Count(), 1u);
    e.Raise();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a"}));
}

// The log is not owned and must be set before the first raise, because both versions of DoUpdate
// write through it unchecked.
struct Base {
    std::vector<std::string>* log;
    virtual ~Base() = default;
    virtual void DoUpdate() { log->push_back("base"); }
};
struct Derived : Base {
    void DoUpdate() override { log->push_back("derived"); }
};

// A pointer to a virtual member still dispatches on the object, so subscribing the base function
// on a Derived logs "derived". Unsubscribing must name the function the same way as subscribing
// did.
TEST(EventsManagerEvent, VirtualHandlerDispatchesAndUnsubscribesThroughTheBaseFunction) {
    std::vector<std::string> log;
    Derived d;
    d.log = &log;
    Event e;
    e.Subscribe(&d, &Base::DoUpdate);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"derived"}));
    // A handler named through the derived class is a different function.
    e.Unsubscribe(&d, &Derived::DoUpdate);
    EXPECT_EQ(e.Count(), 1u);
    e.Unsubscribe(&d, &Base::DoUpdate);
    EXPECT_EQ(e.Count(), 0u);
}

// Handlers that edit the event while it is calling them. Neither pointer is owned, and other may
// stay null when only UnsubscribeSelf is used.
struct SelfEditing {
    Event* event = nullptr;
    Recorder* other = nullptr;
    int hits = 0;
    void SubscribeOther() {
        ++hits;
        event->Subscribe(other, &Recorder::Hit);
    }
    void UnsubscribeOther() {
        ++hits;
        event->Unsubscribe(other, &Recorder::Hit);
    }
    void UnsubscribeSelf() {
        ++hits;
        event->Unsubscribe(this, &SelfEditing::UnsubscribeSelf);
    }
};

TEST(EventsManagerEvent, HandlerSubscribedDuringARaiseRunsFromTheNextRaise) {
    Event e;
    Recorder late;
    SelfEditing s{&e, &late};
    e.Subscribe(&s, &SelfEditing::SubscribeOther);
    e.Raise();
    EXPECT_EQ(late.hits, 0);
    // Leaves late as the only subscriber, so the second raise tests it alone and adds no further
    // subscription.
    e.Unsubscribe(&s, &SelfEditing::SubscribeOther);
    e.Raise();
    EXPECT_EQ(late.hits, 1);
}

// The first handler removes the second before its turn, yet the second still gets its call, giving
// one hit and a count of 1. The removal shows only in the next raise, where the hits stay at 1.
TEST(EventsManagerEvent, LaterHandlerUnsubscribedDuringARaiseStillRunsInThatRaise) {
    Event e;
    Recorder later;
    SelfEditing s{&e, &later};
    e.Subscribe(&s, &SelfEditing::UnsubscribeOther);
    e.Subscribe(&later, &Recorder::Hit);
    e.Raise();
    EXPECT_EQ(later.hits, 1);
    EXPECT_EQ(e.Count(), 1u);
    // The first handler runs again and unsubscribes a pair that is already gone, which must change
    // nothing.
    e.Raise();
    EXPECT_EQ(later.hits, 1);
}

TEST(EventsManagerEvent, HandlerRemovingItselfKeepsTheRunningListAlive) {
    // The raise holds the only reference to the old list once it is replaced.
    Event e;
    Recorder after;
    SelfEditing s{&e};
    e.Subscribe(&s, &SelfEditing::UnsubscribeSelf);
    e.Subscribe(&after, &Recorder::Hit);
    // The first handler replaces the list in the middle of the walk; after being hit shows that
    // the walk carried on past that point.
    e.Raise();
    EXPECT_EQ(s.hits, 1);
    EXPECT_EQ(after.hits, 1);
    e.Raise();
    EXPECT_EQ(s.hits, 1);
    EXPECT_EQ(after.hits, 2);
}

struct Thrower {
    bool armed = true;
    void Fire() {
        if (armed) throw std::runtime_error("handler failed");
    }
};

// The thrower sits between two recorders, so the first raise gives 1 and 0 hits. Once disarmed,
// the same three subscriptions run in full and give 2 and 1.
TEST(EventsManagerEvent, ExceptionReachesTheRaiserAndSkipsLaterHandlers) {
    Event e;
    Recorder before, after;
    Thrower t;
    e.Subscribe(&before, &Recorder::Hit);
    e.Subscribe(&t, &Thrower::Fire);
    e.Subscribe(&after, &Recorder::Hit);
    EXPECT_THROW(e.Raise(), std::runtime_error);
    EXPECT_EQ(before.hits, 1);
    EXPECT_EQ(after.hits, 0);
    // The list itself is untouched by the failure.
    t.armed = false;
    e.Raise();
    EXPECT_EQ(before.hits, 2);
    EXPECT_EQ(after.hits, 1);
}

int freeCalls = 0;
void FreeHandler(int v) {
    freeCalls += v;
}

TEST(EventsManagerEvent, FreeAndConstHandlers) {
    // The mutable field lets a const handler record its argument, so the test can subscribe a
    // const object.
    struct Reader {
        mutable int seen = 0;
        void Read(int v) const { seen = v; }
    };
    // The counter is a global that adds up across calls, so a repeated run in the same process
    // would otherwise start from the old total.
    freeCalls = 0;
    EventsManager::ActionEventInt e;
    const Reader reader;
    e.Subscribe(&FreeHandler);
    e.Subscribe(&reader, &Reader::Read);
    e.Raise(7);
    EXPECT_EQ(freeCalls, 7);
    EXPECT_EQ(reader.seen, 7);
    e.Unsubscribe(&FreeHandler);
    e.Unsubscribe(&reader, &Reader::Read);
    EXPECT_EQ(e.Count(), 0u);
}

// --- the hub's own events -------------------------------------------------------------------

struct Listener {
    int voidCalls = 0;
    std::vector<int> ints;
    // Keeps the address rather than a copy, so a test can tell the very same record from an equal
    // one. It is valid only as long as the raised record lives.
    const engine::PointerEventData* pointer = nullptr;
    std::vector<std::pair<bool, std::string>> purchases;
    void OnVoid() { ++voidCalls; }
    void OnInt(int v) { ints.push_back(v); }
    void OnPointer(const engine::PointerEventData& p) { pointer = &p; }
    void OnPurchase(bool b, const std::string& s) { purchases.emplace_back(b, s); }
};

// Each pass subscribes one listener to each event in the table but raises only one of them. A cast
// wired to the wrong event shows up twice: a 0 where 1 is expected, and a 1 where 0 is.
TEST(EventsManagerHub, EveryVoidEventReachesItsListenersOnly) {
    struct Case {
        EventsManager::ActionEvent* event;
        void (*cast)();
    };
    const Case cases[] = {
        {&EventsManager::OnUpdate, &EventsManager::CastUpdate},
        {&EventsManager::OnFixedUpdate, &EventsManager::CastFixedUpdate},
        {&EventsManager::OnLateUpdate, &EventsManager::CastLateUpdate},
        {&EventsManager::OnChangeSound, &EventsManager::CastChangeSound},
        {&EventsManager::OnChangeLanguage, &EventsManager::CastChangeLanguage},
        {&EventsManager::OnCloseInterstitial, &EventsManager::CastCloseInterstitial},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Fresh listeners for each pass start at zero calls, so no count carries over from the
        // previous event.
        Listener l[std::size(cases)];
        for (size_t k = 0; k < std::size(cases); ++k)
            cases[k].event->Subscribe(&l[k], &Listener::OnVoid);
        cases[i].cast();
        for (size_t k = 0; k < std::size(cases); ++k) {
            EXPECT_EQ(l[k].voidCalls, k == i ? 1 : 0) << "raised " << i << ", listener " << k;
            // The hub would otherwise keep pointers to listeners that die at the end of this pass.
            // The checks are EXPECT, not ASSERT, so a mismatch does not skip the remaining
            // removals.
            cases[k].event->Unsubscribe(&l[k], &Listener::OnVoid);
            EXPECT_EQ(cases[k].event->Count(), 0u);
        }
    }
}

TEST(EventsManagerHub, IntEventsPassThePayloadUnchanged) {
    struct Case {
        EventsManager::ActionEventInt* event;
        void (*cast)(int);
    };
    const Case cases[] = {
        {&EventsManager::OnPlayerThrow, &EventsManager::CastPlayerThrow},
        {&EventsManager::OnPlayerMoving, &EventsManager::CastPlayerMoving},
        {&EventsManager::OnPlayerStop, &EventsManager::CastPlayerStop},
        {&EventsManager::OnPlayerReachGoal, &EventsManager::CastPlayerReachGoal},
        {&EventsManager::OnGoldUpdated, &EventsManager::CastGoldUpdated},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Listener l[std::size(cases)];
        for (size_t k = 0; k < std::size(cases); ++k)
            cases[k].event->Subscribe(&l[k], &Listener::OnInt);
        // Three raises in a row check order as well as value; the lowest int and a negative number
        // would expose a narrowed or unsigned payload.
        cases[i].cast(INT_MIN);
        cases[i].cast(-250);
        cases[i].cast(3);
        for (size_t k = 0; k < std::size(cases); ++k) {
            const std::vector<int> expected =
                k == i ? std::vector<int>{INT_MIN, -250, 3} : std::vector<int>{};
            EXPECT_EQ(l[k].ints, expected) << "raised " << i << ", listener " << k;
            cases[k].event->Unsubscribe(&l[k], &Listener::OnInt);
        }
    }
}

TEST(EventsManagerHub, PointerEventsPassTheSameRecord) {
    struct Case {
        EventsManager::ActionEventPointer* event;
        void (*cast)(const engine::PointerEventData&);
    };
    const Case cases[] = {
        {&EventsManager::OnTap, &EventsManager::CastOnTap},
        {&EventsManager::OnPress, &EventsManager::CastOnPress},
        {&EventsManager::OnRelease, &EventsManager::CastOnRelease},
        {&EventsManager::OnDrag, &EventsManager::CastOnDrag},
    };
    engine::PointerEventData p;
    p.position = {120, 340};
    p.delta = {-3, 4};
    for (size_t i = 0; i < std::size(cases); ++i) {
        Listener l[std::size(cases)];
        for (size_t k = 0; k < std::size(cases); ++k)
            cases[k].event->Subscribe(&l[k], &Listener::OnPointer);
        cases[i].cast(p);
        for (size_t k = 0; k < std::size(cases); ++k) {
            // Compares addresses, so a copy made on the way would fail even with equal fields.
            EXPECT_EQ(l[k].pointer, k == i ? &p : nullptr) << "raised " << i << ", listener " << k;
            cases[k].event->Unsubscribe(&l[k], &Listener::OnPointer);
        }
    }
}

TEST(EventsManagerHub, EndPurchasingPassesFlagAndText) {
    Listener l;
    EventsManager::OnEndPurchasing.Subscribe(&l, &Listener::OnPurchase);
    EventsManager::CastEndPurchasing(false, "cancelled");
    EventsManager::CastEndPurchasing(true, "");
    EventsManager::OnEndPurchasing.Unsubscribe(&l, &Listener::OnPurchase);
    // Raised after the removal, so "after" must be missing from the recorded pairs.
    EventsManager::CastEndPurchasing(true, "after");
    EXPECT_EQ(l.purchases, (std::vector<std::pair<bool, std::string>>{{false, "cancelled"}, {true, ""}}));
}

// --- concurrency ------------------------------------------------------------------------------

struct Counter {
    // Atomic because handlers may run on different threads. Relaxed order is enough for a plain
    // tally, as the totals are read after the threads are joined.
    std::atomic<int> hits{0};
    void Hit() { hits.fetch_add(1, std::memory_order_relaxed); }
};

TEST(EventsManagerEvent, ConcurrentSubscribersLoseNoUpdateWhileRaising) {
    constexpr int kThreads = 4, kPerThread = 64, kChurn = 2000;
    Event e;
    Counter permanent;
    e.Subscribe(&permanent, &Counter::Hit);
    // Sized once and never grown: the event holds pointers to the elements, and a Counter with its
    // atomic cannot be copied or moved.
    std::vector<Counter> own(kThreads * kPerThread);
    std::vector<Counter> churn(kThreads);

    std::atomic<bool> done{false};
    std::atomic<int> phase{0}, ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Phase 1: subscribe distinct handlers; phase 2: churn one pair; phase 3: remove all.
            for (int i = 0; i < kPerThread; ++i)
                e.Subscribe(&own[t * kPerThread + i], &Counter::Hit);
            for (int i = 0; i < kChurn; ++i) {
                e.Subscribe(&churn[t], &Counter::Hit);
                e.Unsubscribe(&churn[t], &Counter::Hit);
            }
            ready.fetch_add(1);
            // Holds the removals back until the main thread has checked the full count.
            while (phase.load() == 0)
                std::this_thread::yield();
            for (int i = kPerThread - 1; i >= 0; --i)
                e.Unsubscribe(&own[t * kPerThread + i], &Counter::Hit);
        });
    }
    // A plain int is enough: only the raiser writes it, and the main thread reads it after joining
    // the raiser.
    int raises = 0;
    std::thread raiser([&] {
        while (!done.load()) {
            e.Raise();
            ++raises;
        }
    });
    while (ready.load() < kThreads)
        std::this_thread::yield();
    // All threads have finished churning and wait here, so the count is stable: 1 permanent plus 4
    // * 64 own handlers makes 257, and the churned pairs cancel out.
    EXPECT_EQ(e.Count(), 1u + kThreads * kPerThread);
    phase.store(1);
    for (auto& th : threads)
        th.join();
    // Set only after the subscribing threads are joined, so the raiser keeps running throughout
    // their removals.
    done.store(true);
    raiser.join();

    // No replacement ever dropped the permanent subscriber or left a removed one behind.
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_GT(raises, 0);
    // Equality means that each raise called the permanent handler exactly once, whichever list it
    // was walking.
    EXPECT_EQ(permanent.hits.load(), raises);
    // Own handlers were subscribed for only part of the run, so the number of raises is just an
    // upper bound for them.
    for (auto& c : own)
        EXPECT_LE(c.hits.load(), raises);
    e.Raise();
    EXPECT_EQ(permanent.hits.load(), raises + 1);
}

} // namespace
