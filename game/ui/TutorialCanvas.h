#pragma once
/// Builds the tutorial overlay and the message box of the menu scene's user interface: the
/// tutorial panel with its block, the hand with its caption and the four hand anchors (the
/// camera gesture across the upper middle of the screen, the throw gesture from the creature
/// straight down), and the message box on a canvas of its own above the panels and below the
/// curtain.
#include <memory>

namespace engine {
class World;
class RectTransform;
class SpriteAtlas;
class Transform;
} // namespace engine

namespace Pobbin::Game::UI {

class PanelNotifications;
class PanelTutorial;

/// The tutorial panel under `canvas` (stretched over it), drawn with `atlas`.
PanelTutorial& BuildTutorialPanel(engine::World& world, engine::RectTransform& canvas,
                                  const std::shared_ptr<engine::SpriteAtlas>& atlas);

/// The message box's canvas (sorting order `sortingOrder`) under `parent` (null: a root).
PanelNotifications& BuildNotificationsPanel(engine::World& world, engine::Transform* parent,
                                            const std::shared_ptr<engine::SpriteAtlas>& atlas,
                                            int sortingOrder);

} // namespace Pobbin::Game::UI
