// The main menu as the player meets it after the boot: its buttons tapped through the UI's
// event system, the settings stored across a restart, the level selector and the layout on
// every device profile.
#include "engine/app/Harness.h"
#include "engine/app/StoreAutosave.h"
#include "tests/support/Process.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UI.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/presentation/Podium.h"
#include "game/presentation/RankingScene.h"
#include "engine/anim/Animator.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelLevelSelector.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/SettingsToggle.h"
#include "game/ui/widgets/FlexibleUIButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pobbin::Game;

/// Boots the game on `device` and waits for the menu's play button to take presses.
struct Booted {
    engine::Harness h;
    // The profile is chosen before the boot scene loads, so the UI is built for that device.
    // Failures are EXPECTs because gtest's ASSERT macros return from the function and can't be
    // used in a constructor. A failed boot therefore doesn't stop the test that made it.
    explicit Booted(const char* device = "phone", engine::HarnessOptions options = {}) : h(options) {
        EXPECT_TRUE(engine::Screen::UseProfile(device));
        RegisterGameScenes(h.world());
        EXPECT_TRUE(h.world().LoadScene(BootSceneName));
        EXPECT_TRUE(h.StepUntil(
            [&] {
                // The menu is looked up again on each call, since there is no director until the
                // menu scene is active.
                UI::PanelMenu* m = Menu();
                return MenuReady(h.world()) && m && m->isShowing && m->playButton->interactable;
            },
            15.0f));
    }
    // The screen profile is shared by the whole process, so it is put back for the tests that
    // follow.
    ~Booted() { (void)engine::Screen::UseProfile("desktop"); }

    // Null until the menu's director exists. Callers after a successful boot use it unchecked.
    UI::PanelMenu* Menu() const {
        return UI::MenuDirector::instance ? UI::MenuDirector::instance->panelMenu.Get() : nullptr;
    }
    engine::RectTransform* Element(const char* name) {
        engine::GameObject* go = h.world().Find(name);
        return go ? go->GetComponent<engine::RectTransform>() : nullptr;
    }
    /// A press and release at the element's centre, as a finger would, then a frame.
    void Tap(const char* name) {
        engine::RectTransform* rt = Element(name);
        ASSERT_NE(rt, nullptr) << name;
        Tap(*rt);
    }
    // For elements reached through a component rather than by a unique object name. A null fails
    // the test here instead of being dereferenced.
    void Tap(engine::RectTransform* rt) {
        ASSERT_NE(rt, nullptr);
        Tap(*rt);
    }
    // The layout is brought up to date first, so that the centre is where the element stands now.
    // The point is taken once and used for press and release, so an element that moves or scales
    // while pressed doesn't shift the finger. Two frames pass in all.
    void Tap(engine::RectTransform& r) {
        engine::RectTransform* rt = &r;
        h.world().GetOrAddSystem<engine::UiSystem>().UpdateLayout();
        const engine::Vector2 c = rt->screenRect().center();
        auto& events = h.world().GetOrAddSystem<engine::UiSystem>().eventSystem();
        events.PointerDown(0, c);
        h.Step();
        events.PointerUp(0, c);
        h.Step();
    }
    /// Taps and lets the panel's transition play.
    void TapAndSettle(const char* name) {
        Tap(name);
        h.StepSeconds(0.6f);
    }
    // The switches' objects are named after their captions, so the caption serves as the lookup
    // key. Null if there is no such object or it carries no toggle.
    UI::SettingsToggle* Toggle(const char* caption) {
        engine::GameObject* go = h.world().Find(caption);
        return go ? go->GetComponent<UI::SettingsToggle>() : nullptr;
    }
};

