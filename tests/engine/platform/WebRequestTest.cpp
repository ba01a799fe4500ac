/*
 * Sends real GET requests to a server on the loopback interface and checks what the result
 * promises. An HTTP answer counts as a success whatever its status, while a request that gets no
 * complete, permitted answer yields an error text, status 0 and an empty body. Both request tests
 * share one table of canned answers, chosen by path; the escaping test needs no server.
 */
#include "engine/platform/WebRequest.h"

#include "tests/engine/platform/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace {

using engine::WebRequest;
using kwimbo_test::CannedResponse;
using kwimbo_test::LoopbackHttpServer;

// A path not listed gets a 500, so a mistyped one shows up as a status mismatch.
CannedResponse Route(const std::string& path) {
    if (path == "/hello") return {200, "Hello, loopback"};
    // The explicit length of 6 keeps the bytes after the embedded NUL, which a plain literal would
    // lose.
    if (path == "/binary") return {200, std::string("a\0b\r\n\xff", 6)};
    if (path == "/missing") return {404, "not here"};
    if (path == "/moved") return {302, "", {"Location: /hello"}};
    if (path == "/to-file") return {302, "", {"Location: file:///etc/hostname"}};
    if (path == "/big") return {200, std::string(4096, 'x')};
    if (path == "/stall") return {200, "", {}, true};
    return {500, "unexpected " + path};
}

TEST(WebRequest, GetReturnsStatusAndBodyWhateverTheStatus) {
    LoopbackHttpServer server(Route);
    struct Case {
        const char* path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/hello", 200, "Hello, loopback"},
        {"/binary", 200, std::string("a\0b\r\n\xff", 6)},
        {"/missing", 404, "not here"},
        {"/moved", 200, "Hello, loopback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = WebRequest::Get(server.Url(c.path));
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    EXPECT_EQ(server.Requests().front(), "GET /hello HTTP/1.1");
}

TEST(WebRequest, FailuresCarryAReasonAndNoStatus) {
    LoopbackHttpServer server(Route);
    engine::WebRequestOptions small;
    small.maxBodyBytes = 1000;
    engine::WebRequestOptions quick;
    quick.totalTimeout = std::chrono::milliseconds(300);

    // The inner block destroys its server, which leaves a port number where nothing should be
    // listening any more.
    int closedPort;
    {
        LoopbackHttpServer gone(Route);
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        engine::WebRequestOptions options;
    };
    const Case cases[] = {
        {server.Url("/big"), small},
        {server.Url("/to-file"), {}},
        {"file:///etc/hostname", {}},
        {"gopher://127.0.0.1/", {}},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", {}},
        {"not a url", {}},
        {server.Url("/stall"), quick}, // last: the server answers nothing after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto start = std::chrono::steady_clock::now();
        const auto r = WebRequest::Get(c.url, c.options);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
        // Generous beside the 300 ms timeout of the stalled case, yet it still catches a request
        // that ignores its limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST(WebRequest, EscapeUrlIsFormEncoding) {
    struct Case {
        std::string_view in, out;
    };
    // A space becomes "+", so a literal plus has to become %2B to stay distinct. Escaping works on
    // bytes: the two bytes of é give %C3%A9.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"x=1&y=2", "x%3D1%26y%3D2"},
        {"/?#[]@!$'()*,;:%", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A%25"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string_view("\0\n\x7f", 3), "%00%0A%7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebRequest::EscapeURL(c.in), c.out) << "input \"" << c.in << "\"";
}

} // namespace
