/*
 * Builds the main menu's object tree in code: BuildMainMenu creates the menu panel, then the
 * settings and level selector overlays inside it. The helpers make rectangles through UiBuilder,
 * add components to them and store references in the panels' fields, so the panels can reach their
 * parts later. Button callbacks capture an engine::Ref to their target and check it before use.
 * The settings rows reach GameManager's flags only through the callbacks handed to
 * AddSettingsToggle.
 */
#include "game/ui/MainMenuCanvas.h"

#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/core/ConfigAssets.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/PanelLevelSelector.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/SettingsToggle.h"
#include "game/ui/UiBuilder.h"

#include <algorithm>
#include <string>

namespace Pobbin::Game::UI {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

constexpr Color kCard{0.16f, 0.21f, 0.45f, 0.97f};
constexpr Color kClose{0.93f, 0.36f, 0.36f, 1};
constexpr Color kLocked{0.45f, 0.47f, 0.55f, 1};
constexpr int kColumns = 3;

/// An overlay panel under `parent` that punches in and fades out.
template <class T> T& Overlay(UiBuilder& b, RectTransform& parent, const char* name) {
    T& panel = b.Panel<T>(parent, name);
    panel.typeOpen = TypeTransitions::Punch;
    panel.typeClose = TypeTransitions::Fade;
    panel.FadeTime = 0.3f;
    return panel;
}

/// A dimmed backdrop that takes every press, a card in the middle, a title and a close button
/// that hides `panel`. Returns the card.
RectTransform& Dialog(UiBuilder& b, PanelTransitions& panel, const char* title, Vector2 size) {
    // The result is dereferenced unchecked, so `panel` must sit on an object that has a
    // RectTransform.
    RectTransform& root = *panel.gameObject().GetComponent<RectTransform>();
    b.Sprite(root, nullptr, {0.02f, 0.03f, 0.1f, 0.55f}).SetRaycastTarget(true);
    // The backdrop belongs to the root and the card to the safe-area child, so the dimming is not
    // confined to the safe area.
    RectTransform& safe = b.SafeArea(root);
    RectTransform& card = b.At(safe, "Card", {0.5f, 0.5f}, {0, 0}, size);
    b.Sprite(card, "Panel", kCard).SetRaycastTarget(true);
    // The anchors span the card's width, so the -240 is a difference: on the 900-wide settings
    // card the title is 660 wide, centred.
    RectTransform& caption = b.Rect(card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-240, 120});
    b.ShadowText(caption, 88, TextAnchor::MiddleCenter).SetText(title);
    RectTransform& close = b.Rect(card, "Close", {1, 1}, {1, 1}, {1, 1}, {-30, -35}, {120, 120});
    UITools::FlexibleUIButton& closeButton =
        b.Button(close, kClose, "X", 64, [target = engine::Ref<PanelTransitions>(&panel)] {
            if (PanelTransitions* p = target.Get()) p->Hide();
        });
    closeButton.soundTapType = SoundTapType::UIBack; // closing goes back
    return card;
}

