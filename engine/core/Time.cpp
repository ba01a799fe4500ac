/*
 * Answers time queries from the state of the current world, so the values change with whichever
 * world is current. Nothing is stored here.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& T() {
    return World::Current().time();
}
} // namespace

// Code shared by frame and physics updates can call this in both, as it switches to the fixed step
// by itself.
float Time::deltaTime() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
// Narrowing to float loses precision as time grows; timeAsDouble keeps it.
float Time::time() {
    const TimeState& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() {
    return T().inFixedStep ? T().fixedTime : T().time;
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Current().RealtimeNow());
}
double Time::realtimeSinceStartupAsDouble() {
    return World::Current().RealtimeNow();
}
long Time::frameCount() {
    return T().frameCount;
}
float Time::timeScale() {
    return T().timeScale;
}
// Negative scales become 0, so game time cannot run backwards.
void Time::SetTimeScale(float scale) {
    T().timeScale = scale < 0 ? 0 : scale;
}
void Time::SetFixedDeltaTime(float step) {
    T().fixedDeltaTime = step;
}
std::chrono::system_clock::time_point Time::UtcNow() {
    return World::Current().clock().UtcNow();
}

} // namespace engine
