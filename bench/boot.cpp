// Start-up of the game binary against a bare SDL window doing one clear and swap, measured the
// same way in the same run: from spawning the process to the moment it reports, on its console,
// that a frame has been presented. For the game two moments: the first frame (the splash) and
// the first frame at which the main menu's play button takes presses. No screenshot is taken:
// the timed runs draw to a window as a player's would (SDL's offscreen driver without a display).
//
//   bench_boot                      # both, with ratios and the menu's time beyond its own waits
//   bench_boot --bare-window        # (internal) the bare window the bench spawns
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// The phone profile's window as the game opens it on a desktop (fitted into 900 pixels high).
constexpr int kWindowWidth = 506, kWindowHeight = 900;
/// The waits the boot and the menu are specified to take before the play button takes presses:
/// a second before the load, a second with the full bar, the menu podium's 1.5 s rise and the
/// button's 0.4 s pop-in.
constexpr double kSpecifiedWaits = 1.0 + 1.0 + 1.5 + 0.4;

int BareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                          kWindowHeight, SDL_WINDOW_OPENGL);
    if (!window) return 2;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 2;
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    std::printf("First frame shown\n");
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/// Spawns `argv` with its stdout and stderr on one pipe and returns the seconds from the spawn
/// to the first line containing each of `marks`, in order (-1 for a mark not seen within
/// `timeout` seconds). The process is stopped once every mark has been seen.
std::vector<double> TimeMarks(const std::vector<std::string>& argv, const std::vector<std::string>& marks,
                              double timeout) {
    int fds[2];
    if (pipe(fds) != 0) return std::vector<double>(marks.size(), -1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::vector<double> seen(marks.size(), -1);
    if (spawned != 0) {
        close(fds[0]);
        return seen;
    }
    std::string buffer;
    size_t next = 0;
    char chunk[4096];
    while (next < marks.size()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > timeout) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        buffer.append(chunk, static_cast<size_t>(n));
        while (next < marks.size() && buffer.find(marks[next]) != std::string::npos) seen[next++] = at;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    return seen;
}

std::string g_self;

void BM_BareWindowFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto t = TimeMarks({g_self, "--bare-window"}, {"First frame shown"}, 20);
        if (t[0] < 0) {
            state.SkipWithError("the bare window showed no frame");
            return;
        }
        state.SetIterationTime(t[0]);
    }
}

void BM_GameBoot(benchmark::State& state) {
    double menu = 0;
    int runs = 0;
    for (auto _ : state) {
        // A first launch: a fresh data folder each time.
        char dir[] = "/tmp/kwimbo-bench-boot-XXXXXX";
        if (!mkdtemp(dir)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const auto t = TimeMarks({KWIMBO_BINARY, "--data-dir", dir, "--device", "phone", "--seed", "1", "--verbose"},
                                 {"First frame shown", "Main menu ready"}, 30);
        std::filesystem::remove_all(dir);
        if (t[0] < 0 || t[1] < 0) {
            state.SkipWithError("the game showed no splash or no menu");
            return;
        }
        state.SetIterationTime(t[0]);
        menu += t[1];
        ++runs;
    }
    state.counters["menu_s"] = runs ? menu / runs : 0;
}

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_GameBoot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

class BootSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        const double bare = RealTime(runs, "BM_BareWindowFirstFrame") / 1000.0;
        const double splash = RealTime(runs, "BM_GameBoot") / 1000.0;
        const double menu = CounterOf(runs, "BM_GameBoot", "menu_s");
        if (bare <= 0 || splash <= 0) return;
        std::printf("\nbare window, first frame     %8.1f ms\n", bare * 1000);
        std::printf("game, first (splash) frame   %8.1f ms   %6.2f x bare\n", splash * 1000, splash / bare);
        std::printf("game, first interactive menu %8.1f ms   %6.2f x bare\n", menu * 1000, menu / bare);
        std::printf("  of which specified waits   %8.1f ms; the rest %8.1f ms = %6.2f x bare\n",
                    kSpecifiedWaits * 1000, (menu - kSpecifiedWaits) * 1000, (menu - kSpecifiedWaits) / bare);
        benchsupport::GoalRow("boot to first frame / bare SDL window", splash / bare, 3.0, "x");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // The game opens a real window: without a display, run again inside a virtual one.
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), g_self.data()};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_boot: the game opens a window: run it on a display or under xvfb-run -a\n");
        return 2;
    }
    BootSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
