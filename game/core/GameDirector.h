#pragma once
/// Runs a game from start to end: draws the levels, loads each round's level and places the
/// characters, runs the round timer and the final countdown, scores arrivals by rank and time,
/// keeps the score board, ranks live, moves on behind the curtain and, after the last round,
/// pays the coin reward and hands the final ranking to the podium scene. A first game on a
/// device is the tutorial level alone, followed by a normal game.
///
/// One director lives in the menu scene; others reach it through `instance`. Its references
/// to the other components are set before it wakes (build it under an inactive parent).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/GameScore.h"
#include "game/core/LevelProgression.h"
#include "game/core/Structs.h"

#include <functional>
#include <vector>

namespace Pobbin::Game {

class AIManager;
class CameraManager;
class GoalCelebration;
class LevelStage;
class RankingScene;
namespace Kwimbo {
class PlayerController;
}

class GameDirector : public engine::Component {
public:
    using GameScore = Pobbin::Game::GameScore;

    /// The single director (the first created; a later one removes itself), or null.
    static inline GameDirector* instance = nullptr;

    /// Parent of the loaded levels and the spawned opponents.
    engine::Ref<engine::GameObject> gameScene;
    engine::Ref<CameraManager> cameraManager;
    engine::Ref<Kwimbo::PlayerController> player;
    engine::Ref<AIManager> aiManager;
    engine::Ref<RankingScene> rankingScene;
    /// Celebrates each scored arrival at the goal; may be empty.
    engine::Ref<GoalCelebration> goalCelebration;

    // --- properties ----------------------------------------------------------------------------
    /// The level index of the round being played.
    int CurrentLevel() const;
    /// 1 for the first round.
    int CurrentRound() const { return _currentLevelIndex + 1; }
    /// Seconds left in the current round.
    float LevelTimer() const { return _levelTimer; }
    /// The player's points over the finished rounds plus the current one.
    int PlayerScore() const;
    bool PlayerReachedGoal() const;
    Structs::GameState GameState() const { return _gameState; }
    /// Written by the HUD (countdown end), the tutorial (last step) and the menu director (home).
    void SetGameState(Structs::GameState state) { _gameState = state; }
    /// The loaded level, or null before the first one (or when it could not be loaded).
    LevelStage* CurrentLevelStage() const;
    /// The configuration of CurrentLevel, or null if there is none.
    const LevelProgression::LevelData* CurrentLevelData() const;

    // --- operations ----------------------------------------------------------------------------
    void StartGame();
    /// A one-round game on `level` (1..), with opponents whatever the tutorial flag says.
    void StartGameAtLevel(int level);
    /// Sets the current level up again; scores, state and arrivals are kept.
    void RepeatLevel();
    /// Takes the played level out of view: its stage destroyed, the characters hidden (the
    /// menu and the podiums show nothing of it). The next level set-up brings them back.
    void ClearLevel();
    /// Stars the player earned on the last finished round: 3, 2, 1 for the first three
    /// arrivals, 0 for a later one or none.
    int PlayerStars() const;
    /// Whether the game is a single level started alone (StartGameAtLevel); its end opens the
    /// result card instead of the podiums.
    bool singleLevel() const { return _singleLevel; }
    /// The totals of the finished rounds plus the current one, best first. Worked out again
    /// in the director's own buffer on every call (an arrival re-ranks everyone on the frame
    /// thread): read it before the next call.
    const std::vector<GameScore>& GetCurrentScore() const;

    void DoUpdate();
    void PlayerThrowed(int kwimboId);
    void PlayerStopped(int kwimboId);
    void PlayerReachGoal(int kwimboId);

    void InitializeGameState(Structs::GameState state);
    void SelectRandomLevels();
    void SetupLevel();
    void NextLevel();
    void GameOver();

    // --- read-only views (HUD, tests) --------------------------------------------------------
    const std::vector<int>& gameLevels() const { return _gameLevels; }
    const std::vector<GameScore>& roundScore() const { return _roundScore; }
    const std::vector<std::vector<GameScore>>& scoreBoard() const { return _scoreBoard; }
    int playerRankIndex() const { return _playerRankIndex; }
    bool countDownActive() const { return _countDownActive; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// The curtain's fade with `then` at full cover; at once when there is no curtain.
    void Fade(float seconds, std::function<void()> then);

    int _currentLevelIndex = 0;
    int _playerRankIndex = 0;
    bool _countDownActive = false;
    float _levelTimer = 0;
    std::vector<int> _gameLevels;
    std::vector<GameScore> _roundScore;
    std::vector<std::vector<GameScore>> _scoreBoard;
    mutable std::vector<GameScore> _currentScore; ///< GetCurrentScore's answer
    Structs::GameState _gameState = Structs::GameState::Menu;
    engine::Ref<LevelStage> _currentLevelStage;
    bool _singleLevel = false;
    bool _subscribed = false;
};

} // namespace Pobbin::Game
