/*
 * Holds a process-wide list of callbacks behind one mutex. Post adds from any thread, and a world
 * system empties the list in its PostUpdate, so the callbacks run on the thread that updates the
 * world.
 */
#include "engine/platform/sdk/MainThreadQueue.h"

#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"

#include <mutex>
#include <vector>

namespace engine::sdk {

namespace {

std::mutex g_queueMutex;
std::vector<std::function<void()>> g_pending;

class MainThreadQueueSystem final : public WorldSystem {
public:
    void PostUpdate() override { MainThreadQueue::Drain(); }
};

} // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(g_queueMutex);
    g_pending.push_back(std::move(fn));
}

// Without a current world nothing is attached, and posted callbacks wait until some later Drain.
void MainThreadQueue::AttachToCurrentWorld() {
    if (World* world = World::CurrentOrNull()) world->GetOrAddSystem<MainThreadQueueSystem>();
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(g_queueMutex);
        if (g_pending.empty()) return;
        // The swap empties the shared list under the lock, and the callbacks run after it is
        // released. A callback can therefore call Post without deadlocking on the mutex.
        ready.swap(g_pending);
    }
    for (auto& fn : ready)
        fn(); // may post again: those run at the next drain
}

void MainThreadQueue::Discard() {
    std::lock_guard lock(g_queueMutex);
    g_pending.clear();
}

} // namespace engine::sdk
