#pragma once
/// Where the world reads real time and the UTC date from: the system clock for play, a
/// simulated clock that tests and headless runs advance by hand.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    /// Monotonic seconds from an arbitrary origin.
    virtual double RealSeconds() const = 0;
    /// Wall-clock UTC time.
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
};

class SystemClock final : public Clock {
public:
    double RealSeconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::chrono::system_clock::time_point UtcNow() const override { return std::chrono::system_clock::now(); }
};

/// Real time and the UTC date advance together, only when told to.
class SimulatedClock final : public Clock {
public:
    /// Starts at `utcStart` (default 2026-01-01 12:00:00 UTC).
    explicit SimulatedClock(std::chrono::system_clock::time_point utcStart = DefaultStart())
        : _utcStart(utcStart) {}
    double RealSeconds() const override { return _seconds; }
    std::chrono::system_clock::time_point UtcNow() const override {
        return _utcStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(_seconds));
    }
    void Advance(double seconds) { _seconds += seconds; }
    void SetUtc(std::chrono::system_clock::time_point t) {
        _utcStart = t - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(_seconds));
    }
    static std::chrono::system_clock::time_point DefaultStart() {
        return std::chrono::system_clock::time_point{std::chrono::seconds{1767268800}};
    }

private:
    double _seconds = 0;
    std::chrono::system_clock::time_point _utcStart;
};

} // namespace engine
