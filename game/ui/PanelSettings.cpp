/*
 * Builds the addresses of two legal pages from one configured host and asks the platform to open
 * them. The resource is read again on each press, so nothing is cached between calls.
 */
#include "game/ui/PanelSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"

#include <nlohmann/json.hpp>

namespace Pobbin::Game::UI {

StudioLinks StudioLinks::Load() {
    StudioLinks links;
    const std::optional<std::string> text = engine::Resources::LoadText("StudioLinks");
    if (!text) return links;
    // The false argument turns off exceptions: malformed text yields a discarded value, which is
    // not an object and so ends in the warning below with an empty host.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("webHost") || !json["webHost"].is_string()) {
        engine::Log::Warning("StudioLinks: \"webHost\" must be a text such as \"https://example.com\"");
        return links;
    }
    links.webHost = json["webHost"].get<std::string>();
    // One slash between the host and the page's path.
    while (!links.webHost.empty() && links.webHost.back() == '/') links.webHost.pop_back();
    return links;
}

// An empty host gives an empty address rather than a bare path. Load has already removed trailing
// slashes, so the path's leading slash is the only one between them.
std::string StudioLinks::PrivacyAddress() const {
    return webHost.empty() ? std::string() : webHost + "/product-privacy/";
}

std::string StudioLinks::TermsAddress() const {
    return webHost.empty() ? std::string() : webHost + "/terms-of-service/";
}

bool PanelSettings::OnPrivacy() {
    // The platform opens only absolute http and https addresses, without a shell.
    return engine::Application::OpenURL(StudioLinks::Load().PrivacyAddress());
}

bool PanelSettings::OnTerms() {
    return engine::Application::OpenURL(StudioLinks::Load().TermsAddress());
}

} // namespace Pobbin::Game::UI
