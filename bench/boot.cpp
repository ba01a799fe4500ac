// Start-up of the game binary against a bare SDL window doing one clear and swap, measured the
// same way in the same run: from spawning the process to the moment it reports, on its console,
// that a frame has been presented. For the game two moments: the first frame (the splash) and
// the first frame at which the main menu's play button takes presses. No screenshot is taken:
// the timed runs draw to a window as a player's would.
//
// Then frame times as a player sees them: the game in a 720x1280 window with two rasteriser
// threads (LP_NUM_THREADS=2), from a data folder past the tutorial, pressing Play and throwing
// the creature through the first race by a pointer script; its frame-time log gives the p99 of
// each 5-second window and every frame over 100 ms. The race runs twice: as the game runs, its
// render scale adapting to the frame times (the judged row, with the scale it settled on), and
// drawn at full resolution throughout (--render-scale 1).
//
//   bench_boot                      # all, with ratios and the menu's time beyond its own waits
//   bench_boot --bare-window        # (internal) the bare window the bench spawns
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
/// How long the race run lasts, seconds from its start (the menu shows after about 4.5 s).
constexpr double kRaceSeconds = 45.0;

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

/// Spawns `argv` with its stdout and stderr on one pipe and hands each line of output to
/// `onLine` with the seconds since the spawn, until it returns false, the output ends or
/// `timeout` seconds pass; then stops the process. Its id is in `*child` (if given) while it
/// runs. False if it could not be started.
bool ReadLines(const std::vector<std::string>& argv, const std::function<bool(double, const std::string&)>& onLine,
               double timeout, pid_t* child = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return false;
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
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    if (child) *child = pid;
    std::string buffer;
    char chunk[4096];
    for (bool more = true; more;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > timeout) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        buffer.append(chunk, static_cast<size_t>(n));
        for (size_t end; more && (end = buffer.find('\n')) != std::string::npos;) {
            more = onLine(at, buffer.substr(0, end));
            buffer.erase(0, end + 1);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    return true;
}

/// The seconds from the spawn to the first line containing each of `marks`, in order (-1 for a
/// mark not seen within `timeout` seconds). The process is stopped once every mark has been seen.
std::vector<double> TimeMarks(const std::vector<std::string>& argv, const std::vector<std::string>& marks,
                              double timeout) {
    std::vector<double> seen(marks.size(), -1);
    size_t next = 0;
    ReadLines(
        argv,
        [&](double at, const std::string& line) {
            if (line.find(marks[next]) != std::string::npos) seen[next++] = at;
            return next < marks.size();
        },
        timeout);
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

/// Runs `argv` to its end; true when it exits with 0.
bool RunQuietly(const std::vector<std::string>& argv) {
    bool ok = ReadLines(argv, [](double, const std::string&) { return true; }, 120);
    return ok;
}

/// A pointer script for the "desktop" profile (720x1280): Play on the menu, then a pull back
/// and release on the player's creature every 3.5 s.
std::string RaceScript() {
    std::string s = "5.0 press 360 256\n5.1 release 360 256\n";
    char line[64];
    for (double t = 13.0; t < kRaceSeconds; t += 3.5) {
        std::snprintf(line, sizeof line, "%.2f press 360 430\n", t);
        s += line;
        for (int k = 1; k <= 6; ++k) {
            std::snprintf(line, sizeof line, "%.2f drag %d %d\n", t + 0.05 * k, 360 + 4 * k, 430 - 30 * k);
            s += line;
        }
        std::snprintf(line, sizeof line, "%.2f release 384 250\n", t + 0.4);
        s += line;
    }
    return s;
}

/// CPU seconds (user and system) one thread has used so far; its name (Mesa's rasteriser
/// threads are "llvmpipe-N") and whether it is the process's main thread.
struct ThreadSeconds {
    std::string name;
    bool main = false;
    double seconds = 0;
};

/// Every thread of process `pid`.
std::vector<ThreadSeconds> ThreadCpuSeconds(pid_t pid) {
    std::vector<ThreadSeconds> threads;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::FILE* f = std::fopen((task.path() / "stat").c_str(), "r");
        if (!f) continue;
        char text[1024] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        // "tid (name) state ..." : the name may hold spaces; the fields after it are fixed.
        const std::string stat(text, n);
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        unsigned long utime = 0, stime = 0;
        if (std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                        &stime) != 2)
            continue;
        threads.push_back({stat.substr(open + 1, close - open - 1), task.path().filename() == std::to_string(pid),
                           (utime + stime) / tick});
    }
    return threads;
}

