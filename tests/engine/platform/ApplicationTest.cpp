/*
 * Checks which addresses OpenURL lets through, what it logs on a refusal and what reaches the
 * launched program. The fixture's tests swap in an opener that only records, so an address passes
 * through the filter without starting anything; the last test runs the default opener against a
 * script. The opener is static state that outlives a single test, so it is put back after each
 * fixture test, and the last test relies on that.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using engine::Application;

class OpenUrlTest : public ::testing::Test {
protected:
    // The lambda holds `this`, so it must not stay installed once the fixture is gone; TearDown
    // removes it while the fixture still exists.
    void SetUp() override {
        Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return openerResult;
        });
    }
    void TearDown() override { Application::SetUrlOpener(nullptr); }

    std::vector<std::string> opened;
    bool openerResult = true;
};

TEST_F(OpenUrlTest, OpensOnlyHttpAndHttpsAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/privacy?lang=en#top", true},
        {"HTTPS://Example.com/", true},
        {"http://localhost:8080/a", true},
        {"https://user@example.com", true},
        {"https://example.com/?q=$(id);rm", true}, // no shell: the text is only an argument
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:a@example.com", false},
        {"httpx://example.com", false},
        {"http:example.com", false},
        {"http://", false},
        {"http:///path", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {" http://example.com", false},
        {"http://exa mple.com", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The fixture lives through the whole table, so addresses recorded by an earlier row must
        // go. The log capture is new in each round for the same reason.
        opened.clear();
        engine::LogCapture log;
        EXPECT_EQ(Application::IsOpenableUrl(c.url), c.opens);
        EXPECT_EQ(Application::OpenURL(c.url), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Refused"));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Refused to open"));
        }
    }
}

TEST_F(OpenUrlTest, RefusalLogsOnOneLine) {
    engine::LogCapture log;
    EXPECT_FALSE(Application::OpenURL("file:///x\nforged line"));
    // The address holds a newline. Copied raw into the log, it would let the second half pass for
    // an entry of its own.
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message.find('\n'), std::string::npos) << lines[0].message;
}

TEST_F(OpenUrlTest, ReportsWhetherTheOpenerStarted) {
    // The address is valid here, so the false result can only come from the opener: it is called
    // once and its answer is passed on.
    openerResult = false;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(opened.size(), 1u);
}

// The default opener with a stand-in xdg-open first on PATH: it must receive the address as
// exactly one argument, untouched by any shell.
TEST(OpenUrlDefault, LaunchesXdgOpenWithTheAddressAsItsOnlyArgument) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kwimbo-open-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // The script prints the argument count and then the arguments, each followed by a bar. It
        // writes to a .part file and renames it, so the polling loop below cannot read a
        // half-written result.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".part'\nmv '"
               << out.string() << ".part' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.com/a?b=$(touch%20x);c=`id`&d='e'";
    const bool started = Application::OpenURL(url);
    // Restored before the assertion, because a failing ASSERT leaves the function at once and
    // would leave PATH changed for later tests.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    std::string args;
    // The program runs in its own process and may finish after OpenURL returns, so wait up to 500
    // x 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && args.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        args = ss.str();
    }
    EXPECT_EQ(args, "1|" + url + "|");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
    fs::remove_all(dir);
}

} // namespace
