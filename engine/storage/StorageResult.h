#pragma once
/// The outcome of a storage operation that can fail at run time (a save, a parse).
#include <string>
#include <utility>

namespace engine {

/// Success, or failure with a reason meant for the log. Cheap on success (no allocation).
class [[nodiscard]] StorageResult {
public:
    static StorageResult Ok() { return StorageResult(); }
    static StorageResult Fail(std::string reason) { return StorageResult(std::move(reason)); }

    bool IsOk() const { return _ok; }
    explicit operator bool() const { return _ok; }
    /// Empty on success.
    const std::string& Reason() const { return _reason; }

private:
    StorageResult() = default;
    explicit StorageResult(std::string reason) : _ok(false), _reason(std::move(reason)) {}

    bool _ok = true;
    std::string _reason;
};

} // namespace engine
