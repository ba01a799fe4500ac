#pragma once
/// A service the world steps alongside the components (physics, tweens, rendering).
/// Systems are owned by the world and called in the order they were added.
namespace engine {

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Before the components' FixedUpdate of one physics step.
    virtual void PreFixedStep(float dt) {}
    /// After the components' FixedUpdate: simulate and report contacts here.
    virtual void FixedStep(float dt) {}
    /// After every component's Update, routine and delayed call of the frame.
    virtual void PostUpdate() {}
    /// After LateUpdate: cameras and drawing.
    virtual void PostLateUpdate() {}
    /// At the very end of the frame, after deferred destroys.
    virtual void EndOfFrame() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
};

} // namespace engine
