#pragma once
/// The Facebook SDK, initialised only.
#include <functional>
#include <string>
#include <string_view>

namespace engine::sdk {

struct FacebookInitOptions {
    std::string clientToken; ///< empty: none
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;
    bool frictionlessRequests = true;
    std::string authResponse; ///< empty: none
    std::string javascriptSDKLocale = "en_US";
    std::function<void(bool)> onHideUnity; ///< empty: none
    std::function<void()> onInitComplete;  ///< empty: none
};

/// Main thread only.
class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;
    virtual void Init(std::string_view appId, const FacebookInitOptions& options) = 0;
};

} // namespace engine::sdk
