#pragma once
/// The headless test harness: a world on a simulated clock stepped frame by frame, a store in a
/// temporary data folder, and log capture. Game behaviour is tested exactly as it runs.
///
///   engine::Harness h;
///   auto& go = h.world().CreateObject("Director");
///   go.AddComponent<GameDirector>();
///   h.StepSeconds(3.0f);
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class KeyValueStore;

struct HarnessOptions {
    uint32_t seed = 12345; ///< shared random source
    float frameTime = 1.0f / 60.0f;
    bool quietConsole = true; ///< keep the console free of the run's log lines
    std::string dataDir;      ///< empty: a fresh temporary folder, removed afterwards
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    World& world() { return *_world; }
    SimulatedClock& clock() { return _clock; }
    KeyValueStore& store() { return *_store; }
    LogCapture& log() { return _log; }
    const std::string& dataDir() const { return _dataDir; }

    /// Advances the clock by `dt` (default: the frame time) and runs one frame.
    void Step(float dt = -1.0f);
    void StepFrames(int frames);
    /// Runs frames of the default frame time until `seconds` of clock time have passed.
    void StepSeconds(float seconds);
    /// Steps until `done` holds (checked after each frame) or `maxSeconds` pass; true if it held.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds);

    /// Closes the store and opens it again from disk, as a restart of the game would.
    void ReopenStore();

private:
    HarnessOptions _options;
    SimulatedClock _clock;
    LogCapture _log;
    std::string _dataDir;
    bool _ownsDataDir = false;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<World> _world;
};

} // namespace engine
