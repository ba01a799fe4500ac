// The boot as it ships: "0 - Splash" shows its panel from the first frame, fills the bar from the
// menu scene's load, hands over to the menu and unloads itself.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UI.h"
#include "game/core/GameDirector.h"
#include "game/core/GameManager.h"
#include "game/core/SplashDirector.h"
#include "game/presentation/CameraManager.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PanelSplash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Pobbin::Game;

struct Boot : testing::Test {
    void TearDown() override { (void)engine::Screen::UseProfile("desktop"); }

    engine::Harness h;

    UI::PanelSplash* Splash() {
        engine::GameObject* go = h.world().Find("PanelSplash");
        return go ? go->GetComponent<UI::PanelSplash>() : nullptr;
    }
    float Alpha(UI::PanelSplash& s) { return s.GetComponent<engine::CanvasGroup>()->alpha(); }
    bool MenuLoaded() { return h.world().GetSceneByName(MenuSceneName).isLoaded; }
    bool BootLoaded() { return h.world().GetSceneByName(BootSceneName).isLoaded; }

    void Start(const char* device = "phone") {
        ASSERT_TRUE(engine::Screen::UseProfile(device));
        RegisterGameScenes(h.world());
        ASSERT_TRUE(h.world().LoadScene(BootSceneName));
    }
};

TEST_F(Boot, TheFirstFrameIsTheSplashAndTheBarFollowsTheLoadThenTheMenuTakesOverOnTime) {
    Start();
    h.Step();
    UI::PanelSplash* splash = Splash();
    ASSERT_NE(splash, nullptr);
    engine::Slider* bar = splash->progressBar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(splash->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(Alpha(*splash), 1.0f);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    // Nothing of the menu exists before its load starts.
    EXPECT_EQ(UI::MenuDirector::instance, nullptr);

    // Frame by frame: the bar rises through several values below full while the menu is being
    // built (asleep: no director yet), and is full before the menu scene is activated.
    std::vector<float> seen;
    double fullAt = -1, activatedAt = -1, hidingAt = -1, unloadedAt = -1;
    while (h.clock().RealSeconds() < 8.0 && unloadedAt < 0) {
        h.Step();
        const double now = h.clock().RealSeconds();
        if (engine::Slider* b = splash && BootLoaded() ? splash->progressBar.Get() : nullptr) {
            if (fullAt < 0 && b->value() >= 1.0f) fullAt = now;
            if (fullAt < 0 && (seen.empty() || b->value() != seen.back())) seen.push_back(b->value());
        }
        if (fullAt < 0) { EXPECT_FALSE(MenuLoaded()) << "at " << now; }
        if (activatedAt < 0 && MenuLoaded()) activatedAt = now;
        if (hidingAt < 0 && BootLoaded() && Splash() && !Splash()->isShowing && Alpha(*Splash()) < 1) hidingAt = now;
        if (unloadedAt < 0 && !BootLoaded()) unloadedAt = now;
    }
    ASSERT_GT(fullAt, 1.0) << "the load starts after the first second";
    ASSERT_GE(seen.size(), 4u) << "0 and at least three partial values";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
        EXPECT_LE(seen[i], 0.9f);
    }
    const double frame = 1.0 / 60.0 + 1e-6;
    EXPECT_GE(activatedAt - fullAt, 1.0 - 1e-6);
    EXPECT_LE(activatedAt - fullAt, 1.0 + 2 * frame);
    EXPECT_NEAR(hidingAt - fullAt, 1.5, 2 * frame);
    EXPECT_NEAR(unloadedAt - hidingAt, 0.5, 2 * frame);

    // What survives the boot scene: the application manager, the atlas and the analytics entry.
    EXPECT_NE(GameManager::instance, nullptr);
    EXPECT_NE(UI::AtlasManager::instance, nullptr);
    EXPECT_NE(h.world().Find("AnalyticsManager"), nullptr);
    EXPECT_EQ(h.world().Find("SplashDirector"), nullptr);
    EXPECT_EQ(h.world().Find("PanelSplash"), nullptr);
}

TEST_F(Boot, LandsOnTheMenuWithItsSkyAndAPlayableButton) {
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return MenuLoaded(); }, 10.0f));
    const double activated = h.clock().RealSeconds();
    ASSERT_TRUE(h.StepUntil([&] { return MenuReady(h.world()); }, 10.0f));
    ASSERT_NE(GameDirector::instance, nullptr);
    ASSERT_NE(GameDirector::instance->cameraManager, nullptr);
    EXPECT_EQ(engine::RenderSettings::skybox, GameDirector::instance->cameraManager->skyboxMenu);
    UI::PanelMenu* menu = UI::MenuDirector::instance->panelMenu.Get();
    ASSERT_NE(menu, nullptr);
    // The menu podium rises, then the menu shows and its play button pops in.
    ASSERT_TRUE(h.StepUntil(
        [&] { return menu->isShowing && menu->playButton && menu->playButton->interactable; }, 5.0f));
    EXPECT_GE(h.clock().RealSeconds() - activated, 1.5 + 0.4 - 1.0 / 60 - 1e-6);
    EXPECT_EQ(GameDirector::instance->GameState(), Structs::GameState::Menu);
}

struct MatchCase {
    const char* device;
    float match; ///< 1: follow the height (normal ratio), 0: the width (tall screen)
};

TEST_F(Boot, TheSplashCanvasFollowsTheHeightOnANormalScreenAndTheWidthOnATallOne) {
    for (const MatchCase c : {MatchCase{"phone", 1.0f}, MatchCase{"tablet", 1.0f}, MatchCase{"notched-phone", 0.0f}}) {
        SCOPED_TRACE(c.device);
        engine::Harness boot;
        ASSERT_TRUE(engine::Screen::UseProfile(c.device));
        RegisterGameScenes(boot.world());
        ASSERT_TRUE(boot.world().LoadScene(BootSceneName));
        boot.Step();
        engine::GameObject* canvas = boot.world().Find("CanvasSplash");
        ASSERT_NE(canvas, nullptr);
        EXPECT_FLOAT_EQ(canvas->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight(), c.match);
        boot.StepSeconds(1.1f); // the ratio measured again
        EXPECT_FLOAT_EQ(canvas->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight(), c.match);
    }
}

} // namespace
