/*
 * Runs one game as a chain of rounds driven by events. StartGame or StartGameAtLevel fills the
 * list of levels and one score entry per character, and InitializeGameState builds the stage.
 * Frame updates then run the timer while arrivals fill the entries, until NextLevel files the
 * round on the score board and either advances behind the curtain or ends the game. The state
 * field gates it all: the timer runs in Game alone, and arrivals are dropped in Loading, GameOver
 * and Menu. An entry's position in the round score doubles as the character's id, with the player
 * at 0, so entries must stay in that order.
 */
#include "game/core/GameDirector.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/characters/KwimboSkin.h"
#include "game/characters/PlayerController.h"
#include "game/common/TorvikUtils.h"
#include "game/core/EventsManager.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/GoalCelebration.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelTutorial.h"

#include <algorithm>

namespace Pobbin::Game {

using State = Structs::GameState;
using UI::MenuDirector;

namespace {

// Null while no GameInfoManager is awake, so callers test the result. The pointer leads into that
// manager's own data and is fetched anew for each use rather than kept.
const GameplayParams* Params() {
    return GameInfoManager::instance ? &GameInfoManager::instance->gameplayParams : nullptr;
}
const LevelProgression* Progression() {
    return GameInfoManager::instance ? &GameInfoManager::instance->levelProgression : nullptr;
}
UI::PanelGame* Hud() {
    return MenuDirector::instance ? MenuDirector::instance->panelGame.Get() : nullptr;
}

/// The player is "You", id 0, with the first look of the configuration; its creature wears that
/// skin, the colour its ranking rows and its podium show.
void GivePlayerLook(Kwimbo::PlayerController& player, const GameplayParams* params) {
    // An empty icon or skin list gives an empty string instead of an out-of-range read.
    player.kwimboData = std::make_shared<KwimboData>(
        0, "You", params && !params->playersIcons.empty() ? params->playersIcons[0] : std::string(),
        params && !params->playersSkins.empty() ? params->playersSkins[0] : std::string());
    // The body keeps the material it has when no skin material is found for the data's name.
    if (engine::Renderer* body = player.render.Get())
        if (auto skin = KwimboSkin::Material(player.kwimboData->kwimboMaterial)) body->sharedMaterial = std::move(skin);
}

} // namespace

// --- lifecycle ----------------------------------------------------------------------------------

void GameDirector::Awake() {
    // A second director removes itself and returns before it can touch the camera, the state or
    // the instance.
    if (instance && instance != this) {
        world().Destroy(*this);
        return;
    }
    instance = this;
    // Must come before SetupLevel instantiates a level, since the templates name these types.
    RegisterGameComponentTypes();
    _gameState = State::Menu;
    if (cameraManager) cameraManager->ConfigureCamera();
    if (rankingScene) rankingScene->InstantMenu();
}

void GameDirector::OnEnable() {
    // A director turned away in Awake stays unsubscribed, and the flag stops a repeated enable
    // from handling each event twice.
    if (instance != this || _subscribed) return;
    EventsManager::OnUpdate.Subscribe(this, &GameDirector::DoUpdate);
    EventsManager::OnPlayerThrow.Subscribe(this, &GameDirector::PlayerThrowed);
    EventsManager::OnPlayerStop.Subscribe(this, &GameDirector::PlayerStopped);
    EventsManager::OnPlayerReachGoal.Subscribe(this, &GameDirector::PlayerReachGoal);
    _subscribed = true;
}

void GameDirector::OnDisable() {
    // Tests the flag and not the instance, so whatever was subscribed is also released if the
    // instance has changed since.
    if (!_subscribed) return;
    EventsManager::OnUpdate.Unsubscribe(this, &GameDirector::DoUpdate);
    EventsManager::OnPlayerThrow.Unsubscribe(this, &GameDirector::PlayerThrowed);
    EventsManager::OnPlayerStop.Unsubscribe(this, &GameDirector::PlayerStopped);
    EventsManager::OnPlayerReachGoal.Unsubscribe(this, &GameDirector::PlayerReachGoal);
    _subscribed = false;
}

void GameDirector::OnDestroy() {
    // The removal of a duplicate leaves the real director's pointer in place.
    if (instance == this) instance = nullptr;
}

// --- properties ---------------------------------------------------------------------------------

int GameDirector::CurrentLevel() const {
    // _currentLevelIndex is a position in this game's list, while the value returned is an index
    // into LevelProgression. With levels 4, 2, 7 and position 1 the answer is 2. It is -1 before a
    // game has a list, which CurrentLevelData turns into null.
    if (_currentLevelIndex < 0 || _currentLevelIndex >= static_cast<int>(_gameLevels.size())) return -1;
    return _gameLevels[_currentLevelIndex];
}

const LevelProgression::LevelData* GameDirector::CurrentLevelData() const {
    const LevelProgression* progression = Progression();
    const int level = CurrentLevel();
    if (!progression || level < 0 || level >= static_cast<int>(progression->levels.size())) return nullptr;
    return &progression->levels[level];
}

LevelStage* GameDirector::CurrentLevelStage() const {
    return _currentLevelStage.Get();
}

int GameDirector::PlayerScore() const {
    int total = 0;
    // Entry 0 is the player in every stored round, because NextLevel copies entries in id order
    // and sorting happens in GetCurrentScore's separate buffer.
    for (const auto& round : _scoreBoard)
        if (!round.empty()) total += round[0].points;
    if (!_roundScore.empty()) total += _roundScore[0].points;
    return total;
}

bool GameDirector::PlayerReachedGoal() const {
    return !_roundScore.empty() && _roundScore[0].reachedGoal;
}

// --- starting a game ----------------------------------------------------------------------------

void GameDirector::ClearLevel() {
    // The celebration is cleared while the stage it was prepared on still exists.
    if (GoalCelebration* c = goalCelebration.Get()) c->Clear();
    if (LevelStage* old = _currentLevelStage.Get()) world().Destroy(old->gameObject());
    _currentLevelStage = nullptr;
    if (gameScene) gameScene->SetActive(false);
}

// Resets everything left from the last game, then picks one of two paths by the profile's tutorial
// flag. Without a PlayerManager the tutorial path is taken.
void GameDirector::StartGame() {
    _singleLevel = false;
    if (rankingScene) rankingScene->gameObject().SetActive(false);
    if (gameScene) gameScene->SetActive(true);
    _currentLevelIndex = 0;
    _countDownActive = false;
    _gameLevels.clear();
    _scoreBoard.clear();
    _roundScore.clear();

    const GameplayParams* params = Params();
    if (player) {
        GivePlayerLook(*player, params);
        // Added first, so that the player's entry lands at index 0, the id that arrivals and
        // camera events use for it.
        _roundScore.emplace_back(*player->kwimboData);
    } else {
        _roundScore.emplace_back(KwimboData(0, "You", "", ""));
    }

    if (PlayerManager::instance && PlayerManager::instance->tutorialCompleted) {
        if (aiManager) aiManager->Setup();
        const auto opponents =
            aiManager ? aiManager->AiControllers() : std::vector<Kwimbo::KwimboAIController*>{};
        const size_t count = params ? params->aiConfigurations.size() : 0;
        // Opponent i goes to index i, which is how PlayerReachGoal finds it by id. The smaller of
        // the two counts decides: 5 configurations with 3 controllers give 3 opponents and 4
        // entries in all.
        for (size_t i = 1; i <= count && i - 1 < opponents.size(); ++i)
            _roundScore.emplace_back(*opponents[i - 1]->kwimboData);
        if (UI::PanelGame* hud = Hud()) hud->UpdateRanking(GetCurrentScore());
        SelectRandomLevels();
        // Leaves before InitializeGameState, so no stage is built and no countdown starts for an
        // empty list.
        if (_gameLevels.empty()) {
            engine::Log::Error("GameDirector: LevelProgression has no playable level; the game cannot start");
            _gameState = State::Menu;
            return;
        }
        InitializeGameState(State::Game);
    } else {
        // Level 0 is the tutorial, which SelectRandomLevels leaves out of its draw. As a list of
        // one, with the player as the sole entry, it ends in GameOver as soon as the player
        // arrives.
        _gameLevels.push_back(0);
        InitializeGameState(State::Tutorial);
    }
}

void GameDirector::StartGameAtLevel(int level) {
    _singleLevel = true;
    if (rankingScene) rankingScene->gameObject().SetActive(false);
    if (gameScene) gameScene->SetActive(true);
    _currentLevelIndex = 0;
    _countDownActive = false;
    const GameplayParams* params = Params();
    if (player) GivePlayerLook(*player, params);
    if (aiManager) aiManager->Setup();
    _scoreBoard.clear();
    _roundScore.clear();
    _roundScore.emplace_back(player ? *player->kwimboData : KwimboData(0, "You", "", ""));
    const auto opponents =
        aiManager ? aiManager->AiControllers() : std::vector<Kwimbo::KwimboAIController*>{};
    const size_t count = params ? params->aiConfigurations.size() : 0;
    for (size_t i = 1; i <= count && i - 1 < opponents.size(); ++i)
        _roundScore.emplace_back(*opponents[i - 1]->kwimboData);
    _gameLevels.clear();
    // A list of one level makes the first NextLevel call end the game.
    _gameLevels.push_back(level);
    InitializeGameState(State::Game);
}

void GameDirector::SelectRandomLevels() {
    const LevelProgression* progression = Progression();
    const GameplayParams* params = Params();
    if (!progression || !params) return;
    const int n = static_cast<int>(progression->levels.size());
    const int m = params->maxRoundsPerGame;
    // The smaller of m and n - 1, as level 0 is not drawn. With 6 levels and 3 rounds, 4 < 6 gives
    // 3; with 4 levels and 5 rounds, 6 < 4 fails and gives 3. With no levels it is -1 and the draw
    // loop does not run.
    const int rounds = m + 1 < n ? m : n - 1;
    std::vector<int> candidates;
    for (int candidate = 1; candidate < n; ++candidate) {
        candidates.push_back(candidate);
        TorvikUtils::Log("Levels: " + std::to_string(n) + " Level: " + std::to_string(candidate),
                         engine::Color::blue());
    }
    for (int round = 0; round < rounds && !candidates.empty(); ++round) {
        // The result is used directly as an index, so the upper bound has to be exclusive.
        const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
        TorvikUtils::Log("Levels: " + std::to_string(candidates.size()) +
                             " Random Level: " + std::to_string(index),
                         engine::Color::magenta());
        _gameLevels.push_back(candidates[index]);
        // Removing the drawn level keeps it from coming up twice in one game.
        candidates.erase(candidates.begin() + index);
    }
}

// Builds the stage first, then sets the state and tells the menu. Asking for Game yields
// CountDown, which holds the timer until the HUD sets Game at the end of its countdown.
void GameDirector::InitializeGameState(State state) {
    // The next arrival is again the first and takes the first entry of endRoundPoints.
    _playerRankIndex = 0;
    SetupLevel();
    if (state == State::Tutorial) {
        _gameState = State::Tutorial;
        if (MenuDirector* menu = MenuDirector::instance) {
            menu->StartGame();
            if (menu->panelTutorial) menu->panelTutorial->Show(0);
        }
    } else if (state == State::Game) {
        // Set before the HUD is called, so that a countdown ending at once would not have its Game
        // state overwritten here.
        _gameState = State::CountDown;
        if (MenuDirector::instance) MenuDirector::instance->CountDown();
    }
}

// Replaces the stage, refills the timer and places the characters, both for a new round and for a
// retry. It leaves scores, arrival rank and game state alone, so those are the caller's business.
void GameDirector::SetupLevel() {
    if (gameScene) gameScene->SetActive(true);
    if (GoalCelebration* c = goalCelebration.Get()) c->Clear();
    if (LevelStage* old = _currentLevelStage.Get()) world().Destroy(old->gameObject());
    _currentLevelStage = nullptr;

    const LevelProgression::LevelData* level = CurrentLevelData();
    if (!level) {
        engine::Log::Error("GameDirector: level " + std::to_string(CurrentLevel()) +
                           " is not in LevelProgression");
        return;
    }
    // Set before the template is loaded, so a round left without a stage still has its full time
    // to run down.
    _levelTimer = static_cast<float>(level->timeLimit);

    // A level that cannot be loaded leaves the round without a stage: the timer still runs
    // and ends it, so the game goes on instead of stopping on the broken level.
    auto made = engine::Template::Instantiate("Levels/" + level->levelName, &transform());
    if (!made) return;
    if (gameScene) made.object->transform().SetParent(&gameScene->transform());
    LevelStage* stage = made.object->GetComponent<LevelStage>();
    if (!stage) {
        engine::Log::Error("GameDirector: level template \"Levels/" + level->levelName +
                           "\" has no LevelStage at its root");
        world().Destroy(*made.object);
        return;
    }
    // Stored only once the component is found, so CurrentLevelStage stays null for a template
    // without one.
    _currentLevelStage = stage;
    if (GoalCelebration* c = goalCelebration.Get()) c->Prepare(*stage);

    // A copy is shuffled, which leaves the stage's own order as it was. The player takes the first
    // point of the result.
    std::vector<engine::Ref<engine::GameObject>> spawns = stage->kwimboSpawns;
    TorvikUtils::Shuffle(spawns);
    if (player) {
        if (!spawns.empty() && spawns[0])
            player->Setup(spawns[0]->transform());
        else
            engine::Log::Error("GameDirector: level \"" + level->levelName + "\" has no spawn point");
    }
    // Gets the whole shuffled list, with the player's point still in front.
    if (aiManager) aiManager->LocateAIs(spawns);

    if (cameraManager) {
        cameraManager->currentCameraPoint = 0;
        if (cameraManager->cameraTrackerShot)
            cameraManager->TrackCameraPosition(*cameraManager->cameraTrackerShot);
        cameraManager->ChangeCamera(CameraManager::CameraState::Aiming);
    }
}

// --- the round ----------------------------------------------------------------------------------

void GameDirector::DoUpdate() {
    if (_gameState != State::Game) return;
    _levelTimer -= engine::Time::deltaTime();
    if (_levelTimer < 0) {
        // Returns straight after, because NextLevel may already have changed the level and the
        // state by the time it comes back.
        NextLevel();
        return;
    }
    const LevelProgression::LevelData* level = CurrentLevelData();
    // Opens the HUD countdown on the first frame at or under the limit. The flag, cleared by
    // NextLevel and by a new game, keeps it from being started again on each following frame.
    if (level && _levelTimer <= level->forcedTimeLimit && !_countDownActive) {
        _countDownActive = true;
        if (UI::PanelGame* hud = Hud()) hud->TimeCountDown(level->forcedTimeLimit);
    }
}

void GameDirector::PlayerThrowed(int kwimboId) {
    if (kwimboId == 0 && cameraManager) cameraManager->ChangeCamera(CameraManager::CameraState::Shoting);
}

void GameDirector::PlayerStopped(int kwimboId) {
    if (kwimboId == 0 && cameraManager) cameraManager->ChangeCamera(CameraManager::CameraState::Aiming);
}

// Scores one arrival. The id is checked first because it indexes the round's entries directly.
void GameDirector::PlayerReachGoal(int kwimboId) {
    if (kwimboId < 0 || kwimboId >= static_cast<int>(_roundScore.size())) {
        engine::Log::Error("GameDirector: goal reached by unknown character " + std::to_string(kwimboId));
        return;
    }
    // Creatures roll on under physics while the curtain is down between rounds and after the
    // last one: such an arrival belongs to no round, and would otherwise be scored into the next.
    if (_gameState == State::Loading || _gameState == State::GameOver || _gameState == State::Menu) return;
    const LevelProgression::LevelData* level = CurrentLevelData();
    const GameplayParams* params = Params();
    const float timeLimit = level ? static_cast<float>(level->timeLimit) : 0.0f;
    GameScore& entry = _roundScore[kwimboId];
    // After a retry the level is placed anew and a creature that had arrived may arrive again:
    // its first arrival stands, and a second one would take another's rank.
    if (entry.reachedGoal) return;
    // Points go by order of arrival. With endRoundPoints of 100, 60, 30 the third arrival gets 30,
    // while a fourth gets 0 and an error in the log.
    if (params && _playerRankIndex < static_cast<int>(params->endRoundPoints.size())) {
        entry.points = params->endRoundPoints[_playerRankIndex];
    } else {
        entry.points = 0;
        engine::Log::Error("GameDirector: GameplayParams.endRoundPoints has no entry for arrival " +
                           std::to_string(_playerRankIndex + 1));
    }
    // Must be taken before the timer is cut below. With a limit of 60 and 40 seconds left, the
    // first arrival's time is 20, whatever the timer is then set to.
    entry.time = timeLimit - _levelTimer;
    entry.reachedGoal = true;

    const bool first = _playerRankIndex == 0;
    ++_playerRankIndex;
    // The first arrival shortens the round: with 40 seconds left and a forced limit of 10 the
    // timer drops to 10, and the next DoUpdate in Game opens the countdown. A timer already below
    // the limit is not raised.
    if (first && level && _levelTimer > level->forcedTimeLimit)
        _levelTimer = static_cast<float>(level->forcedTimeLimit);

    UI::PanelGame* hud = Hud();
    if (kwimboId == 0 && hud) hud->UpdateScore();
    if (hud) hud->UpdateRanking(GetCurrentScore());
    // After the ranking is updated, so the arriving creature's row is the one that pops.
    if (GoalCelebration* c = goalCelebration.Get()) c->Celebrate(kwimboId);

    // Has to stay last: without a curtain NextLevel can run on into the next round or a new game
    // at once, which resets or rebuilds the entries used above.
    if (std::all_of(_roundScore.begin(), _roundScore.end(), [](const GameScore& s) { return s.reachedGoal; }))
        NextLevel();
}

// Closes the round, whether time ran out or everyone arrived. Loading is set at once, so further
// frames and late arrivals change nothing while the curtain falls.
void GameDirector::NextLevel() {
    _countDownActive = false;
    _gameState = State::Loading;
    const LevelProgression::LevelData* level = CurrentLevelData();
    const float timeLimit = level ? static_cast<float>(level->timeLimit) : 0.0f;
    std::vector<GameScore> finished;
    finished.reserve(_roundScore.size());
    for (GameScore& entry : _roundScore) {
        // Whoever did not arrive gets no points and the level's full time.
        if (!entry.reachedGoal) {
            entry.points = 0;
            entry.time = timeLimit;
        }
        // The copy goes to the board before the reset that readies the entry for the next round.
        finished.push_back(entry);
        entry.ResetScore();
    }
    _scoreBoard.push_back(std::move(finished));

    // Tested before the index moves, so GameOver still sees the last level played. With 3 levels,
    // positions 0 and 1 advance and position 2 ends the game.
    if (_currentLevelIndex >= static_cast<int>(_gameLevels.size()) - 1) {
        GameOver();
        return;
    }
    ++_currentLevelIndex;
    // The director may be destroyed during the fade, so the callback holds a Ref and tests it.
    Fade(1.0f, [self = engine::Ref<GameDirector>(this)] {
        if (self) self->InitializeGameState(State::Game);
    });
}

void GameDirector::GameOver() {
    _gameState = State::GameOver;
    PlayerManager* profile = PlayerManager::instance;
    // Any level but 0 is a real game and pays coins; level 0 is the tutorial and leads into a
    // normal game instead.
    if (CurrentLevel() != 0) {
        const LevelProgression::LevelData* level = CurrentLevelData();
        // The reward is that of the last level in the list, paid once per game.
        if (profile && level) profile->AddCoins(level->coupsEarned);
        if (UI::PanelGame* hud = Hud()) hud->HideContainers();
        if (_singleLevel) {
            // A level played alone ends on its result card, over the level itself.
            Fade(0.5f, [self = engine::Ref<GameDirector>(this)] {
                UI::PanelGame* hud = Hud();
                if (self && hud && hud->panelGameOver) hud->panelGameOver->Setup(self->PlayerStars());
            });
        } else {
            Fade(0.5f, [self = engine::Ref<GameDirector>(this)] {
                if (self && self->rankingScene) self->rankingScene->Setup(self->GetCurrentScore());
            });
        }
    } else {
        // Set before the fade, whose callback may run at once: StartGame reads this flag to leave
        // the tutorial path.
        if (profile) profile->tutorialCompleted = true;
        Fade(1.0f, [self = engine::Ref<GameDirector>(this)] {
            if (self) self->StartGame();
        });
    }
    if (profile) profile->hasToSave = true;
}

void GameDirector::RepeatLevel() {
    // Refills the timer as well, so a retry gets the full time again.
    SetupLevel();
    // Retried during the intro countdown: the HUD now shows without one, so nothing else
    // would ever start the round.
    if (_gameState == State::CountDown) _gameState = State::Game;
    if (MenuDirector::instance) MenuDirector::instance->StartGame();
}

// Works the rank back from the points, as the board does not store it. With endRoundPoints of 100,
// 60, 30 a result of 60 matches index 1 and gives 2 stars. It reads the last filed round, so it
// has to be asked after NextLevel has stored it.
int GameDirector::PlayerStars() const {
    if (_scoreBoard.empty() || _scoreBoard.back().empty() || !_scoreBoard.back()[0].reachedGoal) return 0;
    const GameplayParams* params = Params();
    if (!params) return 0;
    const int points = _scoreBoard.back()[0].points;
    for (size_t rank = 0; rank < 3 && rank < params->endRoundPoints.size(); ++rank)
        if (points == params->endRoundPoints[rank]) return 3 - static_cast<int>(rank);
    return 0;
}

// Starts from the current round's entries and adds every filed round by index. A player with 100
// now and 60 and 30 before totals 190.
const std::vector<GameScore>& GameDirector::GetCurrentScore() const {
    std::vector<GameScore>& totals = _currentScore;
    CopyScoresInPlace(totals, _roundScore);
    // Summed in place, in the order operator+ sums: each total keeps the current round's identity.
    for (const auto& round : _scoreBoard)
        for (size_t i = 0; i < round.size() && i < totals.size(); ++i) {
            totals[i].points = totals[i].points + round[i].points;
            totals[i].time = totals[i].time + round[i].time;
            totals[i].reachedGoal = totals[i].reachedGoal || round[i].reachedGoal;
        }
    // From here on a position is a rank and no longer a character id, which is why the sort works
    // on the buffer and not on the round score.
    std::sort(totals.begin(), totals.end(), [](const GameScore& a, const GameScore& b) { return a > b; });
    return totals;
}

// Callers must be ready for the callback to run before this returns, which happens when there is
// no menu or no curtain panel.
void GameDirector::Fade(float seconds, std::function<void()> then) {
    UI::PanelFade* fade = MenuDirector::instance ? MenuDirector::instance->panelFade.Get() : nullptr;
    if (fade)
        fade->DoFade(seconds, std::move(then));
    else
        then();
}

} // namespace Pobbin::Game
