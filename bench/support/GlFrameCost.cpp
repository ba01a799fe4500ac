/*
 * Supplies the frame benches with a shared hidden window, a minimal frame to compare with, and
 * timers. Wall time comes from the steady clock and CPU time from the POSIX process and thread
 * clocks, so a cost is the difference of two readings of the same clock. The rasteriser's threads
 * are counted by name through Linux's /proc.
 */
#include "bench/support/GlFrameCost.h"

#include "engine/render/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <epoxy/gl.h>
#include <fstream>
#include <memory>
#include <string>

namespace benchsupport {

engine::Window& BenchWindow(const char* title, int width, int height) {
    // The static's initialiser runs once, so later titles and sizes are ignored.
    static std::unique_ptr<engine::Window> window = [&] {
        engine::WindowDesc desc;
        desc.title = title;
        desc.width = width;
        desc.height = height;
        desc.hidden = true;
        desc.highDpi = false;
        desc.vsync = false;
        auto made = engine::Window::Create(desc);
        if (!made) {
            std::fprintf(stderr, "%s: %s\n", title, made.error.c_str());
            std::exit(2);
        }
        return std::move(made.window);
    }();
    return *window;
}

void BareClearFrame(engine::Window& w) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w.drawableWidth(), w.drawableHeight());
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    w.Present();
    // Without this wait, queued drawing could run on past the caller's second clock reading.
    glFinish();
}

namespace {
double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

double SecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ProcessCpuSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpuSeconds() {
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

int RasteriserThreads() {
    int n = 0;
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        // Skips the "." and ".." entries; the others are thread ids.
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        // A thread that ends during the walk has no readable name and is not counted.
        if (std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0) ++n;
    }
    closedir(d);
    return n;
}

} // namespace benchsupport
