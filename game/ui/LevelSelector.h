#pragma once
/// One entry of the level selector: the level's number on an unlocked back with its stars; its
/// button starts a one-level game on that level.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/Label.h"

#include <vector>

namespace UITools {
class FlexibleUIButton;
}

namespace engine {
class Image;
} // namespace engine

namespace Pobbin::Game::UI {

class LevelSelector : public engine::Component {
public:
    Label levelText;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::Image> unlockedBack;
    engine::Ref<engine::Image> lockedBack;
    engine::Ref<UITools::FlexibleUIButton> levelButton;
    std::vector<engine::Ref<engine::Image>> starList;

    /// This entry starts `level`; its label shows the number.
    void Setup(int level);
    /// Drawn unlocked with every star filled (the atlas's "StarMain").
    void ReDraw();
    /// The button's action: a one-level game on this entry's level.
    void SelectLevel();

    int level() const { return _level; }

private:
    int _level = 0;
};

} // namespace Pobbin::Game::UI
