#pragma once
/// The in-game HUD. This is the part the match director uses: the round and score labels,
/// the live ranking, the intro countdown that starts play and the final time countdown, and
/// hiding its containers. Drawing, the cursor and the pointer surface complete it.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/core/GameScore.h"

#include <string>
#include <vector>

namespace Pobbin::Game::UI {

class PanelGame : public engine::Component {
public:
    std::string levelText;
    std::string scoreText;
    /// The countdown label: "3", "2", "1", "Roll!" in the intro; the seconds in the final one.
    std::string countdownText;
    engine::Color countdownColor = engine::Color::white();
    /// The final countdown's label is shown.
    bool timeTextActive = false;
    /// The top and centre containers are shown.
    bool containersVisible = false;

    /// Shows the HUD: containers on, the round ("Round 2/4") or "Tutorial" label, the score.
    void Show(float delay = 0);
    void Hide();
    void HideContainers();
    /// Fills the live ranking from standings ordered best first.
    void UpdateRanking(const std::vector<GameScore>& finalScore);
    /// "Score: " + the player's points so far in this game.
    void UpdateScore();
    /// Shows the HUD and, after 1 s, counts 3, 2, 1, "Roll!" (0.8 s each); then the game
    /// state becomes Game.
    void IntroCountDown();
    /// Counts from `countdown` down to 0, one number every 0.8 s, coloured by the gradient.
    void TimeCountDown(int countdown);

    const std::vector<GameScore>& ranking() const { return _ranking; }

private:
    engine::Routine Countdown(int countdown, bool isIntro, float delay);
    void StartCountdown(int countdown, bool isIntro, float delay);

    std::vector<GameScore> _ranking;
    engine::RoutineHandle _countdown;
};

} // namespace Pobbin::Game::UI
