/*
 * Implements a one-shot task whose copies share one mutex-guarded state. Each way of ending goes
 * through End, where the first caller moves the status away from Running, stores the outcome and
 * takes the waiting continuations. ContinueWith decides under the same lock whether to queue or
 * run at once, so a continuation cannot slip between the two and be lost.
 */
#include "game/analytics/TaskCompletionSource.h"

#include <mutex>

namespace Orvix::Analytics {

struct Task::State {
    mutable std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    bool result = false;
    std::string error;
    std::vector<std::function<void(const Task&)>> continuations;
};

Task::Task() : _state(std::make_shared<State>()) {}

TaskStatus Task::Status() const {
    std::lock_guard lock(_state->mutex);
    return _state->status;
}

bool Task::Result() const {
    std::lock_guard lock(_state->mutex);
    // False while the task is running as well as after a cancel or a fault; Status tells these
    // apart.
    return _state->result;
}

std::string Task::Error() const {
    std::lock_guard lock(_state->mutex);
    return _state->error;
}

void Task::ContinueWith(std::function<void(const Task&)> continuation) const {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->status == TaskStatus::Running) {
            _state->continuations.push_back(std::move(continuation));
            return;
        }
    }
    // Runs after the lock is released: std::mutex is not recursive, so a continuation that read
    // the status under it would deadlock.
    continuation(*this);
}

bool TaskCompletionSource::End(TaskStatus status, bool result, std::string error) {
    std::vector<std::function<void(const Orvix::Analytics::Task&)>> continuations;
    {
        std::lock_guard lock(_task._state->mutex);
        if (_task._state->status != TaskStatus::Running) return false;
        _task._state->status = status;
        _task._state->result = result;
        _task._state->error = std::move(error);
        continuations.swap(_task._state->continuations);
    }
    // Outside the lock: a continuation may read the task.
    for (auto& c : continuations)
        c(_task);
    return true;
}

bool TaskCompletionSource::TrySetCompleted() {
    return End(TaskStatus::Completed, true, {});
}
bool TaskCompletionSource::TrySetCanceled() {
    return End(TaskStatus::Canceled, false, {});
}
bool TaskCompletionSource::TrySetException(std::string error) {
    return End(TaskStatus::Faulted, false, std::move(error));
}
bool TaskCompletionSource::TrySetException(const std::vector<std::string>& errors) {
    std::string joined;
    for (const auto& e : errors) {
        // Empty messages ahead of the first text add no break: "", "a" and "b" join as two lines,
        // not three.
        if (!joined.empty()) joined += '\n';
        joined += e;
    }
    return End(TaskStatus::Faulted, false, std::move(joined));
}

} // namespace Orvix::Analytics
