#pragma once
/// Tells the player in the window, once a run, that their progress could not be saved: a
/// banner across the top of the screen for a few seconds, above every other canvas.
#include <string>

namespace engine {
class World;
class GameObject;
} // namespace engine

namespace kwimbo {

class SaveNotice {
public:
    explicit SaveNotice(engine::World& world) : _world(world) {}
    /// Records a failed save; the first one is shown at the next Update.
    void Report(const std::string& reason);
    /// Shows a pending notice and hides it when its time is up; once a frame.
    void Update(double realSeconds);
    /// True once the notice has been put on screen.
    bool shown() const { return _shownAt >= 0; }

private:
    engine::World& _world;
    std::string _reason;
    bool _pending = false;
    double _shownAt = -1;
    engine::GameObject* _banner = nullptr;
};

} // namespace kwimbo
