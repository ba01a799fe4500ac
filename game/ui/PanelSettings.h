#pragma once
/// The settings panel: the sound and music switches (and any other switch the scene adds) and
/// the studio's privacy-policy and terms-of-service pages, opened in the system browser.
#include "game/ui/PanelTransitions.h"

#include <string>

namespace Pobbin::Game::UI {

/// Where the legal pages live: read from the resource "StudioLinks" ({"webHost":
/// "https://host"}); the pages sit under "/product-privacy/" and "/terms-of-service/".
struct StudioLinks {
    std::string webHost;

    /// The links from the resource; empty when it is missing or unreadable (logged).
    static StudioLinks Load();
    std::string PrivacyAddress() const;
    std::string TermsAddress() const;
};

class PanelSettings : public PanelTransitions {
public:
    /// Opens the privacy-policy page; false when no browser could be started or the configured
    /// address is not an http or https one (refused with a warning).
    bool OnPrivacy();
    /// Opens the terms-of-service page; as OnPrivacy.
    bool OnTerms();
};

} // namespace Pobbin::Game::UI