TEST(MainMenu, TheLevelSelectorOffersEveryPlayableLevelAndStartsTheChosenOneAlone) {
    Booted b;
    // The count includes level index 0, which the selector doesn't offer. With 5 levels, entries 0
    // to 3 stand for levels 1 to 4 and the star total reads "/12".
    const int levels = static_cast<int>(GameInfoManager::instance->levelProgression.levels.size());
    ASSERT_GE(levels, 3);
    b.TapAndSettle("LevelsButton");
    UI::PanelLevelSelector* selector = b.Menu()->panelLevelSelector.Get();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isShowing);
    EXPECT_EQ(selector->stars.value(), "/" + std::to_string(3 * (levels - 1)));
    // The list may hold more entries than there are levels to offer. The loop below expects the
    // surplus ones to be inactive and checks nothing else about them.
    ASSERT_GE(static_cast<int>(selector->levelList.size()), levels - 1);
    for (size_t i = 0; i < selector->levelList.size(); ++i) {
        UI::LevelSelector* entry = selector->levelList[i].Get();
        ASSERT_NE(entry, nullptr);
        const bool offered = static_cast<int>(i) < levels - 1;
        EXPECT_EQ(entry->gameObject().activeInHierarchy(), offered) << "entry " << i;
        if (!offered) continue;
        EXPECT_EQ(entry->level(), static_cast<int>(i) + 1);
        EXPECT_EQ(entry->levelText.value(), std::to_string(i + 1));
        EXPECT_FALSE(entry->lockIcon->gameObject().activeSelf());
        EXPECT_TRUE(entry->unlockedBack->gameObject().activeSelf());
        for (const auto& star : entry->starList) {
            ASSERT_TRUE(star->gameObject().activeSelf());
            EXPECT_NE(star->sprite(), nullptr) << "the atlas's star";
        }
    }

    // The second playable level: one round on it, nothing else drawn.
    b.Tap("Level2");
    // The stage appears some frames after the tap, so the test waits for it before asking which
    // level is running.
    ASSERT_TRUE(b.h.StepUntil([] { return GameDirector::instance->CurrentLevelStage() != nullptr; }, 3.0f));
    EXPECT_EQ(GameDirector::instance->gameLevels(), std::vector<int>{2});
    EXPECT_EQ(GameDirector::instance->CurrentLevel(), 2);
    b.h.StepSeconds(0.5f);
    EXPECT_FALSE(b.Menu()->gameObject().activeInHierarchy()) << "the menu and its selector are gone";
}

TEST(MainMenu, PlayIgnoresPressesUntilItHasPoppedInAndTheLogoKeepsOneTween) {
    Booted b;
    UI::PanelMenu* menu = b.Menu();
    EXPECT_TRUE(menu->logoTween().IsActive()) << "breathing";
    auto& tweens = b.h.world().GetOrAddSystem<engine::TweenSystem>();
    // The opening animations finish first, so the count taken next holds only the tweens that keep
    // running.
    b.h.StepSeconds(0.5f);
    const int settled = tweens.ActiveCount();
    // A second show replaces the pop-in and the breathing, never adds tweens.
    menu->Show(0);
    b.h.StepSeconds(0.5f);
    menu->Show(0);
    b.h.Step();
    EXPECT_FLOAT_EQ(menu->logo->transform().localScale().x, 0.0f) << "the pop-in starts again";
    b.Tap("PlayButton"); // within the first 0.4 s
    EXPECT_EQ(GameDirector::instance->GameState(), Structs::GameState::Menu);
    b.h.StepSeconds(0.5f);
    // At least 1 rather than exactly 1, because the breathing has taken over by now and keeps
    // changing the scale.
    EXPECT_GE(menu->logo->transform().localScale().x, 1.0f);
    EXPECT_TRUE(menu->logoTween().IsActive());
    // Two more shows, the second restarting everything, must leave as many tweens as one did. A
    // higher count would mean an old tween was not killed.
    EXPECT_EQ(tweens.ActiveCount(), settled);

    // The coin label follows the profile whatever the event carries.
    PlayerManager::instance->SetCoins(345);
    EXPECT_EQ(menu->goldText.value(), "345");

    // The same tap that was ignored earlier now starts the game, which shows that the refusal was
    // down to timing and not to a missed button.
    b.Tap("PlayButton");
    ASSERT_TRUE(b.h.StepUntil([] { return GameDirector::instance->GameState() != Structs::GameState::Menu; }, 3.0f));
}

