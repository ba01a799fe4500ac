#pragma once
/// One switch of the settings panel: a caption, and a pill that reads "On" (green) or "Off"
/// (grey) from the setting it is bound to; a click flips the setting and redraws. The panel
/// builds one per setting (sound, music, and any the scene adds).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/Label.h"

#include <functional>

namespace UITools {
class FlexibleUIButton;
}

namespace engine {
class Image;
} // namespace engine

namespace Pobbin::Game::UI {

class SettingsToggle : public engine::Component {
public:
    /// Reads the setting; writes it (and tells whoever follows it).
    std::function<bool()> read;
    std::function<void(bool)> write;
    /// "On" or "Off".
    Label stateText;
    engine::Ref<engine::Image> pill;
    engine::Ref<UITools::FlexibleUIButton> button;

    /// Flips the setting and redraws.
    void Toggle();
    /// Shows the setting's current value.
    void Redraw();
    bool isOn() const { return read && read(); }

    void OnEnable() override { Redraw(); }
};

} // namespace Pobbin::Game::UI
