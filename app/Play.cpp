#include "app/Play.h"

#include "app/SaveNotice.h"
#include "app/Session.h"

#include "engine/app/AppLifecycle.h"
#include "engine/app/PlatformEvents.h"
#include "engine/app/ShadowGround.h"
#include "engine/app/StoreAutosave.h"
#include "engine/app/UiOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/presentation/KeyboardInput.h"
#include "game/scenes/GameScenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

namespace kwimbo {

namespace {

/// Hands the window's pointer input to the UI's event system.
class UiPointerSink final : public engine::PointerSink {
public:
    explicit UiPointerSink(engine::EventSystem& events) : _events(events) {}
    void PointerDown(int id, engine::Vector2 p) override { _events.PointerDown(id, p); }
    void PointerMove(int id, engine::Vector2 p) override { _events.PointerMove(id, p); }
    void PointerUp(int id, engine::Vector2 p) override { _events.PointerUp(id, p); }

private:
    engine::EventSystem& _events;
};

/// A visible window fits the profile's shape into most of a desktop display.
engine::WindowDesc WindowFor(const Options& o) {
    engine::WindowDesc d;
    d.title = "Kwimbo";
    const auto& profile = engine::Screen::profile();
    d.width = profile.width;
    d.height = profile.height;
    d.hidden = !o.screenshot.empty();
    if (!d.hidden && o.windowWidth > 0) {
        d.width = o.windowWidth;
        d.height = o.windowHeight;
    } else if (!d.hidden) {
        const float fit = std::min(1.0f, 900.0f / static_cast<float>(profile.height));
        d.width = static_cast<int>(static_cast<float>(profile.width) * fit);
        d.height = static_cast<int>(static_cast<float>(profile.height) * fit);
    } else {
        d.highDpi = false;
        d.vsync = false;
    }
    return d;
}

/// Hands the render-scale controller each frame's interval, start to start with the loop's idle
/// time taken out, and leaves out the intervals that say nothing about the drawing; applies
/// and logs each change of scale.
class AdaptiveScale {
public:
    AdaptiveScale(engine::RenderSystem& render, const engine::Window& window)
        : _render(render), _window(window), _control(Desc()) {
        _render.SetRenderScale(_control.scale());
    }
    /// Leaves out the next `frames` intervals.
    void Skip(int frames) { _skip = std::max(_skip, frames); }
    /// The loop idled for `seconds` since the last frame started.
    void Idle(double seconds) { _idle += seconds; }
    /// A frame starts now (real seconds).
    void FrameStart(double now) {
        if (_last >= 0) {
            const bool counts = _skip == 0;
            if (_skip > 0) --_skip;
            const float ms = static_cast<float>((now - _last - _idle) * 1000.0);
            const float before = _control.scale();
            if (_control.Update(ms, counts)) Apply(before);
        }
        _last = now;
        _idle = 0;
    }

private:
    static engine::RenderScaleDesc Desc() {
        engine::RenderScaleDesc d;
        d.floor = kFloor;
        return d;
    }
    void Apply(float before) {
        const float s = _control.scale();
        _render.SetRenderScale(s);
        const int w = _window.drawableWidth(), h = _window.drawableHeight();
        char line[160];
        std::snprintf(line, sizeof line, "Render scale %.2f: the world draws at %dx%d of %dx%d (%s)", s,
                      static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(h * s)), w, h,
                      s < before ? "frames over budget" : "frames with headroom");
        engine::Log::Info(line);
    }

    /// The lowest scale: the creatures' faces, outlines and the water's sparkle still read.
    static constexpr float kFloor = 0.6f;
    engine::RenderSystem& _render;
    const engine::Window& _window;
    engine::RenderScale _control;
    double _last = -1, _idle = 0;
    int _skip = 0;
};

} // namespace