/// The game's CPU so far, seconds: its main thread's, and the mean of its rasteriser threads'.
struct ThreadCpu {
    double main = 0, raster = 0;
};
ThreadCpu RaceThreadCpu(pid_t pid) {
    ThreadCpu cpu;
    int rasterThreads = 0;
    for (const ThreadSeconds& t : ThreadCpuSeconds(pid)) {
        if (t.main) {
            cpu.main = t.seconds;
        } else if (t.name.rfind("llvmpipe-", 0) == 0) {
            cpu.raster += t.seconds;
            ++rasterThreads;
        }
    }
    if (rasterThreads) cpu.raster /= rasterThreads;
    return cpu;
}

/// Reads a number that follows `key` in `line` (0 when absent).
double NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + key.size());
}

/// The race as above; `extra` flags for the game (e.g. a fixed render scale).
void WindowedRace(benchmark::State& state, const std::vector<std::string>& extra) {
    namespace fs = std::filesystem;
    for (auto _ : state) {
        char dir[] = "/tmp/kwimbo-bench-race-XXXXXX";
        if (!mkdtemp(dir)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const std::string base = std::string(dir) + "/base", data = std::string(dir) + "/data",
                          script = std::string(dir) + "/race.txt";
        // Past the tutorial, as a returning player: one simulated game.
        if (!RunQuietly({KWIMBO_BINARY, "sim", "--games", "1", "--seed", "8", "--data-dir", base})) {
            state.SkipWithError("the simulated game that makes the data folder did not run");
            fs::remove_all(dir);
            return;
        }
        fs::copy(base, data, fs::copy_options::recursive);
        fs::remove(data + "/.lock");
        std::FILE* f = std::fopen(script.c_str(), "w");
        if (!f) {
            state.SkipWithError("cannot write the pointer script");
            fs::remove_all(dir);
            return;
        }
        std::fputs(RaceScript().c_str(), f);
        std::fclose(f);
        const char* threads = std::getenv("LP_NUM_THREADS");
        const std::string savedThreads = threads ? threads : "";
        setenv("LP_NUM_THREADS", "2", 1);
        bool menu = false;
        int windowsAfterMenu = 0, longFrames = 0, frames = 0;
        std::vector<double> p99s, p50s;
        double longest = 0;
        // The render scale the game adapts to: full at the start, then each change it logs.
        double scale = 1.0;
        int scaleChanges = 0;
        // Thread CPU when the judged windows begin and when the last one so far ends.
        pid_t game = 0;
        ThreadCpu first, last;
        std::vector<std::string> argv{KWIMBO_BINARY, "--data-dir",  data,     "--device",      "desktop",
                                      "--window-size", "720x1280", "--seed", "8",          "--script",
                                      script,          "--frame-stats", "--verbose"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ReadLines(
            argv,
            [&](double, const std::string& line) {
                if (line.find("Render scale ") != std::string::npos) {
                    scale = NumberAfter(line, "Render scale ");
                    ++scaleChanges;
                }
                if (line.find("Main menu ready") != std::string::npos) menu = true;
                if (!menu) return true;
                if (line.find("Long frame:") != std::string::npos) {
                    ++longFrames;
                    longest = std::max(longest, NumberAfter(line, "Long frame: "));
                }
                if (line.find("Frame time:") == std::string::npos) return true;
                // The first window after the menu shows began before it: left out.
                if (windowsAfterMenu++ == 0) {
                    first = RaceThreadCpu(game);
                    return true;
                }
                p99s.push_back(NumberAfter(line, " p99 "));
                p50s.push_back(NumberAfter(line, " p50 "));
                longest = std::max(longest, NumberAfter(line, " max "));
                frames += static_cast<int>(NumberAfter(line, "ms ("));
                last = RaceThreadCpu(game);
                return true;
            },
            kRaceSeconds, &game);
        if (threads)
            setenv("LP_NUM_THREADS", savedThreads.c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        fs::remove_all(dir);
        if (p99s.empty()) {
            state.SkipWithError("the game logged no frame times after the menu");
            return;
        }
        std::sort(p50s.begin(), p50s.end());
        state.SetIterationTime(*std::max_element(p99s.begin(), p99s.end()) / 1000.0);
        state.counters["p99_ms"] = *std::max_element(p99s.begin(), p99s.end());
        state.counters["p50_ms"] = p50s[p50s.size() / 2];
        state.counters["max_ms"] = longest;
        state.counters["frames_over_100ms"] = longFrames;
        state.counters["windows"] = static_cast<double>(p99s.size());
        state.counters["render_scale"] = scale;
        state.counters["render_scale_changes"] = scaleChanges;
        // CPU per frame of the judged windows: unlike wall times, barely moved by other work
        // on the machine.
        if (frames > 0) {
            state.counters["main_cpu_ms_per_frame"] = (last.main - first.main) * 1000.0 / frames;
            state.counters["raster_cpu_ms_per_frame"] = (last.raster - first.raster) * 1000.0 / frames;
        }
    }
}

/// The game as it runs: its render scale adapts to the frame times.
void BM_WindowedRaceFrames(benchmark::State& state) {
    WindowedRace(state, {});
}

/// The same race drawn at the window's full resolution throughout.
void BM_WindowedRaceFramesFullScale(benchmark::State& state) {
    WindowedRace(state, {"--render-scale", "1"});
}

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_GameBoot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_WindowedRaceFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowedRaceFramesFullScale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

class BootSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        BootRows(runs);
        RaceRows(runs);
    }
    // Benchmarks left out by a filter read as NaN: "!(x > 0)" skips their rows.
    static void BootRows(const Runs& runs) {
        const double bare = RealTime(runs, "BM_BareWindowFirstFrame") / 1000.0;
        const double splash = RealTime(runs, "BM_GameBoot") / 1000.0;
        const double menu = CounterOf(runs, "BM_GameBoot", "menu_s");
        if (!(bare > 0) || !(splash > 0)) return;
        std::printf("\nbare window, first frame     %8.1f ms\n", bare * 1000);
        std::printf("game, first (splash) frame   %8.1f ms   %6.2f x bare\n", splash * 1000, splash / bare);
        std::printf("game, first interactive menu %8.1f ms   %6.2f x bare\n", menu * 1000, menu / bare);
        std::printf("  of which specified waits   %8.1f ms; the rest %8.1f ms = %6.2f x bare\n",
                    kSpecifiedWaits * 1000, (menu - kSpecifiedWaits) * 1000, (menu - kSpecifiedWaits) / bare);
        benchsupport::GoalRow("boot to first frame / bare SDL window", splash / bare, 3.0, "x", "mean of 4 boots");
    }
    static void RaceRows(const Runs& runs) {
        const double p99 = CounterOf(runs, "BM_WindowedRaceFrames", "p99_ms");
        if (!(p99 > 0)) return;
        const double longest = CounterOf(runs, "BM_WindowedRaceFrames", "max_ms");
        std::printf("race, 720x1280 window, 2 raster threads: p50 %.1f ms, p99 %.1f ms, longest %.1f ms, %g frames "
                    "over 100 ms after the menu\n",
                    CounterOf(runs, "BM_WindowedRaceFrames", "p50_ms"), p99, longest,
                    CounterOf(runs, "BM_WindowedRaceFrames", "frames_over_100ms"));
        benchsupport::GoalRow("race frame p99, 720x1280 window, LP_NUM_THREADS=2", p99, 16.6, "ms",
                              "worst 5-s window after the menu");
        benchsupport::GoalRow("longest frame after the menu shows", longest, 100.0, "ms", "same run");
        const double mainCpu = CounterOf(runs, "BM_WindowedRaceFrames", "main_cpu_ms_per_frame");
        const double rasterCpu = CounterOf(runs, "BM_WindowedRaceFrames", "raster_cpu_ms_per_frame");
        std::printf("  CPU per frame: game's main thread %.2f ms, each rasteriser thread %.2f ms\n", mainCpu,
                    rasterCpu);
        benchsupport::FigureRow("race: main thread CPU per frame", mainCpu, "ms", "the judged windows");
        benchsupport::FigureRow("race: CPU per frame of each rasteriser thread", rasterCpu, "ms",
                                "the judged windows, mean of the llvmpipe threads");
        const double scale = CounterOf(runs, "BM_WindowedRaceFrames", "render_scale", 1.0);
        const double changes = CounterOf(runs, "BM_WindowedRaceFrames", "render_scale_changes");
        std::printf("  render scale at the end: %.2f of the window's resolution, after %g changes\n", scale, changes);
        benchsupport::FigureRow("race: render scale the game settled on", scale, "x", "of 720x1280, at the run's end");
        const double fullP99 = CounterOf(runs, "BM_WindowedRaceFramesFullScale", "p99_ms");
        if (fullP99 > 0) {
            std::printf("race at full resolution (--render-scale 1): p50 %.1f ms, p99 %.1f ms\n",
                        CounterOf(runs, "BM_WindowedRaceFramesFullScale", "p50_ms"), fullP99);
            benchsupport::FigureRow("race frame p99 at render scale 1, 720x1280, LP_NUM_THREADS=2", fullP99, "ms",
                                    "same race, adaptation off");
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // The game opens a real window: without a display, run again inside a virtual one.
        // A screen that holds the 720x1280 window of the race.
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 800x1400x24"), g_self.data()};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_boot: the game opens a window: run it on a display or under xvfb-run -a\n");
        return 2;
    }
    BootSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
