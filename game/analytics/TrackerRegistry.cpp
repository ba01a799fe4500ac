/*
 * Maps type names to factories that build trackers. One function-local map holds them; Register
 * writes to it, while Create looks a type up, runs its factory and makes sure that a null result
 * comes with an error text. A type must be registered before Create is asked for it.
 */
#include "game/analytics/TrackerRegistry.h"

#include "game/analytics/AnalyticsModuleTracker.h"
#include "game/analytics/NoUserDataScriptableTracker.h"

#include <map>

namespace Orvix::Analytics {

namespace {
std::map<std::string, TrackerRegistry::Factory, std::less<>>& Factories() {
    // Built on first use, so the built-in types are in place before a Register call stores its
    // own, and a later registration under the same name replaces the built-in one.
    static std::map<std::string, TrackerRegistry::Factory, std::less<>> factories = [] {
        std::map<std::string, TrackerRegistry::Factory, std::less<>> f;
        f["AnalyticsModuleTracker"] = [](std::string name, std::string_view, std::string&) {
            return std::shared_ptr<AScriptableTracker<>>(
                std::make_shared<AnalyticsModuleTracker>(std::move(name)));
        };
        f["NoUserDataScriptableTracker"] = [](std::string name, std::string_view, std::string&) {
            return std::shared_ptr<AScriptableTracker<>>(
                std::make_shared<NoUserDataScriptableTracker>(std::move(name)));
        };
        return f;
    }();
    return factories;
}
} // namespace

void TrackerRegistry::Register(std::string_view type, Factory factory) {
    Factories()[std::string(type)] = std::move(factory);
}

std::shared_ptr<AScriptableTracker<>> TrackerRegistry::Create(std::string_view type, std::string name,
                                                              std::string_view entry, std::string& error) {
    // The transparent comparator std::less<> lets the map be searched by string_view without
    // building a string.
    auto it = Factories().find(type);
    if (it == Factories().end()) {
        error = "unknown tracker type \"" + std::string(type) + "\"";
        return nullptr;
    }
    auto tracker = it->second(std::move(name), entry, error);
    // A factory's own reason is kept; this general text fills in only when the factory returned
    // null and error is still empty.
    if (!tracker && error.empty()) error = "tracker type \"" + std::string(type) + "\" refused its entry";
    return tracker;
}

bool TrackerRegistry::IsRegistered(std::string_view type) {
    return Factories().contains(type);
}

} // namespace Orvix::Analytics
