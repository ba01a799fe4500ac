/*
 * Keeps two generators: a shared xorshift sequence behind the range, value and shape functions,
 * and a separate counter that yields seeds for independent generators. InitState resets both,
 * while state and SetState cover the shared sequence alone. Without InitState, the first use seeds
 * from the clock. There is no locking, so concurrent callers must synchronise themselves.
 */
#include "engine/core/Random.h"

#include "engine/math/Mathf.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
Random::State& S() {
    static Random::State s = [] {
        Random::State st{};
        uint32_t seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        st.x = seed;
        // Adding 1 keeps the state from being all zero, where xorshift would stay stuck: a seed of
        // 0 gives y = 1.
        st.y = st.x * 1812433253u + 1;
        st.z = st.y * 1812433253u + 1;
        st.w = st.z * 1812433253u + 1;
        return st;
    }();
    return s;
}

/// The stream of seeds for generators of their own, apart from the shared sequence: drawing
/// one leaves the game's draws as they were. Seeded with the shared source.
uint64_t& Streams() {
    static uint64_t state = static_cast<uint64_t>(S().x) * 0x9E3779B97F4A7C15ull;
    return state;
}
} // namespace

uint32_t Random::StreamSeed() {
    // splitmix64: every call a well-mixed value, consecutive seeds unrelated.
    uint64_t z = (Streams() += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    const uint32_t seed = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    // Zero is replaced by 1 to keep the promise of a non-zero seed.
    return seed != 0 ? seed : 1;
}

void Random::InitState(uint32_t seed) {
    Streams() = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1;
    State& s = S();
    s.x = seed;
    s.y = s.x * 1812433253u + 1;
    s.z = s.y * 1812433253u + 1;
    s.w = s.z * 1812433253u + 1;
}

uint32_t Random::NextU32() {
    State& s = S();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting because the full int range spans 4294967295, which overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

float Random::value() {
    // 23 bits fit a float exactly, so the largest draw divides to exactly 1.
    return static_cast<float>(NextU32() & 0x7FFFFF) / static_cast<float>(0x7FFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector2 Random::insideUnitCircle() {
    float a = value() * 2.0f * Mathf::PI;
    // Area grows with the radius squared; without the root, points would crowd the centre.
    float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

Vector3 Random::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = value() * 2.0f * Mathf::PI;
    // Guards the root against a slightly negative rounding result.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() {
    // Volume grows with the radius cubed, hence the cube root.
    return onUnitSphere() * std::cbrt(value());
}

Random::State Random::state() {
    return S();
}
void Random::SetState(State s) {
    S() = s;
}

} // namespace engine
