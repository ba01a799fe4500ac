// The phone's lifecycle reaches the game through the same platform pump as the desktop's focus
// and minimise: SDL events are pushed into a real (hidden) window's queue and pumped, and the
// world, the store and the analytics sessions react as they do to a desktop focus loss.
#include "tests/game/analytics/AnalyticsTestSupport.h"

#include "engine/app/AppLifecycle.h"
#include "engine/app/PlatformEvents.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"

#include <SDL.h>

using namespace analytics_test;

namespace {

struct Pumped {
    engine::Window& window;
    engine::PlatformEventResult Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.windowID = window.id();
            e.window.event = windowEvent;
        }
        SDL_PushEvent(&e);
        return engine::PumpPlatformEvents(window, nullptr);
    }
};

std::unique_ptr<engine::Window> HiddenWindow() {
    engine::WindowDesc desc;
    desc.width = 64;
    desc.height = 64;
    desc.hidden = true;
    desc.highDpi = false;
    auto made = engine::Window::Create(desc);
    EXPECT_TRUE(made) << made.error;
    return std::move(made.window);
}

TEST(LifecycleEvents, EveryMobileAndDesktopSignalMapsToPauseResumeLowMemoryOrQuit) {
    auto window = HiddenWindow();
    ASSERT_TRUE(window);
    Pumped pump{*window};
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // the window's own start-up events
    struct Case {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
        bool pauseChanged, paused, lowMemory, quit;
    };
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, 0, true, true, false, false},
        {"did enter background", SDL_APP_DIDENTERBACKGROUND, 0, true, true, false, false},
        {"will enter foreground", SDL_APP_WILLENTERFOREGROUND, 0, false, false, false, false},
        {"did enter foreground", SDL_APP_DIDENTERFOREGROUND, 0, true, false, false, false},
        {"low memory", SDL_APP_LOWMEMORY, 0, false, false, true, false},
        {"terminating", SDL_APP_TERMINATING, 0, false, false, false, true},
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, true, false, false},
        {"focus gained", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, false, false, false},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true, true, false, false},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true, false, false, false},
        {"window closed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = pump.Push(c.type, c.windowEvent);
        EXPECT_EQ(r.pauseChanged, c.pauseChanged);
        if (c.pauseChanged) { EXPECT_EQ(r.paused, c.paused); }
        EXPECT_EQ(r.lowMemory, c.lowMemory);
        EXPECT_EQ(r.quit, c.quit);
    }
}

TEST_F(AnalyticsTest, GoingToTheBackgroundStopsTheGameSavesAndClosesTheSessionLikeAFocusLoss) {
    auto window = HiddenWindow();
    ASSERT_TRUE(window);
    Pumped pump{*window};
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    GameRun run(dataDir());
    run.Start();
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(10);
    engine::AppLifecycle lifecycle(run.harness->world());
    // The play loop: pump, apply, and run a frame only while in the foreground.
    auto frame = [&](engine::PlatformEventResult events) {
        const bool running = lifecycle.Apply(events);
        if (running && !lifecycle.paused()) run.Step();
        return running;
    };
    const std::string storePath = dataDir() + "/prefs.sqlite3";
    auto savedInt = [&](const char* key) {
        auto store = engine::KeyValueStore::Open(storePath);
        return store ? store->GetInt(key, -1) : -2;
    };

    engine::PlayerPrefs::SetInt("BEFORE_BACKGROUND", 7);
    EXPECT_EQ(savedInt("BEFORE_BACKGROUND"), -1); // not yet on disk
    ASSERT_TRUE(frame(pump.Push(SDL_APP_WILLENTERBACKGROUND)));
    EXPECT_TRUE(lifecycle.paused());
    EXPECT_FALSE(run.module().HasOpenSession());
    EXPECT_EQ(savedInt("BEFORE_BACKGROUND"), 7);
    // The second background signal of the pair changes nothing.
    const auto eventsBefore = run.sdks.amplitude.events.size();
    ASSERT_TRUE(frame(pump.Push(SDL_APP_DIDENTERBACKGROUND)));
    EXPECT_EQ(run.sdks.amplitude.events.size(), eventsBefore);

    // Thirty seconds away: no frame runs, and the game clock does not move.
    const double gameTime = engine::Time::timeAsDouble();
    const long frames = engine::Time::frameCount();
    for (int i = 0; i < 30; ++i) {
        run.harness->clock().Advance(1.0);
        ASSERT_TRUE(frame(pump.Push(SDL_APP_WILLENTERFOREGROUND)));
    }
    EXPECT_EQ(engine::Time::frameCount(), frames);
    EXPECT_EQ(engine::Time::timeAsDouble(), gameTime);

    // Back: a session opens that knows how long the app was away; the first frame plays one
    // frame's worth of game time, not the time away.
    ASSERT_TRUE(frame(pump.Push(SDL_APP_DIDENTERFOREGROUND)));
    EXPECT_FALSE(lifecycle.paused());
    EXPECT_TRUE(run.module().HasOpenSession());
    const auto& started = run.sdks.amplitude.events.back();
    EXPECT_EQ(started.name, "LAUNCH_SESSION_STARTED");
    EXPECT_EQ(TextOf(started.properties, "time_since_last"), "30");
    EXPECT_NEAR(engine::Time::timeAsDouble() - gameTime, 1.0 / 60.0, 1e-6);

    // Low memory saves at once; terminating ends the loop.
    engine::PlayerPrefs::SetInt("BEFORE_LOW_MEMORY", 9);
    ASSERT_TRUE(frame(pump.Push(SDL_APP_LOWMEMORY)));
    EXPECT_EQ(savedInt("BEFORE_LOW_MEMORY"), 9);
    EXPECT_FALSE(frame(pump.Push(SDL_APP_TERMINATING)));
}

} // namespace
