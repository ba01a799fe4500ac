#pragma once
/// What the result panels share: a button that pops in (scale 0 to 1, out-back, 0.2 s) after a
/// delay and takes presses only once it has, and the 0.5 s curtain with its callback.
#include <functional>

namespace UITools {
class FlexibleUIButton;
}

namespace Pobbin::Game::UI {

/// Scales `button` to 0, makes it dead, and pops it in after `delay` s.
void PopInButton(UITools::FlexibleUIButton* button, float delay);
/// The menu scene's curtain for `duration` s with `covered` run behind it (at once without one).
void Curtain(float duration, std::function<void()> covered);

} // namespace Pobbin::Game::UI
