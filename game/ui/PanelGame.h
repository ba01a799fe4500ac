#pragma once
/// The in-game HUD. This is the part the match director uses: the round and score labels,
/// the live ranking, the intro countdown that starts play and the final time countdown, and
/// hiding its containers; and the screen's input surface: pointer down, drag and up on it are
/// rebroadcast as the hub's OnPress, OnDrag and OnRelease, with OnTap first for a short, small
/// press (both strictly under tapMaxTime and tapMaxDistance). Drawing and the cursor complete it.
/// It receives the pointer when its object carries a raycast-target graphic under a canvas
/// with a GraphicRaycaster.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "game/core/GameScore.h"

#include <string>
#include <vector>

namespace Pobbin::Game::UI {

class PanelGame : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IDragHandler {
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

    /// Records the press (game-clock time and position), then OnPress.
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    /// OnDrag, nothing else.
    void OnDrag(const engine::PointerEventData& eventData) override;
    /// OnTap when the press was short and small, then OnRelease.
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    engine::Routine Countdown(int countdown, bool isIntro, float delay);
    void StartCountdown(int countdown, bool isIntro, float delay);

    std::vector<GameScore> _ranking;
    float _tapTime = 0;        ///< game-clock seconds of the last press
    engine::Vector2 _pressPos; ///< pixels
    engine::RoutineHandle _countdown;
};

} // namespace Pobbin::Game::UI
