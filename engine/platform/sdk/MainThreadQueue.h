#pragma once
/// Callbacks that SDKs deliver "later, on the main thread".
#include <functional>

namespace engine::sdk {

/// Callbacks that SDKs deliver "later, on the main thread": any thread may Post; the current
/// world runs them after the next frame's updates.
class MainThreadQueue {
public:
    MainThreadQueue() = delete;
    static void Post(std::function<void()> fn);
    /// Makes sure the current world drains the queue each frame. Main thread.
    static void AttachToCurrentWorld();
    /// Runs what has been posted so far. Main thread.
    static void Drain();
    /// Drops what is pending (for a new world in tests).
    static void Discard();
};

} // namespace engine::sdk
