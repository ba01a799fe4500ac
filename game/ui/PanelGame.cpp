/*
 * Runs the in-game HUD: its texts, ranking rows, countdowns, cursor and the touch input it passes
 * on to EventsManager. Show resets everything to the start of a level, and IntroCountDown calls it
 * before counting. A countdown is a chain of tweens in which each number pops, shrinks and starts
 * the next, with its progress in _step and its one live tween in _countdownTween. Events about
 * creatures switch the cursor and the waiting text, but only when the id is the player's.
 * _cursorEnabled holds whether the cursor is allowed, apart from whether it is visible right now.
 */
#include "game/ui/PanelGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/characters/KwimboSkin.h"
#include "game/characters/PlayerController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/PlayerManager.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelPause.h"
#include "game/ui/PanelRanking.h"
#include "game/ui/RankItem.h"
#include "game/ui/TextContrast.h"
#include "game/ui/UiBuilder.h"

#include <charconv>
#include <optional>

namespace Pobbin::Game::UI {

namespace {

/// Writes `prefix` and `value` into `label` without a temporary string.
void SetNumberText(Label& label, std::string_view prefix, int value, std::string_view suffix = {},
                   int second = 0, bool withSecond = false) {
    // Large enough for the longest result: 24 prefix characters, 11 for an int, 8 of suffix and 11
    // more make 54, so to_chars cannot run out of room. Longer prefixes and suffixes are cut.
    // "Round ", 2, "/" and 5 give "Round 2/5".
    char buffer[64];
    char* out = buffer;
    char* const last = buffer + sizeof buffer;
    const size_t n = std::min(prefix.size(), static_cast<size_t>(24));
    out = std::copy_n(prefix.data(), n, out);
    out = std::to_chars(out, last, value).ptr;
    if (withSecond) {
        out = std::copy_n(suffix.data(), std::min(suffix.size(), static_cast<size_t>(8)), out);
        out = std::to_chars(out, last, second).ptr;
    }
    label.Set(std::string_view(buffer, static_cast<size_t>(out - buffer)));
}

/// The body colour of the player's creature, which the countdowns sit over; none when unknown.
std::optional<engine::Color> PlayerSkinColour() {
    const GameDirector* director = GameDirector::instance;
    const Kwimbo::PlayerController* player = director ? director->player.Get() : nullptr;
    if (!player || !player->kwimboData || player->kwimboData->kwimboMaterial.empty()) return std::nullopt;
    return KwimboSkin::Color(player->kwimboData->kwimboMaterial);
}

// With no known skin colour the wanted colour is used unchanged.
engine::Color ApartFromPlayer(engine::Color wanted) {
    const std::optional<engine::Color> skin = PlayerSkinColour();
    return skin ? ColourApartFrom(wanted, *skin) : wanted;
}

void SetActive(const engine::Ref<engine::RectTransform>& rect, bool active) {
    if (engine::RectTransform* r = rect.Get()) r->gameObject().SetActive(active);
}

} // namespace

// --- showing ---------------------------------------------------------------------------------

void PanelGame::Show(float delay) {
    if (panelRanking) panelRanking->Hide();
    if (panelPause) panelPause->Hide();
    if (panelGameOver) panelGameOver->Hide();
    // Must come before the tutorial branch below, which hides the top container again; the other
    // way round it would reappear.
    SetContainers(true);
    waitingText.SetActive(false);
    timeText.SetActive(false);
    timeTextActive = false;
    SetCursorVisible(false);
    SetActive(rankingLayout, false);
    // A row caught in mid-pop by the restart would otherwise begin the level at an odd size.
    SettleRows();
    roundCountDown.SetLocalScale({0, 0, 0});
    _cursorEnabled = false;

    // A missing PlayerManager counts as a tutorial not yet completed.
    const bool tutorialDone = PlayerManager::instance && PlayerManager::instance->tutorialCompleted;
    _tutorialLevel = !tutorialDone;
    if (tutorialDone) {
        const int round = GameDirector::instance ? GameDirector::instance->CurrentRound() : 0;
        const int rounds =
            GameInfoManager::instance ? GameInfoManager::instance->gameplayParams.maxRoundsPerGame : 0;
        SetNumberText(levelText, "Round ", round, "/", rounds, true);
    } else {
        levelText.Set("Tutorial");
        SetActive(topContainer, false);
    }
    UpdateScore();
    PanelTransitions::Show(delay);
}

void PanelGame::SetContainers(bool visible) {
    containersVisible = visible;
    SetActive(topContainer, visible);
    SetActive(centerContainer, visible);
}

void PanelGame::HideContainers() {
    // containersVisible records the last request made here. In a tutorial level it stays true
    // although Show has hidden the top container.
    SetContainers(false);
    // Killing the tween breaks the chain for good: the end of an intro is then not reached, so it
    // neither sets the game state nor enables the cursor.
    if (_countdownTween.IsActive()) _countdownTween.Kill();
}

void PanelGame::ShowInGameRanking() {
    engine::RectTransform* layout = rankingLayout.Get();
    if (!layout) return;
    // Each call flips the layout, so a second one hides it again. Under an inactive parent it
    // reads as inactive and is therefore set active.
    layout->gameObject().SetActive(!layout->gameObject().activeInHierarchy());
}

// The copy kept in _ranking is what PopRankingRow searches, so a new order has to arrive here
// before its row is popped. The caller may pass _ranking itself, in which case the copy is
// skipped.
void PanelGame::UpdateRanking(const std::vector<GameScore>& finalScore) {
    // In place: the HUD re-ranks on every arrival.
    if (&finalScore != &_ranking) CopyScoresInPlace(_ranking, finalScore);
    // Room for every row's pop before the first arrival pops one.
    if (_rowPops.size() < rankItems.size()) _rowPops.resize(rankItems.size());
    ShowStandings(rankItems, finalScore, iconAtlas.get());
}

void PanelGame::SettleRows() {
    // Tweens end before the scales are reset; a live one would write its own scale over the reset
    // on its next update.
    for (engine::Tween& pop : _rowPops)
        if (pop.IsActive()) pop.Kill();
    for (const engine::Ref<RankItem>& row : rankItems)
        if (RankItem* r = row.Get()) r->transform().SetLocalScale(engine::Vector3::one());
}

void PanelGame::PopRankingRow(int kwimboId, float from) {
    size_t index = 0;
    while (index < _ranking.size() && _ranking[index].playerData.KwimboId != kwimboId) ++index;
    // An id that is not ranked leaves index at the end of the list. A creature ranked below the
    // last row has none to pop: with eight rows, ninth place is index 8 and returns here.
    if (index >= _ranking.size() || index >= rankItems.size()) return;
    RankItem* row = rankItems[index].Get();
    if (!row) return;
    if (_rowPops.size() < rankItems.size()) _rowPops.resize(rankItems.size());
    engine::Tween& pop = _rowPops[index];
    // Two tweens on one row would both write its scale, so a second arrival restarts the pop from
    // `from`.
    if (pop.IsActive()) pop.Kill();
    row->transform().SetLocalScale(engine::Vector3::one() * from);
    pop = engine::Tween::Scale(row->transform(), engine::Vector3::one(), kRowPopSeconds).SetEase(engine::Ease::OutBack);
}

void PanelGame::UpdateScore() {
    SetNumberText(scoreText, "Score: ", GameDirector::instance ? GameDirector::instance->PlayerScore() : 0);
}

// --- countdowns ------------------------------------------------------------------------------

void PanelGame::IntroCountDown() {
    // The starting tilt for the steps, each of which turns the label by -10 degrees: 3 appears at
    // 5, 2 at -5 and 1 at -15, before "Roll!" sets its own angle.
    roundCountDown.SetLocalRotation(engine::Quaternion::Euler(0, 0, 15));
    roundCountDown.SetLocalScale({0, 0, 0});
    Show(0);
    // With the label at scale 0, the one second delay passes unseen. Four steps of 0.2 plus 0.6
    // seconds follow, so play starts about 4.2 seconds after this call.
    TweenCountdown(3, true, &roundCountDown, 1.0f);
}

void PanelGame::TimeCountDown(int countdown) {
    roundCountDown.SetLocalScale({0, 0, 0});
    timeText.SetActive(true);
    timeTextActive = true;
    TweenCountdown(countdown, false, &timeText, 0.0f);
}

void PanelGame::TweenCountdown(int countdown, bool isIntro, Label* countdownText, float delay) {
    // Stored before any tween is made, because the completion callbacks capture only the panel and
    // read the number, the kind and the label from here.
    _step = CountdownStep{countdown, isIntro, countdownText};
    Label& label = *countdownText;
    // Only the intro replaces 0 with a word; a time countdown shows 0 as its last number.
    if (countdown != 0 || !isIntro) {
        SetNumberText(label, {}, countdown);
        if (isIntro) {
            label.SetLocalRotation(engine::Quaternion::Euler(0, 0, -10) * label.localRotation());
        } else if (GameInfoManager::instance) {
            const LevelProgression::LevelData* level =
                GameDirector::instance ? GameDirector::instance->CurrentLevelData() : nullptr;
            // The colour follows the share of the limit already used: with a limit of 10, the
            // number 4 gives (10 - 4) / 10 = 0.6 along the gradient, and 0 gives 1.
            const float f = level ? static_cast<float>(level->forcedTimeLimit) : 0.0f;
            // A limit of 0 would divide by zero; its only number, 0, takes the end colour.
            const float t = f > 0 ? (f - static_cast<float>(countdown)) / f : 1.0f;
            label.SetColor(ApartFromPlayer(GameInfoManager::instance->gameplayParams.countDownGradient.Evaluate(t)));
        }
        if (isIntro) label.SetColor(ApartFromPlayer(kGoldColor));
    } else {
        label.Set("Roll!");
        label.SetColor(ApartFromPlayer(kGoldColor));
        label.SetLocalRotation(engine::Quaternion::Euler(0, 0, 15));
        const engine::Quaternion end = engine::Quaternion::Euler(0, 0, -15);
        if (engine::Transform* tr = label.transform())
            engine::Tween::LocalRotateQuaternion(*tr, end, 1.0f).SetEase(engine::Ease::InOutSine);
        else
            label.SetLocalRotation(end);
    }
    // Both countdowns share this one tween, so starting either stops the other.
    if (_countdownTween.IsActive()) _countdownTween.Kill();
    _countdownTween = engine::Tween::Vector([&label] { return label.localScale(); },
                                            [&label](engine::Vector3 s) { label.SetLocalScale(s); },
                                            engine::Vector3::one(), 0.2f)
                          .SetDelay(delay)
                          .SetEase(engine::Ease::OutBack)
                          .SetTarget(*this)
                          .OnStart([countdown, isIntro] { SoundManager::CountdownStep(countdown, isIntro); })
                          .OnComplete([this] { CountdownPopped(); });
}

void PanelGame::CountdownPopped() {
    Label& label = *_step.countdownText;
    // The finished pop's handle is simply replaced, so killing _countdownTween from here on stops
    // the shrinking half.
    _countdownTween = engine::Tween::Vector([&label] { return label.localScale(); },
                                            [&label](engine::Vector3 s) { label.SetLocalScale(s); },
                                            engine::Vector3{0, 0, 0}, 0.6f)
                          .SetEase(engine::Ease::InOutSine)
                          .SetTarget(*this)
                          .OnComplete([this] { CountdownShrunk(); });
}

void PanelGame::CountdownShrunk() {
    _countdownTween = {}; // this step's tween is ending; the next step makes its own
    --_step.countdown;
    // Zero is still a step of its own; the chain ends when the count falls to -1.
    if (_step.countdown >= 0) {
        TweenCountdown(_step.countdown, _step.isIntro, _step.countdownText, 0.0f);
    } else if (!_step.isIntro) {
        timeText.SetActive(false);
        timeTextActive = false;
    } else {
        // Only an intro that runs to its end reaches this point, where the state changes to Game
        // and the cursor, off since Show, is allowed.
        if (GameDirector::instance) GameDirector::instance->SetGameState(Structs::GameState::Game);
        SetCursorVisible(true);
        _cursorEnabled = true;
    }
}

// --- cursor and goal -------------------------------------------------------------------------

bool PanelGame::IsPlayer(int kwimboId) const {
    const GameDirector* director = GameDirector::instance;
    const Kwimbo::PlayerController* player = director ? director->player.Get() : nullptr;
    // False for every id while the director, the player or its data is missing, so the event
    // handlers then do nothing.
    return player && player->kwimboData && player->kwimboData->KwimboId == kwimboId;
}

void PanelGame::SetCursorVisible(bool visible) {
    if (engine::Image* cursor = cursorImage.Get()) cursor->gameObject().SetActive(visible);
}

void PanelGame::ActivateCursor(int kwimboId) {
    // The order matters: IsPlayer proves that the director and the player exist before the second
    // test dereferences them.
    if (!IsPlayer(kwimboId) || !GameDirector::instance->player->CanShot()) return;
    _cursorEnabled = true;
    SetCursorVisible(true);
}

void PanelGame::DisableCursor(int kwimboId) {
    if (!IsPlayer(kwimboId)) return;
    _cursorEnabled = false;
    SetCursorVisible(false);
}

void PanelGame::GoalReached(int kwimboId) {
    if (!IsPlayer(kwimboId)) return;
    _cursorEnabled = false;
    SetCursorVisible(false);
    // The tutorial has no others to wait for.
    waitingText.SetActive(!_tutorialLevel);
    SetActive(rankingLayout, true);
}

// --- the input surface -----------------------------------------------------------------------

void PanelGame::OnPointerDown(const engine::PointerEventData& eventData) {
    // Time and place of the press are kept for OnPointerUp, which decides whether it was a tap.
    _tapTime = engine::Time::time();
    _pressPos = eventData.position;
    // Hidden for the length of the press only: _cursorEnabled is left alone, so the release can
    // bring the cursor back.
    SetCursorVisible(false);
    EventsManager::CastOnPress(eventData);
}

void PanelGame::OnDrag(const engine::PointerEventData& eventData) {
    EventsManager::CastOnDrag(eventData);
}

void PanelGame::OnPointerUp(const engine::PointerEventData& eventData) {
    // Without a GameInfoManager both limits stay 0, and the strict comparisons below then let no
    // press count as a tap.
    float tapMaxTime = 0, tapMaxDistance = 0;
    if (const GameInfoManager* info = GameInfoManager::instance) {
        tapMaxTime = info->gameplayParams.tapMaxTime;
        tapMaxDistance = info->gameplayParams.tapMaxDistance;
    }
    // Distances are compared squared, which spares a root: with a limit of 20, a move of (12, 9)
    // gives 225 against 400 and is a tap if it was also quick enough. A tap is cast in addition to
    // the release, and before it.
    if (engine::Time::time() - _tapTime < tapMaxTime &&
        (eventData.position - _pressPos).sqrMagnitude() < tapMaxDistance * tapMaxDistance)
        EventsManager::CastOnTap(eventData);
    // Restored before the release is cast, so a listener that disables the cursor during that cast
    // has the last word.
    SetCursorVisible(_cursorEnabled);
    EventsManager::CastOnRelease(eventData);
}

// --- lifecycle -------------------------------------------------------------------------------

void PanelGame::OnEnable() {
    // The flag keeps each handler subscribed once, and OnDisable removes them only if they were
    // added.
    if (_subscribed) return;
    EventsManager::OnPlayerThrow.Subscribe(this, &PanelGame::DisableCursor);
    EventsManager::OnPlayerStop.Subscribe(this, &PanelGame::ActivateCursor);
    EventsManager::OnPlayerReachGoal.Subscribe(this, &PanelGame::GoalReached);
    _subscribed = true;
}

void PanelGame::OnDisable() {
    if (_subscribed) {
        EventsManager::OnPlayerThrow.Unsubscribe(this, &PanelGame::DisableCursor);
        EventsManager::OnPlayerStop.Unsubscribe(this, &PanelGame::ActivateCursor);
        EventsManager::OnPlayerReachGoal.Unsubscribe(this, &PanelGame::GoalReached);
        _subscribed = false;
    }
    // A countdown does not resume when the panel is enabled again; it has to be started anew.
    if (_countdownTween.IsActive()) _countdownTween.Kill();
    SettleRows();
}

} // namespace Pobbin::Game::UI
