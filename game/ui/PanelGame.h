#pragma once
/// The in-game HUD, shown while a level is played. It is the screen's input surface: pointer
/// down, drag and up on it are rebroadcast as the hub's OnPress, OnDrag and OnRelease, with
/// OnTap first for a short, small press (both strictly under tapMaxTime and tapMaxDistance). It
/// shows the level label, the score, the aim cursor and the waiting label, runs the intro
/// countdown (3, 2, 1, "Roll!", then the game state Game) and the time countdown of a level's
/// last seconds, and keeps the live ranking.
///
/// It receives the pointer when its object carries a raycast-target graphic under a canvas
/// with a GraphicRaycaster (BuildMenuCanvas makes one covering the screen). Every element it
/// drives may be absent, as in a scene built without a canvas: the labels then keep their
/// text only and the countdowns run all the same.
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "game/core/GameScore.h"
#include "game/ui/Label.h"
#include "game/ui/PanelTransitions.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class SpriteAtlas;
} // namespace engine

namespace Pobbin::Game::UI {

class PanelGameOver;
class PanelPause;
class PanelRanking;
class RankItem;

class PanelGame : public PanelTransitions,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IDragHandler {
public:
    /// "Round n/m" or "Tutorial".
    Label levelText;
    /// The time countdown; hidden except while it runs.
    Label timeText;
    /// "Score: " and the player's points.
    Label scoreText;
    /// Shown once the player has reached the goal; its wording is the scene's.
    Label waitingText;
    /// The intro countdown.
    Label roundCountDown;
    /// The aim cursor, shown while the player may shoot.
    engine::Ref<engine::Image> cursorImage;
    engine::Ref<engine::RectTransform> centerContainer;
    engine::Ref<engine::RectTransform> topContainer;
    /// Holds the live-ranking rows.
    engine::Ref<engine::RectTransform> rankingLayout;
    /// The end-of-game ranking and pause panels, hidden when the HUD shows; may be empty.
    engine::Ref<PanelRanking> panelRanking;
    engine::Ref<PanelPause> panelPause;
    /// The result card of a level played alone, hidden when the HUD shows; may be empty.
    engine::Ref<PanelGameOver> panelGameOver;
    /// Live-ranking rows, top row first.
    std::vector<engine::Ref<RankItem>> rankItems;
    /// Where the players' icons are looked up by name ("Circle" when a name is missing); may
    /// be null (the rows keep their sprites).
    std::shared_ptr<engine::SpriteAtlas> iconAtlas;

    /// Whether the time label is shown (its element's state, kept also without one).
    bool timeTextActive = false;
    /// Whether the top bar and the middle area are shown (kept also without them).
    bool containersVisible = false;

    /// Prepares the HUD for a level (containers on; waiting, time, cursor and ranking off; the
    /// level label; the score) and shows it.
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;
    /// Hides the top bar and the middle area and stops the countdown (no callback runs).
    void HideContainers();
    /// Toggles the live ranking.
    void ShowInGameRanking();
    /// Fills the live ranking from standings ordered best first; rows beyond them go off.
    void UpdateRanking(const std::vector<GameScore>& finalScore);
    /// Pops the row of player `kwimboId` in the live ranking: it grows from `from` of its size
    /// to its full size with a small overshoot over kRowPopSeconds. Nothing when no row shows
    /// that player.
    void PopRankingRow(int kwimboId, float from);
    static constexpr float kRowPopSeconds = 0.45f;
    /// The running pop of row `index` (inert when none runs).
    engine::Tween rowPop(size_t index) const { return index < _rowPops.size() ? _rowPops[index] : engine::Tween{}; }
    /// "Score: " + the player's points so far in this game.
    void UpdateScore();
    /// Shows the HUD and, after 1 s, counts 3, 2, 1, "Roll!" (0.8 s each); then the game
    /// state becomes Game and the cursor shows.
    void IntroCountDown();
    /// Counts from `countdown` down to 0, one number every 0.8 s, coloured by the countdown
    /// gradient, then hides the time label.
    void TimeCountDown(int countdown);
    /// One countdown step (pop in over 0.2 s after `delay`, shrink over 0.6 s); it starts the
    /// next one itself.
    void TweenCountdown(int countdown, bool isIntro, Label* countdownText, float delay);

    /// Hub handlers; ids other than the human player's change nothing.
    void ActivateCursor(int kwimboId);
    void DisableCursor(int kwimboId);
    void GoalReached(int kwimboId);

    /// The standings last given to UpdateRanking.
    const std::vector<GameScore>& ranking() const { return _ranking; }
    /// Whether the cursor is to show when the finger is up.
    bool cursorEnabled() const { return _cursorEnabled; }
    /// The running countdown step's tween (inert when none runs).
    engine::Tween countdownTween() const { return _countdownTween; }

    /// Records the press (game-clock time and position), hides the cursor, then OnPress.
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    /// OnDrag, nothing else.
    void OnDrag(const engine::PointerEventData& eventData) override;
    /// OnTap when the press was short and small, the cursor as enabled, then OnRelease.
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    /// The state of the running countdown step, read by its completion callbacks.
    struct CountdownStep {
        int countdown = 0;
        bool isIntro = false;
        Label* countdownText = nullptr;
    };

    bool IsPlayer(int kwimboId) const;
    void SetCursorVisible(bool visible);
    void SetContainers(bool visible);
    /// Ends any row pop: every row at its full size.
    void SettleRows();
    void CountdownPopped();
    void CountdownShrunk();

    bool _cursorEnabled = false;
    float _tapTime = 0;        ///< game-clock seconds of the last press
    engine::Vector2 _pressPos; ///< pixels
    engine::Tween _countdownTween;
    CountdownStep _step;
    std::vector<GameScore> _ranking;
    std::vector<engine::Tween> _rowPops; ///< parallel to rankItems
    bool _subscribed = false;
    /// The level shown is the tutorial's (decided when the HUD is shown: the tutorial's own
    /// end marks the profile's tutorial done before the HUD hears of the arrival).
    bool _tutorialLevel = false;
};

} // namespace Pobbin::Game::UI
