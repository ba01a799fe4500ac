#pragma once
/// Builds the main menu panel with its settings panel and level selector inside it (both vanish
/// with the menu when a game starts), and the switches of the settings panel.
#include <functional>

namespace engine {
class RectTransform;
}

namespace Pobbin::Game::UI {

struct UiBuilder;
class PanelMenu;
class SettingsToggle;

/// The main menu under `canvas`. The level selector gets an entry per playable level of the
/// "LevelProgression" asset (at least twelve).
PanelMenu& BuildMainMenu(UiBuilder& b, engine::RectTransform& canvas);

/// A switch row appended to the settings panel's rows (`PanelMenu::panelSettings`' "Rows"),
/// bound to a setting: `read` gives its value, `write` stores a new one.
SettingsToggle& AddSettingsToggle(UiBuilder& b, engine::RectTransform& rows, const char* caption,
                                  std::function<bool()> read, std::function<void(bool)> write);

/// Height of one settings row, canvas units.
inline constexpr float kSettingsRowHeight = 150;

} // namespace Pobbin::Game::UI
