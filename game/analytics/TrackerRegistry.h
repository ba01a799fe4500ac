#pragma once
/// Makes tracker assets from their entries in the settings' "trackers" list:
///   {"type": "GameAnalyticsTracker", "name": "MyGameTracker", …the type's own fields…}
/// The module's own types are known from the start; the product registers its own before it
/// starts the module. Main thread only.
#include "game/analytics/AScriptableTracker.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Orvix::Analytics {

class TrackerRegistry {
public:
    TrackerRegistry() = delete;

    /// Makes a tracker named `name` from its settings entry (compact JSON of the object); null
    /// with `error` set if the entry is not acceptable.
    using Factory = std::function<std::shared_ptr<AScriptableTracker<>>(
        std::string name, std::string_view entry, std::string& error)>;

    /// Registers (or replaces) the factory of `type`.
    static void Register(std::string_view type, Factory factory);
    /// Registers a type made from its name alone (its own fields, if any, keep their defaults).
    template <class T> static void Register(std::string_view type) {
        Register(
            type,
            [](std::string name, std::string_view, std::string&) -> std::shared_ptr<AScriptableTracker<>> {
                return std::make_shared<T>(std::move(name));
            });
    }
    /// A new tracker of `type`, or null with `error` set.
    static std::shared_ptr<AScriptableTracker<>> Create(std::string_view type, std::string name,
                                                        std::string_view entry, std::string& error);
    static bool IsRegistered(std::string_view type);
};

} // namespace Orvix::Analytics
