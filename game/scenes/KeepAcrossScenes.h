#pragma once
/// Marks its own node, at creation, to survive scene loads (the boot scene's unload among them).
#include "engine/core/Component.h"

namespace Pobbin::Game {

class KeepAcrossScenes final : public engine::Component {
public:
    void Awake() override;
};

} // namespace Pobbin::Game
