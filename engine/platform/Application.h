#pragma once
/// Services of the application as a whole.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    Application() = delete;

    /// Launches a program with the given address; returns whether it could be started.
    using UrlOpener = std::function<bool(const std::string& url)>;

    /// Opens a web address in the system browser. Only absolute http and https addresses with
    /// a host and no spaces or control characters are opened; anything else is refused with a
    /// warning. Returns whether the opener was started (not whether a page was shown).
    static bool OpenURL(std::string_view url);
    /// True for the addresses OpenURL accepts.
    static bool IsOpenableUrl(std::string_view url);

    /// Replaces the opener (by default `xdg-open URL`, launched without a shell); an empty
    /// function restores the default. For tests, so no browser starts.
    static void SetUrlOpener(UrlOpener opener);
};

} // namespace engine