PanelSettings& BuildSettings(UiBuilder& b, RectTransform& parent) {
    PanelSettings& settings = Overlay<PanelSettings>(b, parent, "PanelSettings");
    RectTransform& card = Dialog(b, settings, "Settings", {900, 1200});
    // Room for three rows, one for each AddSettingsToggle call below; the factor has to grow with
    // the number of toggles.
    RectTransform& rows = b.Rect(card, "Rows", {0, 1}, {1, 1}, {0.5f, 1}, {0, -200}, {-100, 3 * kSettingsRowHeight});
    // The game's settings are the application manager's flags; the sound manager follows the
    // hub's change-sound event, the application manager stores them.
    AddSettingsToggle(
        b, rows, "Sound", [] { return GameManager::instance && GameManager::instance->isSoundOn; },
        [](bool on) {
            if (!GameManager::instance) return;
            // The flag is stored before the event is cast, so a listener that reads it gets the
            // new value. The other two toggles keep the same order.
            GameManager::instance->isSoundOn = on;
            EventsManager::CastChangeSound();
        });
    AddSettingsToggle(
        b, rows, "Music", [] { return GameManager::instance && GameManager::instance->isMusicOn; },
        [](bool on) {
            if (!GameManager::instance) return;
            GameManager::instance->isMusicOn = on;
            EventsManager::CastChangeSound();
        });
    // The reminders follow the same event: switched off they are cancelled, on again scheduled.
    AddSettingsToggle(
        b, rows, "Notifications",
        [] { return GameManager::instance && GameManager::instance->isNotificationsOn; },
        [](bool on) {
            if (!GameManager::instance) return;
            GameManager::instance->isNotificationsOn = on;
            EventsManager::CastChangeSound();
        });

    const engine::Ref<PanelSettings> self(&settings);
    // Both buttons are placed by their bottom edge: Terms spans 50 to 170 above the card's bottom
    // and Privacy 200 to 320, leaving 30 between them.
    RectTransform& privacy = b.Rect(card, "PrivacyButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {680, 120});
    b.Button(privacy, kButtonBlue, "Privacy Policy", 52, [self] {
        if (PanelSettings* s = self.Get()) (void)s->OnPrivacy();
    });
    RectTransform& terms = b.Rect(card, "TermsButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {680, 120});
    b.Button(terms, kButtonBlue, "Terms of Service", 52, [self] {
        if (PanelSettings* s = self.Get()) (void)s->OnTerms();
    });
    return settings;
}

// Wants one entry fewer than the progression has levels, but at least 12, and rounds up to full
// rows. With 21 levels, 20 are wanted and (20 + 2) / 3 * 3 = 21 are made, so the result can exceed
// levels - 1. If the progression fails to load, the count is 12.
int SelectorEntries() {
    LevelProgression progression;
    const int levels = LoadLevelProgression("LevelProgression", progression)
                           ? static_cast<int>(progression.levels.size())
                           : 0;
    const int wanted = std::max(12, levels - 1);
    return (wanted + kColumns - 1) / kColumns * kColumns;
}

// Builds an entry in its locked look: lock and locked back on, number, unlocked back and stars
// off, button not interactable. LevelSelector::ReDraw reverses all of these and Setup supplies the
// number; neither is called here.
LevelSelector& BuildEntry(UiBuilder& b, RectTransform& grid, int index) {
    // Index 5 is column 2, row 1, named "Level6": x = (2 - 1) * 270 = 270 and y = -270 from the
    // grid's top centre. Entries are 240 wide and high, so 30 lies between neighbours.
    const int column = index % kColumns, row = index / kColumns;
    const std::string name = "Level" + std::to_string(index + 1);
    RectTransform& rt = b.Rect(grid, name.c_str(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                               {(static_cast<float>(column) - 1) * 270.0f, -static_cast<float>(row) * 270.0f},
                               {240, 240});
    // The entry's own clear image takes the press for its button.
    b.Sprite(rt, nullptr, {1, 1, 1, 0}).SetRaycastTarget(true);
    auto& entry = rt.gameObject().AddComponent<LevelSelector>();
    entry.levelButton = &rt.gameObject().AddComponent<UITools::FlexibleUIButton>();
    entry.levelButton->interactable = false;
    b.WireButton(*entry.levelButton, [self = engine::Ref<LevelSelector>(&entry)] {
        if (LevelSelector* e = self.Get()) e->SelectLevel();
    });
    RectTransform& locked = b.Stretch(rt, "LockedBack");
    entry.lockedBack = &b.Sprite(locked, "Button", kLocked);
    RectTransform& unlocked = b.Stretch(rt, "UnlockedBack");
    entry.unlockedBack = &b.Sprite(unlocked, "Button", kButtonBlue);
    unlocked.gameObject().SetActive(false);
    RectTransform& lock = b.At(rt, "LockIcon", {0.5f, 0.5f}, {0, 20}, {110, 110});
    entry.lockIcon = &b.Sprite(lock, "Lock", Color::white());
    RectTransform& number = b.Rect(rt, "LevelText", {0, 0.3f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    entry.levelText.text = &b.ShadowText(number, 110, TextAnchor::MiddleCenter);
    // Switched off through the Label, and after its Text is assigned, so that the label's own flag
    // and the Text's object agree.
    entry.levelText.SetActive(false);
    // The stars sit at x = -62, 0 and 62 and are 58 wide, which leaves 4 between them. They have
    // no sprite until ReDraw gives them one.
    for (int s = 0; s < 3; ++s) {
        RectTransform& star = b.At(rt, "Star", {0.5f, 0}, {(static_cast<float>(s) - 1) * 62.0f, 48}, {58, 58});
        engine::Image& image = b.Sprite(star, nullptr, kGoldColor);
        star.gameObject().SetActive(false);
        entry.starList.emplace_back(&image);
    }
    return entry;
}

PanelLevelSelector& BuildLevelSelector(UiBuilder& b, RectTransform& parent) {
    PanelLevelSelector& selector = Overlay<PanelLevelSelector>(b, parent, "PanelLevelSelector");
    const int entries = SelectorEntries();
    // SelectorEntries returns a multiple of kColumns, so the division is exact. Twelve entries
    // make 4 rows and a card 420 + 4 * 270 = 1500 high; five rows would come to 1770 and are
    // capped at 1700.
    const int rows = entries / kColumns;
    const float height = 420.0f + 270.0f * static_cast<float>(rows);
    RectTransform& card = Dialog(b, selector, "Levels", {960, std::min(height, 1700.0f)});
    RectTransform& total = b.Rect(card, "Stars", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -165}, {360, 90});
    RectTransform& icon = b.Rect(total, "Star", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {80, 80});
    b.Sprite(icon, "Star", kGoldColor);
    RectTransform& label = b.Rect(total, "Total", {0, 0}, {1, 1}, {0, 0.5f}, {140, 0}, {-140, 0});
    selector.stars.text = &b.ShadowText(label, 64, TextAnchor::MiddleLeft, kGoldColor);
    RectTransform& grid = b.Rect(card, "Grid", {0, 1}, {1, 1}, {0.5f, 1}, {0, -290}, {0, 270.0f * rows});
    // levelList follows the grid row by row from the top left, so position i holds the entry named
    // "Level" plus i + 1.
    for (int i = 0; i < entries; ++i) selector.levelList.emplace_back(&BuildEntry(b, grid, i));
    return selector;
}

} // namespace

// Adds one row, with a caption on the left and a switch on the right, and hands both callbacks to
// the row's SettingsToggle. They are stored and used after this function returns, so whatever they
// capture has to live as long as the row.
SettingsToggle& AddSettingsToggle(UiBuilder& b, RectTransform& rows, const char* caption,
                                  std::function<bool()> read, std::function<void(bool)> write) {
    // Rows stack by the number of children already present: the first is at 0, the second at
    // -kSettingsRowHeight, the third at twice that. The count must be taken before the new row is
    // created, and any other child of `rows` would use up a slot.
    const float y = -kSettingsRowHeight * static_cast<float>(rows.transform().children().size());
    RectTransform& row = b.Rect(rows, caption, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kSettingsRowHeight});
    RectTransform& name = b.Rect(row, "Caption", {0, 0}, {0.6f, 1}, {0, 0.5f}, {20, 0}, {-20, 0});
    b.ShadowText(name, 64, TextAnchor::MiddleLeft).SetText(caption);
    RectTransform& pill = b.Rect(row, "Switch", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {260, 110});
    // Made with an empty callback because the action needs the SettingsToggle, which does not
    // exist yet; its listener is added below.
    UITools::FlexibleUIButton& button = b.Button(pill, kOffGrey, nullptr, 0, {});
    auto& toggle = row.gameObject().AddComponent<SettingsToggle>();
    toggle.read = std::move(read);
    toggle.write = std::move(write);
    toggle.button = &button;
    button.OnClickEvent().AddListener([self = engine::Ref<SettingsToggle>(&toggle)] {
        if (SettingsToggle* t = self.Get()) t->Toggle();
    });
    toggle.pill = pill.gameObject().GetComponent<engine::Image>();
    RectTransform& state = b.Stretch(pill, "State");
    // Lifts the lower edge of the stretched rectangle by 6, which moves the centred text up by 3.
    state.SetOffsetMin({0, 6});
    toggle.stateText.text = &b.ShadowText(state, 56, TextAnchor::MiddleCenter);
    // Comes last, once callbacks, button, pill and text are assigned; any earlier and the toggle
    // would still hold empty references.
    toggle.Redraw();
    return toggle;
}

// Returns the menu with its widgets wired and both overlays attached but inactive. The order
// matters for `self`, which is taken from the finished panel before the first callback captures
// it.
PanelMenu& BuildMainMenu(UiBuilder& b, RectTransform& canvas) {
    PanelMenu& menu = b.Panel<PanelMenu>(canvas, "PanelMenu");
    menu.typeOpen = TypeTransitions::Fade;
    menu.typeClose = TypeTransitions::Fade;
    menu.FadeTime = 0.25f;
    RectTransform& root = *menu.gameObject().GetComponent<RectTransform>();
    RectTransform& safe = b.SafeArea(root);
    const engine::Ref<PanelMenu> self(&menu);

    RectTransform& gold = b.Rect(safe, "Gold", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {420, 120});
    b.Sprite(gold, "Panel", kBarColor);
    RectTransform& coin = b.Rect(gold, "Coin", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {80, 80});
    b.Sprite(coin, "Circle", kGoldColor);
    // The coin ends at 20 + 80 = 100. The text is 420 - 130 = 290 wide with its right edge 24 in,
    // so it starts at 420 - 24 - 290 = 106, just clear of the coin.
    RectTransform& goldText = b.Rect(gold, "GoldText", {0, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {-130, 0});
    menu.goldText.text = &b.ShadowText(goldText, 64, TextAnchor::MiddleRight, kGoldColor);

    RectTransform& gear = b.Rect(safe, "SettingsButton", {0, 1}, {0, 1}, {0, 1}, {30, -30}, {130, 130});
    b.Button(gear, kButtonBlue, nullptr, 0, [self] {
        if (PanelMenu* m = self.Get()) m->SettingsButton();
    });
    RectTransform& cog = b.At(gear, "Icon", {0.5f, 0.5f}, {0, 4}, {86, 86});
    b.Sprite(cog, "Gear", Color::white());

    menu.logo = &b.Logo(safe, {0.5f, 1}, {0, -420});
    // The creature on the menu podium stands just above the screen's middle, as the menu
    // camera frames it: a press on it makes it jump.
    RectTransform& creature = b.At(safe, "MenuCreature", {0.5f, 0.5f}, {0, 15}, {360, 360});
    // Alpha 0 keeps the image unseen while it still catches the press for the button added next.
    b.Sprite(creature, nullptr, {1, 1, 1, 0}).SetRaycastTarget(true);
    creature.gameObject().AddComponent<engine::Button>().onClick.AddListener([self] {
        if (PanelMenu* m = self.Get()) m->MoveKwimbo();
    });

    // Levels spans 100 to 230 above the safe area's bottom and Play 260 to 460, so a change to the
    // height or offset of one affects the gap of 30 between them.
    RectTransform& play = b.Rect(safe, "PlayButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 260}, {560, 200});
    // Gets an empty callback, unlike the other buttons of this function; menu.playButton is the
    // way to attach an action to it.
    menu.playButton = &b.Button(play, kPlayGreen, "Play", 104, {});
    RectTransform& levels = b.Rect(safe, "LevelsButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 130});
    b.Button(levels, kButtonBlue, "Levels", 64, [self] {
        if (PanelMenu* m = self.Get()) m->PlayDevButton();
    });

    // Inside the menu's object: they vanish with it when a game starts.
    menu.panelSettings = &BuildSettings(b, root);
    // Both overlays hang from the root and not from `safe`, so their backdrops can cover the whole
    // panel; Dialog gives each card a safe area of its own.
    menu.panelLevelSelector = &BuildLevelSelector(b, root);
    // Switched off only after they are fully built, so the menu starts with neither overlay
    // showing.
    menu.panelSettings->gameObject().SetActive(false);
    menu.panelLevelSelector->gameObject().SetActive(false);
    return menu;
}

} // namespace Pobbin::Game::UI
