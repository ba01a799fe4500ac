/*
 * Flips a setting through its bound callbacks, then repaints from a fresh read, so the pill shows
 * the value actually held.
 */
#include "game/ui/SettingsToggle.h"

#include "engine/ui/Image.h"
#include "game/ui/UiBuilder.h"

namespace Pobbin::Game::UI {

void SettingsToggle::Toggle() {
    if (write) write(!isOn());
    Redraw();
}

void SettingsToggle::Redraw() {
    const bool on = isOn();
    stateText.Set(on ? "On" : "Off");
    if (engine::Image* p = pill.Get()) p->SetColor(on ? kPlayGreen : kOffGrey);
}

} // namespace Pobbin::Game::UI
