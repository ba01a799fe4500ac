#pragma once
/// The boot screen: the logo over the menu's sky colours and a progress bar that the boot
/// director fills from the menu scene's load. It has no operations of its own.
#include "engine/core/Handle.h"
#include "game/ui/PanelTransitions.h"

namespace engine {
class Slider;
}

namespace Pobbin::Game::UI {

class PanelSplash : public PanelTransitions {
public:
    /// The loading progress (a slider that takes no input); may be empty.
    engine::Ref<engine::Slider> progressBar;
};

} // namespace Pobbin::Game::UI
