/*
 * Puts the module's prefix before its messages and passes them to the engine log, and turns
 * endpoints and outside text into printable form. Exceptions skip the shared Write helper and so
 * carry no prefix.
 */
#include "game/analytics/AnalyticsDebug.h"

#include <algorithm>
#include <cstdio>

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
    // Reached by a value outside the enumerators, which is shown as its number.
    return std::to_string(static_cast<std::int32_t>(endPoint));
}

std::string AnalyticsDebug::Excerpt(std::string_view raw, std::size_t maxBytes) {
    std::string out;
    const std::size_t shown = std::min(raw.size(), maxBytes);
    out.reserve(shown + 32);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        // '<' is escaped so that no markup tag can open, and the backslash so that a literal one
        // cannot be taken for an escape: "a<b" becomes "a\x3Cb".
        if (c >= 0x20 && c < 0x7F && c != '<' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            // Four characters and the terminator. The unsigned c above keeps bytes from 0x80 up to
            // two hex digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    // Both limits count input bytes; the escaped text can be up to four times as long.
    if (raw.size() > shown) out += "... (" + std::to_string(raw.size()) + " bytes in all)";
    return out;
}

} // namespace Orvix::Analytics
