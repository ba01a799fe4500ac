#pragma once
/// The end-of-game podium set. This is the part the match director uses: the menu state at
/// once, and taking the final standings, which switches the camera to the ranking. The
/// podiums' rise, sink and labels complete it.
#include "engine/core/Component.h"
#include "game/core/GameScore.h"

#include <vector>

namespace Pobbin::Game {

class RankingScene : public engine::Component {
public:
    /// Builds the end-of-game set from the standings, best first.
    void Setup(const std::vector<GameScore>& finalScore);
    /// Back to the menu state with no animation: the set shown, the camera in Menu.
    void InstantMenu();

    /// The standings of the last Setup, best first.
    const std::vector<GameScore>& standings() const { return _standings; }

    /// Hiding the ranking scene (a game starts) stops the menu podium's rise: no menu returns.
    void OnDisable() override;

    /// Seconds the menu podium takes to rise before the main menu shows.
    static constexpr float kMenuPodiumRiseSeconds = 1.5f;

private:
    std::vector<GameScore> _standings;
    int _menuPodiumRise = 0; ///< the pending Invoke of the menu's return
};

} // namespace Pobbin::Game
