#pragma once
/// A one-shot promise of a boolean result and the task that waits on it.
///
/// Thread-safe: a task may be completed on one thread while another attaches continuations or
/// reads its state. A continuation runs once, on the thread that completes the task (or at
/// once, on the attaching thread, if the task has already ended).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvix::Analytics {

enum class TaskStatus { Running, Completed, Canceled, Faulted };

/// The awaitable side; copies share one state.
class Task {
public:
    Task();
    TaskStatus Status() const;
    bool IsCompleted() const { return Status() != TaskStatus::Running; } ///< ended in any way
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool Result() const;
    /// The errors of a faulted task, joined by line breaks; empty otherwise.
    std::string Error() const;
    /// Runs `continuation` with this task once it has ended.
    void ContinueWith(std::function<void(const Task&)> continuation) const;

private:
    friend class TaskCompletionSource;
    struct State;
    std::shared_ptr<State> _state;
};

/// The completing side.
class TaskCompletionSource {
public:
    TaskCompletionSource() = default;

    const Orvix::Analytics::Task& task() const { return _task; }
    const Orvix::Analytics::Task& Task() const { return _task; }

    /// Completes with true; a task that has already ended is left as it is (false).
    bool TrySetCompleted();
    void SetCompleted() { (void)TrySetCompleted(); }
    bool TrySetCanceled();
    void SetCanceled() { (void)TrySetCanceled(); }
    bool TrySetException(std::string error);
    bool TrySetException(const std::vector<std::string>& errors);
    void SetException(std::string error) { (void)TrySetException(std::move(error)); }
    void SetException(const std::vector<std::string>& errors) { (void)TrySetException(errors); }

private:
    bool End(TaskStatus status, bool result, std::string error);
    Orvix::Analytics::Task _task;
};

} // namespace Orvix::Analytics
