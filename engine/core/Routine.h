#pragma once
/// Resumable routines on C++20 coroutines, resumed by the world once per frame.
///
///   engine::Routine PanelGame::CountDown() {
///       co_await engine::WaitForSeconds{1.0f};
///       co_await engine::WaitUntil{[this] { return _ready; }};
///       co_await engine::NextFrame{};
///       co_await OtherRoutine();          // runs it and waits for it to end
///   }
///   StartCoroutine(CountDown());
///
/// A routine belongs to the component that started it and is stopped (its frame destroyed at a
/// safe point) when that component's object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

/// Identifies a started routine; reads as finished once it ends or is stopped.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return index != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

/// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, While, Routine };
    Kind kind = Kind::None;
    double until = 0;                ///< Time::time or real time at which to resume
    std::function<bool()> condition; ///< for Until / While
    RoutineHandle routine;           ///< for Routine
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(_h, {}); }

    // Awaiting a Routine from inside another starts it as a child and waits for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle _h;
};

// --- awaitables ----------------------------------------------------------------------------

namespace detail {
template <class Self> struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = static_cast<Self*>(this)->Describe(); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Resume on the next frame.
struct NextFrame : detail::WaitBase<NextFrame> {
    RoutineWait Describe() const { return {RoutineWait::Kind::NextFrame, 0, {}, {}}; }
};
/// Resume after `seconds` of game time (stops while the time scale is 0).
struct WaitForSeconds : detail::WaitBase<WaitForSeconds> {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    RoutineWait Describe() const;
};
/// Resume after `seconds` of real time.
struct WaitForSecondsRealtime : detail::WaitBase<WaitForSecondsRealtime> {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    RoutineWait Describe() const;
};
/// Resume on the first frame on which `condition` is true.
struct WaitUntil : detail::WaitBase<WaitUntil> {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    RoutineWait Describe() const { return {RoutineWait::Kind::Until, 0, condition, {}}; }
};
/// Resume on the first frame on which `condition` is false.
struct WaitWhile : detail::WaitBase<WaitWhile> {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    RoutineWait Describe() const { return {RoutineWait::Kind::While, 0, condition, {}}; }
};
/// Resume once another started routine has ended (or was stopped).
struct WaitForRoutine : detail::WaitBase<WaitForRoutine> {
    RoutineHandle routine;
    explicit WaitForRoutine(RoutineHandle r) : routine(r) {}
    RoutineWait Describe() const { return {RoutineWait::Kind::Routine, 0, {}, routine}; }
};

} // namespace engine
