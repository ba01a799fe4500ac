#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {

bool SpawnXdgOpen(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The address is one argument of its own: no shell ever parses it.
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning(std::string("Could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the child so it does not linger as a zombie; xdg-open returns once the browser runs.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

struct OpenerState {
    std::mutex mutex;
    Application::UrlOpener opener;
};

OpenerState& Opener() {
    static OpenerState s;
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The refused text is shown in the log: keep it on one line.
std::string Printable(std::string_view s) {
    std::string out(s.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

} // namespace

bool Application::IsOpenableUrl(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    // A host must follow the scheme: the authority ends at the first '/', '?' or '#'.
    const std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
    const std::string_view host = authority.substr(authority.rfind('@') + 1);
    return !host.empty() && host.front() != ':';
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Refused to open \"" + Printable(url) + "\": only http and https addresses are opened");
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard lock(Opener().mutex);
        opener = Opener().opener;
    }
    const std::string text(url);
    return opener ? opener(text) : SpawnXdgOpen(text);
}

void Application::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(Opener().mutex);
    Opener().opener = std::move(opener);
}

} // namespace engine
