#pragma once
/// A level's own sky: while the level is loaded the game sky shows its gradient (zenith,
/// horizon, below the horizon), so each course reads as a place of its own. The menu's sky is
/// a separate material and is left as it is.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Pobbin::Game {

class LevelSky : public engine::Component {
public:
    engine::Color skyTop{0.35f, 0.66f, 0.96f, 1.0f};
    engine::Color skyHorizon{0.75f, 0.91f, 1.0f, 1.0f};
    engine::Color skyBottom{0.85f, 0.95f, 1.0f, 1.0f};
    /// Share of the cloud layer holding a flat cloud, 0..1.
    float clouds = 0.3f;

    /// Writes the three colours and the clouds into the game sky of the director's camera, if there is one.
    /// Returns whether a sky was recoloured.
    bool Apply() const;

    void OnEnable() override;
};

} // namespace Pobbin::Game
