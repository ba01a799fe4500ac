/*
 * Runs blocking HTTP requests on libcurl and escapes text for URLs. Get and PostJson each create
 * their own handle, set what is particular to their method and pass it to Perform, which adds the
 * shared options, runs the transfer and fills the response. During the transfer curl calls Write
 * with body bytes and Progress to poll for cancellation.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

void GlobalInit() {
    // curl's global setup must be complete before a handle is used; call_once makes requests that
    // start together wait for the first one to finish it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // The check comes before the append, so the body never grows past the limit; a body of exactly
    // the limit still passes.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0; // makes curl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0; // non-zero aborts the transfer
}

/// Runs the request set up on `h` with the shared options; fills `response`.
void Perform(CURL* h, const std::string& url, const WebRequestOptions& options, WebResponse& response) {
    char message[CURL_ERROR_SIZE] = {};
    Sink sink{&response.body, options.maxBodyBytes};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // timeouts without SIGALRM: safe off the main thread
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    if (options.cancel) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.cancel));
    }

    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        // curl reports an overflow as a plain write error, so the flag is asked first to name the
        // real cause. curl's detailed message comes next, and its generic text last because the
        // message buffer can stay empty.
        response.error = sink.overflow
                             ? "response body larger than " + std::to_string(options.maxBodyBytes) + " bytes"
                             : (message[0] ? std::string(message) : std::string(curl_easy_strerror(rc)));
        response.status = 0;
        // Drops whatever arrived before the failure, so a failed response never carries a
        // truncated body.
        response.body.clear();
        return;
    }
    // An HTTP error such as 404 also gets here: for curl the transfer succeeded.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
}

} // namespace

WebResponse WebRequest::Get(const std::string& url, const WebRequestOptions& options) {
    WebResponse response;
    GlobalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "could not create a request";
        return response;
    }
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    Perform(curl.get(), url, options, response);
    return response;
}

WebResponse WebRequest::PostJson(const std::string& url, std::string_view body, const WebRequestOptions& options) {
    WebResponse response;
    GlobalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "could not create a request";
        return response;
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_slist_append(headers.get(), "Accept: */*");
    curl_slist_append(headers.get(), "Expect:"); // no 100-continue round trip for large bodies
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so they must stay valid until Perform returns. The explicit
    // size below means they need no terminator and may contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // A 3xx answer is therefore returned to the caller as the response, with its own status.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    Perform(h, url, options, response);
    return response;
}

std::string WebRequest::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, three characters per byte, so the loop never reallocates.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // Escaping works on bytes, not characters: a two-byte UTF-8 letter C3 A9 becomes
            // "%C3%A9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

} // namespace engine