TEST(MainMenu, ATapOnTheMenuCreatureMakesItJumpOnItsPodium) {
    Booted b;
    RankingScene* ranking = GameDirector::instance->rankingScene.Get();
    ASSERT_NE(ranking, nullptr);
    Podium* podium = ranking->menuPodium.Get();
    ASSERT_NE(podium, nullptr);
    engine::Animator* animator = podium->animator.Get();
    ASSERT_NE(animator, nullptr);
    b.h.StepSeconds(0.2f);
    (void)animator->ConsumeTrigger("doStart"); // whatever the rise left
    engine::RectTransform* creature = b.Element("MenuCreature");
    ASSERT_NE(creature, nullptr);
    auto& events = b.h.world().GetOrAddSystem<engine::UiSystem>().eventSystem();
    const engine::Vector2 c = creature->screenRect().center();
    // Press and release are sent directly instead of through Tap, which steps a frame after each.
    // A frame could let the animator consume the trigger before it is read.
    events.PointerDown(0, c);
    events.PointerUp(0, c);
    EXPECT_TRUE(animator->GetTrigger("doStart")) << "the jump is asked for";
}

TEST(MainMenu, TheSoundMusicAndNotificationSwitchesAreStoredAndReadBackAfterARestart) {
    // Declared outside both blocks so that the folder outlives the first game and the second one
    // reads the same store.
    testsupport::TempDir dir;
    engine::HarnessOptions keep;
    keep.dataDir = dir.path;
    std::vector<std::string> opened;
    // The opener records the address and reports success, so no browser is started. It holds a
    // reference to a local vector and must be cleared before the test returns.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    {
        // The block destroys the first game before the second boots, so the managers' static
        // instances are never shared and only the stored data carries over.
        Booted b("phone", keep);
        b.TapAndSettle("SettingsButton");
        UI::SettingsToggle* sound = b.Toggle("Sound");
        UI::SettingsToggle* music = b.Toggle("Music");
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(sound->isOn());
        EXPECT_EQ(sound->stateText.value(), "On");

        // The event takes a plain function pointer, so the lambda can't capture and counts in a
        // static. The static is zeroed separately because its initialiser runs once per process,
        // even if the test is repeated.
        static int changes = 0;
        changes = 0;
        auto count = [] { ++changes; };
        EventsManager::OnChangeSound.Subscribe(+count);
        b.Tap(sound->button->GetComponent<engine::RectTransform>());
        // The plus sign turns the lambda into the same function pointer as before, which is how
        // the subscription is found again.
        EventsManager::OnChangeSound.Unsubscribe(+count);
        EXPECT_EQ(changes, 1) << "the sound manager hears of it";
        EXPECT_FALSE(GameManager::instance->isSoundOn);
        EXPECT_TRUE(GameManager::instance->isMusicOn);
        EXPECT_EQ(sound->stateText.value(), "Off");
        // The fallback of -1 tells a key that was never written from a stored 0. Music is stored
        // as 1 as well, although only the sound switch was tapped.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SOUND_ACTIVE", -1), 0.0f);
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MUSIC_ACTIVE", -1), 1.0f);

        // The reminders' switch beside them: off cancels the scheduled reminders and is stored.
        UI::SettingsToggle* reminders = b.Toggle("Notifications");
        ASSERT_NE(reminders, nullptr);
        EXPECT_EQ(reminders->stateText.value(), "On");
        b.Tap(reminders->button->GetComponent<engine::RectTransform>());
        EXPECT_FALSE(GameManager::instance->isNotificationsOn);
        EXPECT_EQ(reminders->stateText.value(), "Off");
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("NOTIFICATION_ACTIVE", -1), 0.0f);

        b.Tap("PrivacyButton");
        b.Tap("TermsButton");
        EXPECT_EQ(opened, (std::vector<std::string>{"https://pobbin.games/product-privacy/",
                                                    "https://pobbin.games/terms-of-service/"}));
        b.Tap("Close");
        b.h.StepSeconds(0.6f);
        EXPECT_FALSE(b.Menu()->panelSettings->gameObject().activeSelf());
        // The game quits as a window close would: the store is saved on the way out.
        b.h.world().GetOrAddSystem<engine::StoreAutosave>();
        // Sent while the world is still alive and after the autosave system was added, so that the
        // system is there to hear it.
        b.h.world().NotifyQuit();
    }
    engine::Application::SetUrlOpener({});
    {
        Booted again("phone", keep);
        // Every switch started as On in the first game, so an Off here can only have come from the
        // store.
        EXPECT_FALSE(GameManager::instance->isSoundOn);
        EXPECT_TRUE(GameManager::instance->isMusicOn);
        again.TapAndSettle("SettingsButton");
        EXPECT_EQ(again.Toggle("Sound")->stateText.value(), "Off");
        EXPECT_EQ(again.Toggle("Music")->stateText.value(), "On");
        EXPECT_EQ(again.Toggle("Notifications")->stateText.value(), "Off");
    }
}

} // namespace

