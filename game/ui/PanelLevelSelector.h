#pragma once
/// The level selector: one entry per playable level (the tutorial level is never offered) and
/// the star total of all of them. Entries beyond the last level stay hidden.
#include "engine/core/Handle.h"
#include "game/ui/Label.h"
#include "game/ui/PanelTransitions.h"

#include <vector>

namespace Pobbin::Game::UI {

class LevelSelector;

class PanelLevelSelector : public PanelTransitions {
public:
    /// "/" and the stars of every playable level.
    Label stars;
    /// The entries, in level order.
    std::vector<engine::Ref<LevelSelector>> levelList;

    /// Entry i starts level i + 1 while there is one; the rest are deactivated.
    void Setup();
    /// Redraws the offered entries, writes the star total, then shows the panel.
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;
};

} // namespace Pobbin::Game::UI
