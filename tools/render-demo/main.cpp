// render-demo: draws the sample level offscreen and writes a screenshot.
//
//   render-demo --out shot.png [--width 540 --height 960] [--at 1.5] [--creatures 6] [--es]
//
// Runs with a display, under xvfb-run, or with SDL_VIDEODRIVER=offscreen (no X server).
#include "tools/render-demo/DemoScene.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

#include <CLI/CLI.hpp>
#include <cstdio>

// Exit codes tell a calling script which stage stopped: 2 for window creation, 3 for attaching the
// renderer, 4 for writing the screenshot, and 0 on success.
int main(int argc, char** argv) {
    CLI::App app{"Draws the sample level and writes a PNG screenshot."};
    std::string out = "render-demo.png";
    int width = 540, height = 960, creatures = 6, samples = 4;
    float at = 1.0f;
    bool es = false, frameLog = false, visible = false;
    app.add_option("--out,--screenshot", out, "PNG file to write");
    app.add_option("--width", width, "frame width in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--height", height, "frame height in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--at", at, "seconds of scene time at which to take the picture")
        ->check(CLI::Range(0.0f, 600.0f));
    app.add_option("--creatures", creatures, "number of creatures (1-8)")->check(CLI::Range(1, 8));
    app.add_option("--msaa", samples, "multisampling: 0 (off), 2, 4 or 8")
        ->check(CLI::IsMember({0, 2, 4, 8}));
    app.add_flag("--es", es, "use OpenGL ES 3.0 (the phones' API)");
    app.add_flag("--frame-log", frameLog, "log frame times every second");
    app.add_flag("--visible", visible, "show the window while drawing");
    // The macro returns from main on a bad option, and also after printing --help, so neither case
    // gets as far as opening a window.
    CLI11_PARSE(app, argc, argv);

    engine::WindowDesc desc;
    desc.title = "Kwimbo render demo";
    desc.width = width;
    desc.height = height;
    // Sizes are given in pixels, so display scaling must not enlarge the drawable beyond the
    // requested width and height.
    desc.highDpi = false;
    desc.hidden = !visible;
    desc.api = es ? engine::GraphicsApi::OpenGLES3 : engine::GraphicsApi::OpenGL33;
    auto made = engine::Window::Create(desc);
    if (!made) {
        engine::Log::Error(made.error);
        return 2;
    }
    engine::Log::Info("render-demo: " + made.window->glVersion() + " on SDL driver " +
                      made.window->videoDriver());

    // Declaration order matters: locals are destroyed in reverse, so the world and its renderer go
    // before the clock and window they were given.
    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& renderer = world.AddSystem<engine::RenderSystem>();
    if (auto r = renderer.AttachWindow(*made.window); !r) return 3;
    // A hidden window has nobody watching, so frames are presented only with --visible.
    renderer.SetPresent(visible);
    renderer.SetMultisample(samples);
    renderer.SetFrameTimeLog(frameLog, 1.0f);
    demo::BuildDemoScene(world, creatures);

    // Step the scene to the requested time at 60 frames a second, drawing every frame.
    const int frames = std::max(1, static_cast<int>(at * 60.0f + 0.5f));
    // The count is rounded to the nearest frame: --at 1.5 gives 90.5, cut to 90 frames. --at 0
    // still draws one frame, so there is a picture to capture.
    for (int i = 0; i < frames; ++i) {
        // Time moves by a fixed step before each tick, however long drawing takes, so a slow
        // machine reaches the same scene time as a fast one.
        clock.Advance(1.0 / 60.0);
        world.Tick();
    }
    const engine::RenderStats& s = renderer.stats();
    std::printf("render-demo: %dx%d, %d draws, %d state changes, %d triangles, %.2f ms CPU\n",
                made.window->drawableWidth(), made.window->drawableHeight(), s.drawCalls, s.stateChanges,
                s.triangles, s.cpuMilliseconds);
    // Captured after the last tick, when the clock stands at the requested time to within a frame.
    if (auto shot = renderer.CaptureFrame(out); !shot) {
        engine::Log::Error("render-demo: " + shot.error);
        return 4;
    }
    return 0;
}
