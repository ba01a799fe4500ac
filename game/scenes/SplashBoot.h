#pragma once
/// The boot scene's loader: after a second it loads "1 - Menu" additively with its activation
/// held back, lets it activate a second after the load is ready, and half a second later
/// removes itself and unloads "0 - Splash". The splash panel and its progress bar are drawn by
/// the UI; `progress` is what the bar shows (0..0.9 while loading, 1 once ready).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
struct AsyncOperation;
}

namespace Pobbin::Game {

class SplashBoot : public engine::Component {
public:
    float progress = 0;

    void Start() override;

private:
    engine::Routine LoadMenu();
    std::shared_ptr<engine::AsyncOperation> _load;
};

} // namespace Pobbin::Game
