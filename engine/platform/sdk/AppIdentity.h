#pragma once
/// The application's product name and version text, as the stores would report them.
#include <string>
#include <string_view>

namespace engine::sdk {

class AppIdentity {
public:
    AppIdentity() = delete;
    /// "Kwimbo" unless set.
    static std::string productName();
    /// The build's version ("0.1.0" from the project) unless set.
    static std::string version();
    /// Replaces both; set at start-up, before other threads start.
    static void Set(std::string_view productName, std::string_view version);
};

} // namespace engine::sdk
