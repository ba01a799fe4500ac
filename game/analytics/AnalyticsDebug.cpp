#include "game/analytics/AnalyticsDebug.h"

#include "game/analytics/AnalyticsTypes.h"

#include "engine/core/Log.h"

#include <string>

namespace Orvix::Analytics {

namespace {
void Write(engine::LogLevel level, std::string_view message) {
    // One buffer a thread: the module logs every event and should not allocate a line each time.
    thread_local std::string line;
    line.assign(AnalyticsDebug::PREFIX).append(message);
    engine::Log::Write(level, line);
}
} // namespace

void AnalyticsDebug::Log(std::string_view message) {
    Write(engine::LogLevel::Info, message);
}
void AnalyticsDebug::LogWarning(std::string_view message) {
    Write(engine::LogLevel::Warning, message);
}
void AnalyticsDebug::LogError(std::string_view message) {
    Write(engine::LogLevel::Error, message);
}
void AnalyticsDebug::LogException(std::string_view error) {
    engine::Log::Exception(error);
}

std::string EndpointName(ETrackingEndpoint endPoint) {
    switch (endPoint) {
    case ETrackingEndpoint::AMPLITUDE:
        return "AMPLITUDE";
    case ETrackingEndpoint::APPSFLYER:
        return "APPSFLYER";
    case ETrackingEndpoint::FIREBASE:
        return "FIREBASE";
    }
    return std::to_string(static_cast<std::int32_t>(endPoint));
}

} // namespace Orvix::Analytics
