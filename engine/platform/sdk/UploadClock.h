#pragma once
/// The time an upload worker schedules by: the steady clock in the product, a clock that tests
/// move by hand so that retry delays of minutes are checked without waiting.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine::sdk {

class UploadClock {
public:
    virtual ~UploadClock() = default;
    /// Monotonic seconds from an arbitrary origin.
    virtual double Now() const = 0;
    /// Blocks on `wake` (with `lock` held) until about `deadline`, or until the worker is woken;
    /// the caller checks again either way.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double deadline) = 0;
};

class SteadyUploadClock final : public UploadClock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double deadline) override {
        const double wait = deadline - Now();
        if (wait <= 0) return;
        // A day at most: a deadline of "never" must not overflow the clock's arithmetic.
        wake.wait_for(lock, std::chrono::duration<double>(wait < 86400.0 ? wait : 86400.0));
    }
};

} // namespace engine::sdk