int RunPlay(const Options& o, Session& session) {
    // A bad script is a bad flag value: refused before any window opens.
    const bool scripted = !o.script.empty();
    engine::PointerScript script;
    if (scripted) {
        auto loaded = engine::PointerScript::Load(o.script);
        if (!loaded) {
            std::fprintf(stderr, "kwimbo: --script: %s\n", loaded.error.c_str());
            return 2;
        }
        script = std::move(loaded.script);
    }
    auto made = engine::Window::Create(WindowFor(o));
    if (!made) {
        std::fprintf(stderr, "kwimbo: %s\nTo play without a display, run 'kwimbo sim'.\n",
                     made.error.c_str());
        return 1;
    }
    engine::Window& window = *made.window;
    window.RefreshSize();

    const bool screenshot = !o.screenshot.empty();
    engine::SystemClock realClock;
    // Frames of a screenshot run are simulated, but its date is today's: what it schedules on
    // the device (local notifications) falls due on the real calendar.
    engine::SimulatedClock simClock(std::chrono::system_clock::now());
    engine::Clock& clock = screenshot ? static_cast<engine::Clock&>(simClock) : realClock;
    engine::World world(clock);
    world.AddSystem<engine::StoreAutosave>();
    world.AddSystem<engine::PhysicsWorld>();
    engine::InstallPhysicsShadowGround();
    world.AddSystem<engine::TweenSystem>();
    auto& ui = world.AddSystem<engine::UiSystem>();
    auto& audio = world.AddSystem<engine::AudioSystem>();
    if (!o.audioOut.empty()) {
        if (auto r = audio.RecordTo(o.audioOut); !r) {
            std::fprintf(stderr, "kwimbo: --audio-out: %s\n", r.Reason().c_str());
            return 2;
        }
    }
    // The sound device opens once the first frame is up (probing it can take a tenth of a
    // second); the menu's sounds and music start later still.
    const bool openAudio = o.audioOut.empty() && !screenshot;
    auto& render = world.GetOrAddSystem<engine::RenderSystem>();
    if (auto r = render.AttachWindow(window); !r) {
        std::fprintf(stderr, "kwimbo: %s\n", r.error.c_str());
        return 1;
    }

    if (o.frameStats) render.SetFrameTimeLog(true, 5.0f);
    // A shown window adapts its render scale to the frame times; a capture is drawn at full
    // resolution; --render-scale fixes it for either.
    std::optional<AdaptiveScale> adaptive;
    if (o.renderScale)
        render.SetRenderScale(*o.renderScale);
    else if (!screenshot)
        adaptive.emplace(render, window);
    // A screenshot run draws only the frame it captures: the frames before it show nothing
    // the capture would, and drawing them is most of a long run's cost.
    if (screenshot) render.SetDrawEachFrame(false);
    // A shown frame swaps after the next frame's updates, so the game updates while the
    // driver rasterises (see SetLatePresent).
    else render.SetLatePresent(true);
    engine::UiOverlay overlay(world);
    render.AddOverlaySource(overlay);
    if (scripted) ui.PlayScript(std::move(script));

    Pobbin::Game::RegisterGameScenes(world);
    if (!world.LoadScene(Pobbin::Game::BootSceneName)) return 1;

    SaveNotice saveNotice(world);
    engine::KeyValueStore& store = session.store();
    store.SetSaveFailureHandler([&saveNotice](const std::string& reason) { saveNotice.Report(reason); });
    // The notice goes with this frame loop, whichever way it ends.
    struct Unhook {
        engine::KeyValueStore& store;
        ~Unhook() { store.SetSaveFailureHandler([](const std::string&) {}); }
    } unhook{store};

    UiPointerSink sink(ui.eventSystem());
    // Desktop keys reach the keyboard helpers (the outline switch) before the frame runs.
    Pobbin::Game::KeyboardInput& keys = Pobbin::Game::KeyboardInput::Of(world);
    engine::AppLifecycle lifecycle(world);
    constexpr double kMinFrameSeconds = 1.0 / 144.0;
    double frameStart = realClock.RealSeconds();
    bool firstFrameShown = false;
    bool pipelinesReady = false;
    for (;;) {
        auto events = engine::PumpPlatformEvents(window, scripted ? nullptr : &sink, &keys);
        // A scripted or screenshot run plays on whatever the desktop's focus does.
        if (scripted || screenshot) events.pauseChanged = false;
        if (!lifecycle.Apply(events)) break;
        if (lifecycle.paused()) {
            render.PresentWaitingFrame(); // the last frame before the pause stays in view
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (adaptive) adaptive->Skip(2); // the frames around the pause
            continue;
        }
        if (screenshot) simClock.Advance(1.0 / 60.0);
        // A frame that builds a scene, or a driver pipeline, is slow for reasons the render
        // scale does not change: left out, with the next one, whose interval holds the first
        // frame's rasterising.
        const bool loading = world.sceneLoading();
        if (adaptive) adaptive->FrameStart(realClock.RealSeconds());
        world.Tick();
        if (adaptive && (loading || world.sceneLoading() || !pipelinesReady || !firstFrameShown)) adaptive->Skip(2);
        if (!firstFrameShown) {
            // The boot bench and a slow start's diagnosis look for this line: the frame is on
            // screen when it is written.
            render.PresentWaitingFrame();
            firstFrameShown = true;
            engine::Log::Info("First frame shown");
            // A computer without sound output still plays, silently.
            if (openAudio)
                if (auto r = audio.OpenOutput(); !r) engine::Log::Warning("The game is silent: " + r.Reason());
        }
        // From the splash on, one driver pipeline a frame, so no frame of the menu or the race
        // waits for one (a shown window only: a screenshot draws offscreen, once).
        if (!screenshot && !pipelinesReady) pipelinesReady = render.PrepareShaders(1);
        saveNotice.Update(world.time().realtimeSinceStartup);
        // Where the driver gives no vsync (a virtual display), don't spin faster than a
        // high-refresh screen would show.
        if (!screenshot) {
            const double spent = realClock.RealSeconds() - frameStart;
            if (spent < kMinFrameSeconds) {
                render.PresentWaitingFrame(); // not held back by the idle time
                const double idleFrom = realClock.RealSeconds();
                std::this_thread::sleep_for(std::chrono::duration<double>(kMinFrameSeconds - spent));
                if (adaptive) adaptive->Idle(realClock.RealSeconds() - idleFrom);
            }
            frameStart = realClock.RealSeconds();
        }
        if (screenshot && world.time().time >= o.at) {
            render.RenderFrame(false);
            auto r = render.CaptureFrame(o.screenshot);
            if (!r) {
                std::fprintf(stderr, "kwimbo: --screenshot: %s\n", r.error.c_str());
                return 1;
            }
            engine::Log::Info("Screenshot written to " + o.screenshot);
            break;
        }
    }
    world.NotifyQuit();
    render.RemoveOverlaySource(overlay);
    return 0;
}

} // namespace kwimbo
