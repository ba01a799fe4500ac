#pragma once
/// The analytics module's shared vocabulary: values, maps of them, the service endpoints.
#include "engine/platform/sdk/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvix::Analytics {

/// A value of event or user data; std::monostate is null.
using Value = engine::sdk::Value;
/// Event data and user data: insertion-ordered, duplicate keys refused.
using ValueMap = engine::sdk::ValueMap;

/// The service an event is meant for; stored as its number in the persisted queue.
enum class ETrackingEndpoint : std::int32_t { AMPLITUDE = 0, APPSFLYER = 1, FIREBASE = 2 };

/// "AMPLITUDE", "APPSFLYER", "FIREBASE", or the number of any other value.
std::string EndpointName(ETrackingEndpoint endPoint);

/// "True" or "False".
constexpr std::string_view BoolText(bool value) {
    return value ? "True" : "False";
}

} // namespace Orvix::Analytics
