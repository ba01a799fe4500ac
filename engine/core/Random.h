#pragma once
/// The shared pseudo-random source (xorshift128). Seed it with InitState for repeatable runs.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {

class Random {
public:
    /// Seeds the shared sequence and the stream of StreamSeed.
    static void InitState(uint32_t seed);
    /// A non-zero seed for a generator of its own (a particle system's), drawn from a stream
    /// that InitState seeds too, so such generators repeat with the run's seed without
    /// changing the shared sequence.
    static uint32_t StreamSeed();
    /// Integer in [min, max): the maximum is never drawn; min when max <= min.
    static int Range(int min, int max);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();

    struct State {
        uint32_t x, y, z, w;
    };
    static State state();
    static void SetState(State s);

private:
    static uint32_t NextU32();
};

} // namespace engine
