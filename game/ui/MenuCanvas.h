#pragma once
/// Builds the menu scene's user interface from code: the panels' canvas (main menu, in-game
/// HUD with its full-screen input surface and eight live-ranking rows, the tutorial overlay), the message box,
/// the curtain on a canvas of its own above everything, and the MenuDirector that holds them.
///
///   engine::GameObject& root = world.CreateObject("Menu");   // asleep while it is built
///   root.SetActive(false);
///   ... GameInfoManager, PlayerManager ...
///   UI::MenuPanels ui = UI::BuildMenuCanvas(world, &root.transform());
///   ... GameDirector ...
///   root.SetActive(true);                                     // MenuDirector wakes here
///
/// With no parent the canvases are roots of their own and the director wakes before the call
/// returns (the profile and the configuration should exist by then). Every element sits in a
/// safe-area frame, so labels keep clear of notches; the HUD's surface still covers the whole
/// screen. The world owns every object; the pointers stay valid while the objects live.
#include "game/ui/ResultPanels.h"

#include <memory>

namespace engine {
class World;
class Transform;
class RectTransform;
class SpriteAtlas;
} // namespace engine

namespace Pobbin::Game::UI {

class MenuDirector;
class PanelFade;
class PanelGame;
class PanelMenu;
class PanelNotifications;
class PanelTutorial;

/// What BuildMenuCanvas made.
struct MenuPanels {
    MenuDirector* director = nullptr;
    PanelMenu* panelMenu = nullptr;
    PanelGame* panelGame = nullptr;
    PanelTutorial* panelTutorial = nullptr;
    PanelNotifications* panelNotifications = nullptr;
    PanelFade* panelFade = nullptr;
    /// The ranking, pause and result panels (held by the HUD) and the pause control.
    ResultPanels results;
    /// The panels' canvas (sorting order 0) and the curtain's (sorting order 100).
    engine::RectTransform* canvas = nullptr;
    engine::RectTransform* fadeCanvas = nullptr;
    /// The UI sprites the panels draw with (shared with them).
    std::shared_ptr<engine::SpriteAtlas> atlas;
};

/// Live-ranking rows the HUD is built with.
inline constexpr int kHudRankingRows = 8;

/// Builds the panels under `parent` (null: as root objects). Also makes sure the world has its
/// tweening and UI systems.
MenuPanels BuildMenuCanvas(engine::World& world, engine::Transform* parent = nullptr);

} // namespace Pobbin::Game::UI
