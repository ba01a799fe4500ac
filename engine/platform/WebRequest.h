#pragma once
/// Blocking HTTP requests and URL escaping. Call from a worker or at load time, never from
/// the frame path: a request waits for the network up to its timeouts.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// What a request got back. `error` is empty when a response arrived (whatever its status).
struct WebResponse {
    long status = 0;   ///< HTTP status code; 0 when no response arrived
    std::string body;  ///< the response body as received
    std::string error; ///< why no response arrived
    bool ok() const { return error.empty(); }
};

struct WebRequestOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxBodyBytes = 16u << 20; ///< a longer body fails the request
    int maxRedirects = 5;                 ///< followed only to http and https
    /// When set and it turns true, a request in progress ends at once with an error.
    const std::atomic<bool>* cancel = nullptr;
};

class WebRequest {
public:
    WebRequest() = delete;

    /// GET of an http or https address. Other schemes fail without a request being made.
    static WebResponse Get(const std::string& url, const WebRequestOptions& options = {});
    /// POST of `body` as "application/json" to an http or https address; redirects are not
    /// followed (a redirected POST would not carry its body).
    static WebResponse PostJson(const std::string& url, std::string_view body,
                                const WebRequestOptions& options = {});

    /// Form-style escaping: space becomes "+", letters, digits and "-._~" stay, every other
    /// byte becomes "%XX" (upper-case hex).
    static std::string EscapeURL(std::string_view text);
};

} // namespace engine
