/*
 * Fixes the text of the module's event names, one of which AnalyticsModule also compares against
 * when it decides whether to ask for attribution data again.
 */
#pragma once
/// The module's own event names.
#include <string_view>

namespace Orvix::Analytics {

struct AnalyticsEvents {
    static constexpr std::string_view LAUNCH_FIRST_TIME = "LAUNCH_FIRST_TIME";
    static constexpr std::string_view LAUNCH_SESSION_STARTED = "LAUNCH_SESSION_STARTED";
    static constexpr std::string_view LAUNCH_SESSION_COMPLETED = "LAUNCH_SESSION_COMPLETED";
    static constexpr std::string_view INSTALL_PARAMETERS_RECEIVED = "INSTALL_PARAMETERS_RECEIVED";
};

} // namespace Orvix::Analytics
