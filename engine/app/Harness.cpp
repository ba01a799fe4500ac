/*
 * Wires a world to a simulated clock, a seeded random source and an on-disk store, then drives it
 * one tick at a time. The stepping helpers all go through Step, which moves the clock before the
 * world ticks. PlayerPrefs is bound to the store before the world exists and unbound only after it
 * is gone.
 */
#include "engine/app/Harness.h"

#include "engine/app/ShadowGround.h"
#include "engine/app/StoreAutosave.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenSystem.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

Harness::Harness(HarnessOptions options) : _options(std::move(options)) {
    if (_options.dataDir.empty()) {
        // mkdtemp fills in the X characters in place, so it needs this writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kwimbo-test-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) _dataDir = d;
        _ownsDataDir = true;
    } else {
        _dataDir = _options.dataDir;
        std::filesystem::create_directories(_dataDir);
    }
    if (_options.quietConsole) Log::SetConsoleEnabled(false);
    Random::InitState(_options.seed);
    _store = KeyValueStore::Open(_dataDir + "/prefs.sqlite3");
    PlayerPrefs::Bind(_store.get());
    _world = std::make_unique<World>(_clock);
    _world->AddSystem<StoreAutosave>();
    _world->AddSystem<PhysicsWorld>();
    InstallPhysicsShadowGround();
    _world->AddSystem<TweenSystem>(); // before any other system may create tweens in its hooks
    _world->AddSystem<AudioSystem>(); // the null device, advancing with the simulated clock
}

Harness::~Harness() {
    // The world goes first, so code run by its teardown still finds the store bound.
    _world.reset();
    PlayerPrefs::Bind(nullptr);
    _store.reset();
    if (_options.quietConsole) Log::SetConsoleEnabled(true);
    if (_ownsDataDir && !_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
}

void Harness::Step(float dt) {
    _clock.Advance(dt < 0 ? _options.frameTime : dt);
    _world->Tick();
}

void Harness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

void Harness::StepSeconds(float seconds) {
    // The small tolerance keeps rounding from costing an extra frame: 0.1 s at 1/60 takes 6
    // frames, not 7.
    const double end = _clock.RealSeconds() + seconds - 1e-6;
    while (_clock.RealSeconds() < end)
        Step();
}

bool Harness::StepUntil(const std::function<bool()>& done, float maxSeconds) {
    const double end = _clock.RealSeconds() + maxSeconds;
    while (_clock.RealSeconds() < end) {
        Step();
        if (done()) return true;
    }
    // On a timeout this asks once more after the last frame's check, so done must tolerate
    // repeated calls.
    return done();
}

void Harness::ReopenStore() {
    // Unbinding comes first so PlayerPrefs never points at a destroyed store; references taken
    // from store() earlier end here too.
    PlayerPrefs::Bind(nullptr);
    _store.reset();
    _store = KeyValueStore::Open(_dataDir + "/prefs.sqlite3");
    PlayerPrefs::Bind(_store.get());
}

} // namespace engine
