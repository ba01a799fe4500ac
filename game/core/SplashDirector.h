#pragma once
/// The boot scene's director. Before its first frame it empties the progress bar and sets the
/// splash canvas to follow the screen's height on a normal-ratio screen (its width on a tall
/// one). Its loading routine then waits a second, measures the ratio again, loads "1 - Menu"
/// additively with activation held back while the bar shows the load's progress, fills the bar,
/// lets the menu activate a second later, hides the splash half a second after that, and half a
/// second later removes itself and unloads "0 - Splash".
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
struct AsyncOperation;
class CanvasScaler;
} // namespace engine

namespace Pobbin::Game {

namespace UI {
class PanelSplash;
}

class SplashDirector : public engine::Component {
public:
    /// The splash canvas's scaler; may be empty.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    /// The splash panel with its progress bar; may be empty.
    engine::Ref<UI::PanelSplash> panelSplash;

    void Start() override;

    /// Seconds waited before the load starts, after the bar is full, and around the hide.
    static constexpr float kFirstWait = 1.0f, kFullBarWait = 1.0f, kBeforeHide = 0.5f, kBeforeUnload = 0.5f;

private:
    engine::Routine Loading();
    void SetProgress(float value);
    void MatchScreen();
    std::shared_ptr<engine::AsyncOperation> _load;
};

} // namespace Pobbin::Game