namespace {

/// Every label and button shown lies inside the screen's safe strip: nothing under a notch.
void ExpectClearOfTheNotches(engine::World& world, const char* what) {
    // Rectangles are only meaningful after a layout pass, so one is forced before anything is
    // measured.
    world.GetOrAddSystem<engine::UiSystem>().UpdateLayout();
    const engine::Rect safe = engine::Screen::safeArea();
    std::vector<engine::Text*> texts;
    world.FindObjectsOfType(texts);
    std::vector<engine::Button*> buttons;
    world.FindObjectsOfType(buttons);
    std::vector<engine::RectTransform*> shown;
    for (engine::Text* t : texts)
        if (!t->text().empty()) shown.push_back(t->GetComponent<engine::RectTransform>());
    // Buttons are checked with or without a label, while texts that are empty were left out above
    // because they draw nothing.
    for (engine::Button* b : buttons) shown.push_back(b->GetComponent<engine::RectTransform>());
    int checked = 0;
    for (engine::RectTransform* rt : shown) {
        if (!rt || !rt->gameObject().activeInHierarchy()) continue;
        // The HUD's full-screen input surface is meant to cover the notch; it shows nothing.
        if (rt->gameObject().name == "PanelGame") continue;
        const engine::Rect r = rt->screenRect();
        ++checked;
        // Half a pixel of tolerance absorbs rounding in the layout. With a strip starting at y
        // 100, an element at 99.5 passes and one at 99 fails.
        EXPECT_GE(r.y, safe.y - 0.5f) << what << ": " << rt->gameObject().name;
        EXPECT_LE(r.yMax(), safe.yMax() + 0.5f) << what << ": " << rt->gameObject().name;
        EXPECT_GE(r.x, safe.x - 0.5f) << what << ": " << rt->gameObject().name;
        EXPECT_LE(r.xMax(), safe.xMax() + 0.5f) << what << ": " << rt->gameObject().name;
    }
    // Guards against a pass on an empty screen, where no element would have been compared.
    EXPECT_GT(checked, 3) << what;
}

TEST(MainMenu, NoLabelOrButtonOfTheSplashOrTheMenuLiesUnderANotchOnAnyDevice) {
    for (const std::string& device : engine::Screen::ProfileNames()) {
        SCOPED_TRACE(device);
        engine::Harness splash;
        ASSERT_TRUE(engine::Screen::UseProfile(device));
        RegisterGameScenes(splash.world());
        ASSERT_TRUE(splash.world().LoadScene(BootSceneName));
        // A single frame is enough, and keeps the measurement on the splash before the boot moves
        // on to the menu.
        splash.Step();
        ExpectClearOfTheNotches(splash.world(), "splash");
    }
    for (const std::string& device : engine::Screen::ProfileNames()) {
        SCOPED_TRACE(device);
        Booted b(device.c_str());
        ExpectClearOfTheNotches(b.h.world(), "menu");
        // The panel is measured after its transition, when it stands in its final place.
        b.TapAndSettle("SettingsButton");
        ExpectClearOfTheNotches(b.h.world(), "settings");
        // Settings is closed and left to settle first, so its labels are inactive when the level
        // selector is measured.
        b.TapAndSettle("Close");
        b.TapAndSettle("LevelsButton");
        ExpectClearOfTheNotches(b.h.world(), "level selector");
    }
}

} // namespace
