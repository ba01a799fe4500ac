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
    /// Outside text (an SDK's callback payload) made safe to log: control characters and bytes
    /// outside printable ASCII escaped as \xNN (no terminal sequences, no markup), cut to
    /// `maxBytes` with the full length said.
    static std::string Excerpt(std::string_view raw, std::size_t maxBytes = 512);
};

} // namespace Orvix::Analytics
