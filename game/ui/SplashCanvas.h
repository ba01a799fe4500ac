#pragma once
/// Builds the boot scene's screen: a canvas above every other (the menu scene loads and wakes
/// beneath it) holding the splash panel: the menu sky's colours, the logo and the progress bar.
namespace engine {
class World;
class CanvasScaler;
} // namespace engine

namespace Pobbin::Game::UI {

class PanelSplash;

struct SplashPanels {
    PanelSplash* panelSplash = nullptr;
    engine::CanvasScaler* canvasScaler = nullptr;
};

/// Sorting order of the splash canvas: above the menu's panels and its curtain.
inline constexpr int kSplashSortingOrder = 200;

SplashPanels BuildSplashCanvas(engine::World& world);

} // namespace Pobbin::Game::UI
