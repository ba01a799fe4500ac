#pragma once
/// What the application's lifecycle does to the world. Desktop focus loss and minimise, and a
/// phone going to the background, all take this one path: pause callbacks run once per change
/// (components first, then systems, so the store saves what they wrote), the loop stops
/// running frames, and on resume the time spent away is not played as game time.
#include "engine/app/PlatformEvents.h"

namespace engine {

class World;

class AppLifecycle {
public:
    explicit AppLifecycle(World& world) : _world(world) {}

    /// Applies one pump of platform events. Returns false when the application must quit; the
    /// caller then runs the quit callbacks (World::NotifyQuit) and leaves its loop.
    bool Apply(const PlatformEventResult& events);

    /// True while the application is in the background: run no frames.
    bool paused() const { return _paused; }

private:
    World& _world;
    bool _paused = false;
};

} // namespace engine
