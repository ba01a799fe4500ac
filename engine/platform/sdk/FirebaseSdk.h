#pragma once
/// Firebase Analytics as the analytics module uses it.
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine::sdk {

/// One event parameter: a name and either a number or a text.
struct FirebaseParameter {
    std::string name;
    bool isNumber = false;
    double number = 0;
    std::string text;

    static FirebaseParameter Number(std::string name, double value) {
        return {std::move(name), true, value, {}};
    }
    static FirebaseParameter Text(std::string name, std::string value) {
        return {std::move(name), false, 0, std::move(value)};
    }
};

/// The outcome of the dependency check: 0 is available, anything else a failure named by
/// `statusName`.
using FirebaseDependencyCallback = std::function<void(int status, std::string_view statusName)>;

/// Main thread only.
class FirebaseSdk {
public:
    virtual ~FirebaseSdk() = default;
    /// Checks (and where it can, fixes) Firebase's dependencies; `done` is called later, on
    /// the main thread, once.
    virtual void CheckAndFixDependenciesAsync(FirebaseDependencyCallback done) = 0;
    virtual void LogEvent(std::string_view eventName, std::span<const FirebaseParameter> parameters) = 0;
};

} // namespace engine::sdk
