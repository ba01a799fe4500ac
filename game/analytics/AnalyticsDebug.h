#pragma once
/// The analytics module's log: every module message goes through here with its prefix.
#include <string_view>

namespace Orvix::Analytics {

class AnalyticsDebug {
public:
    AnalyticsDebug() = delete;
    /// "<color=#00B6FF>[Analytics Module] </color>", put before every message.
    static constexpr std::string_view PREFIX = "<color=#00B6FF>[Analytics Module] </color>";

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    /// The error's text to the engine's exception log, unchanged (no prefix).
    static void LogException(std::string_view error);
};

} // namespace Orvix::Analytics
