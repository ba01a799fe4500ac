/*
 * Plays a run of whole games without a person and reports how they went. PlaySimGames boots the
 * scenes, puts a SimBot and a SimRoundRecorder into the world, plays the tutorial if the profile
 * still lacks it, then plays the requested games one after another. Time moves only through the
 * Stepper, one fixed frame at a time, and each wait for a game state has a bound in simulated
 * seconds, so a stuck game ends as a failed report. The director's scores, the recorder's motion
 * figures and the bot's counters are merged into a SimReport, which RunSimGames prints and turns
 * into an exit code.
 */
#include "game/scenes/SimRunner.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/KwimboBasicAI.h"
#include "game/opponents/KwimboPlannerAI.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SimBot.h"
#include "game/scenes/SimRoundRecorder.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelNotifications.h"
#include "game/ui/PanelTutorial.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace Pobbin::Game {

namespace {

using State = Structs::GameState;

// Limit, in simulated seconds, on the wait for the menu after the boot scene loads.
constexpr float kBootSeconds = 30.0f;
/// Per round beyond its time limit: the curtain, the intro countdown and some slack.
constexpr float kRoundOverheadSeconds = 15.0f;
/// After the last round: the curtain before the podiums.
constexpr float kGameOverSeconds = 1.5f;
/// The tutorial's greeting before its level can be played.
constexpr float kTutorialGreetingSeconds = 8.0f;
/// The curtain from the tutorial's end into the first game.
constexpr float kTutorialToGameSeconds = 3.0f;

// Drives the world frame by frame. Both waits measure on the simulated clock, which moves only
// when Step advances it, so the frame length must be positive or they would never end.
class Stepper {
public:
    Stepper(engine::World& world, engine::SimulatedClock& clock, float frame)
        : _world(world), _clock(clock), _frame(frame) {}
    // The clock moves first, so the tick already runs at the new time.
    void Step() {
        _clock.Advance(_frame);
        _world.Tick();
    }
    // Steps until `done` holds; false means the time ran out. The condition is tested before the
    // deadline, so one that already holds costs no frame, and one met by the very last step still
    // counts. With 0.25 s frames and a 1 s limit it takes at most four steps. `done` runs once
    // before each step and once after the last, which PlayTutorial uses to watch the screen.
    template <class Pred> bool Until(Pred done, float maxSeconds) {
        const double end = _clock.RealSeconds() + maxSeconds;
        while (!done()) {
            if (_clock.RealSeconds() >= end) return false;
            Step();
        }
        return true;
    }
    // Summed frame times can land a hair below the end, and without the small tolerance that would
    // cost an extra frame. 1.5 s at 0.25 s a frame is six steps.
    void For(float seconds) {
        const double end = _clock.RealSeconds() + seconds - 1e-6;
        while (_clock.RealSeconds() < end)
            Step();
    }

private:
    // Both belong to the caller and must outlive the Stepper.
    engine::World& _world;
    engine::SimulatedClock& _clock;
    float _frame;
};

// Copies only what the score board knows. `play` is filled in by Rounds, and the throw and motion
// figures by PlaySimGames, so the entries of a final ranking keep their defaults there.
SimEntry Entry(const GameScore& s) {
    return SimEntry{s.playerData.KwimboId, s.playerData.kwimboName, s.points, s.time, s.reachedGoal};
}

// Gives an empty name for an index outside the progression, which includes the -1 that Rounds uses
// for a round without a level.
std::string LevelName(int level) {
    const GameInfoManager* info = GameInfoManager::instance;
    if (!info || level < 0 || level >= static_cast<int>(info->levelProgression.levels.size())) return {};
    return info->levelProgression.levels[level].levelName;
}

/// How opponent `id` of the current game plays (see SimEntry::play); empty for the player.
std::string PlayOf(const GameDirector& director, int id) {
    const AIManager* manager = director.aiManager.Get();
    if (!manager || id <= 0) return {};
    for (const Kwimbo::KwimboAIController* c : manager->AiControllers()) {
        if (c->KwimboID() != id) continue;
        // The planner is asked first because it can name its difficulty. A controller without an
        // AI passes both casts as null and ends at "none".
        if (const auto* planner = dynamic_cast<const AI::KwimboPlannerAI*>(c->ai.get())) return planner->difficulty().name;
        if (dynamic_cast<const AI::KwimboBasicAI*>(c->ai.get())) return "basic";
        return c->ai ? c->CurrentAI() : "none";
    }
    return {};
}

/// The finished rounds of the director's score board, arrivals first in arrival order.
std::vector<SimRound> Rounds(const GameDirector& director) {
    std::vector<SimRound> rounds;
    const auto& board = director.scoreBoard();
    for (size_t r = 0; r < board.size(); ++r) {
        SimRound round;
        // Board and level list are matched by position; a round beyond the end of the list gets
        // -1.
        round.level = r < director.gameLevels().size() ? director.gameLevels()[r] : -1;
        round.levelName = LevelName(round.level);
        for (const GameScore& s : board[r]) {
            round.results.push_back(Entry(s));
            // Looked up among the controllers of the current game, so the rounds must be collected
            // before the next game starts.
            round.results.back().play = PlayOf(director, s.playerData.KwimboId);
        }
        // Points fall with the arrival rank and time grows with it; a tie keeps the id order.
        std::stable_sort(round.results.begin(), round.results.end(),
                         [](const SimEntry& a, const SimEntry& b) {
                             // Arrivals sort before the rest, then by more points, then by less
                             // time. Two characters that both missed the goal compare as equal, so
                             // the stable sort leaves them in board order. Arrivals with 10 points
                             // at 12 s and 10 points at 11 s come out as 11 s, 12 s, then those
                             // who missed.
                             if (a.reachedGoal != b.reachedGoal) return a.reachedGoal;
                             if (!a.reachedGoal) return false;
                             if (a.points != b.points) return a.points > b.points;
                             return a.time < b.time;
                         });
        rounds.push_back(std::move(round));
    }
    return rounds;
}

// Rounds to thousandths; the result is still in seconds. The value is widened before rounding, so
// 12.3456 is written as 12.346 and not with the stray digits of a widened float.
double Ms(float seconds) {
    return std::round(static_cast<double>(seconds) * 1000.0) / 1000.0;
}

// Two decimals and the unit, for the text report: 12.3 gives "12.30 s".
std::string Seconds(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f s", static_cast<double>(seconds));
    return buffer;
}

/// The tutorial from the play button to its level's end, the bot following the hand.
SimTutorial PlayTutorial(Stepper& step, GameDirector& director, PlayerManager& profile, SimBot& bot,
                         engine::SimulatedClock& clock) {
    SimTutorial t;
    // Set before the start is tried: a tutorial that fails to start then counts as played but not
    // completed, which RunSimGames treats as a failure.
    t.played = true;
    const double start = clock.RealSeconds();
    const int launchesBefore = bot.launches();
    if (!StartGameBehindCurtain() ||
        !step.Until([&] { return director.GameState() == State::Tutorial; }, 5.0f)) {
        engine::Log::Error("Sim: the tutorial did not start");
        return t;
    }
    UI::MenuDirector* menu = UI::MenuDirector::instance;
    const UI::PanelTutorial* panel = menu ? menu->panelTutorial.Get() : nullptr;
    const UI::PanelNotifications* box = menu ? menu->panelNotifications.Get() : nullptr;
    const auto* level = director.CurrentLevelData();
    // The longest wait for the level. With a time limit of 60 s it is 8 + 60 + 15 = 83 s; without
    // level data only the 23 s of overhead remain.
    const float bound = kTutorialGreetingSeconds + static_cast<float>(level ? level->timeLimit : 0) +
                        kRoundOverheadSeconds;
    bool counted = false;
    // The condition also takes notes, since Until calls it around each frame: it collects the
    // messages, the throw hint and the drag time while they can be seen.
    const bool ended = step.Until(
        [&] {
            if (box) {
                const std::string& text = box->notificationText.value();
                // The same text stays up for many frames, so it is added only when it differs from
                // the last one noted. A message that returns after a different one is listed
                // again.
                if (!text.empty() && (t.messages.empty() || t.messages.back() != text)) t.messages.push_back(text);
            }
            if (panel && panel->posIndex() == 2) t.throwHintShown = true;
            // The drag timer is read once, on the first frame seen in the Game state.
            if (panel && !counted && director.GameState() == State::Game) {
                t.cameraDragSeconds = panel->dragTimer();
                counted = true;
            }
            // Either state ends the tutorial's level: the first normal game follows by itself, so
            // its countdown may be what shows.
            return director.GameState() == State::GameOver || director.GameState() == State::CountDown;
        },
        bound);
    if (!ended) engine::Log::Error("Sim: the tutorial level did not end within " + std::to_string(bound) + " s");
    t.cameraDrags = bot.cameraDrags();
    t.playerLaunches = bot.launches() - launchesBefore;
    // The first entry of the first round is taken as the player's. This reads the director's own
    // board, not the sorted copy that Rounds makes.
    if (!director.scoreBoard().empty() && !director.scoreBoard().front().empty()) {
        const GameScore& player = director.scoreBoard().front().front();
        t.reachedGoal = player.reachedGoal;
        t.time = player.time;
    }
    t.completed = ended && profile.tutorialCompleted;
    t.simSeconds = clock.RealSeconds() - start;
    return t;
}

} // namespace

// Each early return hands back the report as filled so far, so callers must check `booted`, the
// tutorial and the games instead of expecting a complete one.
SimReport PlaySimGames(const SimOptions& options, engine::World& world, engine::SimulatedClock& clock) {
    SimReport report;
    const double start = clock.RealSeconds();
    Stepper step(world, clock, options.frameTime);
    // Seeded before any scene loads, so that whatever the scenes draw while loading repeats with
    // the seed too.
    if (options.seed) engine::Random::InitState(*options.seed);
    // The systems a play world has from its start, in the same order.
    world.GetOrAddSystem<engine::PhysicsWorld>();
    world.GetOrAddSystem<engine::TweenSystem>();
    world.GetOrAddSystem<engine::AudioSystem>();

    // A world that already has the boot scene registered keeps its registration.
    if (!world.HasScene(BootSceneName)) RegisterGameScenes(world);
    if (!world.LoadScene(BootSceneName)) {
        engine::Log::Error("Sim: the boot scene could not be loaded");
        return report;
    }
    report.booted = step.Until([&] { return MenuReady(world); }, kBootSeconds);
    if (!report.booted) {
        engine::Log::Error("Sim: the menu scene did not come up");
        return report;
    }
    // Both instances are used without a null check, so these lines must stay behind the wait for
    // the menu.
    GameDirector& director = *GameDirector::instance;
    PlayerManager& profile = *PlayerManager::instance;

    engine::GameObject& botObject = world.CreateObject("SimBot");
    SimBot& bot = botObject.AddComponent<SimBot>();
    // Without a given seed the bot's seed is drawn from the engine's generator, which takes one
    // number from the game's random stream.
    bot.Seed(options.seed ? *options.seed : static_cast<uint64_t>(engine::Random::Range(0, 1 << 30)));
    SimRoundRecorder& recorder = botObject.AddComponent<SimRoundRecorder>();
    recorder.longMotionSeconds = SimRound::kLongMotionSeconds;
    if (GameInfoManager::instance) recorder.moveLimitSeconds = GameInfoManager::instance->gameplayParams.playerMoveTimeLimit;

    // A new player's first game is the tutorial; the first normal game follows it by itself.
    bool nextGameStarted = false;
    if (!profile.tutorialCompleted) {
        report.tutorial = PlayTutorial(step, director, profile, bot, clock);
        if (!report.tutorial.completed) {
            engine::Log::Error("Sim: the tutorial did not end");
            // Once the menu has come up, the world is told of the quit on every way out of this
            // function.
            world.NotifyQuit();
            report.simSeconds = clock.RealSeconds() - start;
            return report;
        }
        // PlayTutorial may already have returned during the countdown, and then this costs no
        // frame. If no countdown comes in time, the first game is started through the curtain like
        // the others.
        nextGameStarted =
            step.Until([&] { return director.GameState() == State::CountDown; }, kTutorialToGameSeconds);
        // The tutorial's own round is not one of the games'.
        (void)recorder.TakeRounds();
    }

    for (int g = 0; g < options.games; ++g) {
        SimGame game;
        // Coins and launches run on across games, so each game's share is the difference from
        // these starting values.
        const double gameStart = clock.RealSeconds();
        const int coinsBefore = profile.Coins();
        const int launchesBefore = bot.launches();

        // As the play button does: the curtain closes, and the game starts behind it (the
        // first game after the tutorial has already begun).
        bool started = g == 0 && nextGameStarted;
        if (!started) StartGameBehindCurtain([&started] { started = true; });
        // Waits for the callback and not for a state: after an earlier game the director is still
        // in GameOver, which the wait for the end below would take for this game's end.
        if (!step.Until([&] { return started; }, 5.0f)) {
            engine::Log::Error("Sim: the curtain never closed to start game " + std::to_string(g + 1));
            report.games.push_back(std::move(game));
            break;
        }

        // Added up only now that the game has started, so the levels are this game's. Three levels
        // of 60 s give 1.5 + 3 * (60 + 15) = 226.5 s. A level outside the progression adds only
        // the overhead.
        float bound = kGameOverSeconds;
        for (int level : director.gameLevels()) {
            const auto* info = GameInfoManager::instance;
            const int limit =
                info && level >= 0 && level < static_cast<int>(info->levelProgression.levels.size())
                    ? info->levelProgression.levels[level].timeLimit
                    : 0;
            bound += static_cast<float>(limit) + kRoundOverheadSeconds;
        }
        game.finished = step.Until([&] { return director.GameState() == State::GameOver; }, bound);
        if (game.finished)
            step.For(kGameOverSeconds);
        else
            engine::Log::Error("Sim: game " + std::to_string(g + 1) + " did not end within " +
                               std::to_string(static_cast<int>(bound)) + " s");

        game.rounds = Rounds(director);
        // Taking the rounds empties the recorder, so each game gets just its own. They are paired
        // with the score board by position, up to the shorter of the two.
        const std::vector<RecordedRound> recorded = recorder.TakeRounds();
        for (size_t r = 0; r < game.rounds.size() && r < recorded.size(); ++r) {
            game.rounds[r].duration = recorded[r].duration;
            for (SimEntry& e : game.rounds[r].results) {
                // The results were sorted by arrival, so the recorded character is found by id and
                // not by position. An id the recorder has no entry for keeps its default figures.
                if (e.id < 0 || e.id >= static_cast<int>(recorded[r].characters.size())) continue;
                const RecordedCharacter& c = recorded[r].characters[e.id];
                e.throws = c.throws;
                e.longestMotion = c.longestMotion;
                e.longMotions = c.longMotions;
                e.cutMotions = c.cutMotions;
                e.arrival = c.arrival;
            }
        }
        // The order the director returns is kept as the ranking; the printed ranks are simply
        // positions in it.
        for (const GameScore& s : director.GetCurrentScore())
            game.ranking.push_back(Entry(s));
        game.coinsAfter = profile.Coins();
        game.coinsPaid = game.coinsAfter - coinsBefore;
        game.playerLaunches = bot.launches() - launchesBefore;
        game.simSeconds = clock.RealSeconds() - gameStart;
        // Copied first, because `game` is moved into the report on the next line.
        const bool finished = game.finished;
        report.games.push_back(std::move(game));
        // A game that ran out of time is still reported, but no further one is started on top of
        // it.
        if (!finished) break;
    }

    world.NotifyQuit();
    report.simSeconds = clock.RealSeconds() - start;
    return report;
}

// Writes either one JSON document or plain text. The JSON form is written for a failed boot too,
// with `booted` false, while the text form stops after one sentence.
void PrintSimReport(const SimReport& report, const SimOptions& options, std::ostream& out) {
    if (options.json) {
        nlohmann::ordered_json doc;
        // The key is present even without a seed, as null.
        doc["seed"] = options.seed ? nlohmann::ordered_json(*options.seed) : nlohmann::ordered_json(nullptr);
        doc["booted"] = report.booted;
        const SimTutorial& tut = report.tutorial;
        nlohmann::ordered_json tutorial;
        tutorial["played"] = tut.played;
        // A run without a tutorial gets an object with `played` alone.
        if (tut.played) {
            tutorial["completed"] = tut.completed;
            tutorial["messages"] = tut.messages;
            tutorial["cameraDrags"] = tut.cameraDrags;
            tutorial["cameraDragSeconds"] = Ms(tut.cameraDragSeconds);
            tutorial["throwHintShown"] = tut.throwHintShown;
            tutorial["playerLaunches"] = tut.playerLaunches;
            tutorial["reachedGoal"] = tut.reachedGoal;
            tutorial["time"] = Ms(tut.time);
            tutorial["simSeconds"] = std::round(tut.simSeconds * 1000.0) / 1000.0;
        }
        doc["tutorial"] = std::move(tutorial);
        // Shared by rounds and ranking. The play style and the throw and motion figures of an
        // entry are not written.
        auto entry = [](const SimEntry& e) {
            nlohmann::ordered_json j;
            j["id"] = e.id;
            j["name"] = e.name;
            j["reachedGoal"] = e.reachedGoal;
            j["time"] = Ms(e.time);
            j["points"] = e.points;
            return j;
        };
        int coins = 0;
        nlohmann::ordered_json games = nlohmann::ordered_json::array();
        for (size_t g = 0; g < report.games.size(); ++g) {
            const SimGame& game = report.games[g];
            nlohmann::ordered_json j;
            j["game"] = g + 1;
            j["finished"] = game.finished;
            nlohmann::ordered_json levels = nlohmann::ordered_json::array();
            nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
            for (size_t r = 0; r < game.rounds.size(); ++r) {
                const SimRound& round = game.rounds[r];
                levels.push_back(round.levelName);
                nlohmann::ordered_json jr;
                jr["round"] = r + 1;
                jr["level"] = round.level;
                jr["levelName"] = round.levelName;
                nlohmann::ordered_json arrivals = nlohmann::ordered_json::array();
                nlohmann::ordered_json missed = nlohmann::ordered_json::array();
                // The results are already sorted, so the arrivals keep their arrival order after
                // the split.
                for (const SimEntry& e : round.results)
                    (e.reachedGoal ? arrivals : missed).push_back(entry(e));
                jr["arrivals"] = std::move(arrivals);
                jr["notArrived"] = std::move(missed);
                rounds.push_back(std::move(jr));
            }
            j["levels"] = std::move(levels);
            j["rounds"] = std::move(rounds);
            nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
            for (size_t k = 0; k < game.ranking.size(); ++k) {
                nlohmann::ordered_json e = entry(game.ranking[k]);
                e["rank"] = k + 1;
                ranking.push_back(std::move(e));
            }
            j["ranking"] = std::move(ranking);
            j["coinsPaid"] = game.coinsPaid;
            j["coinsAfter"] = game.coinsAfter;
            j["playerLaunches"] = game.playerLaunches;
            j["simSeconds"] = std::round(game.simSeconds * 1000.0) / 1000.0;
            coins += game.coinsPaid;
            games.push_back(std::move(j));
        }
        doc["games"] = std::move(games);
        doc["coinsPaid"] = coins;
        doc["simSeconds"] = std::round(report.simSeconds * 1000.0) / 1000.0;
        // The document is built in full before anything is written, then indented by two spaces.
        out << doc.dump(2) << '\n';
        return;
    }

    if (!report.booted) {
        out << "The game did not boot (see the log).\n";
        return;
    }
    if (const SimTutorial& t = report.tutorial; t.played) {
        out << "Tutorial: " << (t.completed ? "completed" : "not completed") << ", " << t.cameraDrags
            << " camera drags (" << Seconds(t.cameraDragSeconds) << "), " << t.playerLaunches << " throws, "
            << (t.reachedGoal ? "reached the goal in " + Seconds(t.time) : std::string("did not reach the goal"))
            << '\n';
    }
    int coins = 0;
    for (size_t g = 0; g < report.games.size(); ++g) {
        const SimGame& game = report.games[g];
        // A game that never started has no rounds, so nothing follows the colon; otherwise the
        // line reads like "Game 1: levels A, B".
        out << "Game " << g + 1 << ":";
        for (size_t r = 0; r < game.rounds.size(); ++r)
            out << (r ? ", " : " levels ") << game.rounds[r].levelName;
        out << '\n';
        for (size_t r = 0; r < game.rounds.size(); ++r) {
            const SimRound& round = game.rounds[r];
            out << "  Round " << r + 1 << " (" << round.levelName << "):\n";
            // Counts arrivals only: with two of four at the goal the lines start with "1.", "2."
            // and two dashes.
            int rank = 0;
            for (const SimEntry& e : round.results) {
                if (e.reachedGoal)
                    out << "    " << ++rank << ". " << e.name << " (id " << e.id << ") " << Seconds(e.time)
                        << ", " << e.points << " points\n";
                else
                    out << "    -  " << e.name << " (id " << e.id << ") did not arrive, " << e.points
                        << " points\n";
            }
        }
        out << "  Final ranking:\n";
        for (size_t k = 0; k < game.ranking.size(); ++k) {
            const SimEntry& e = game.ranking[k];
            out << "    " << k + 1 << ". " << e.name << " (id " << e.id << ") " << e.points << " points, "
                << Seconds(e.time) << '\n';
        }
        out << "  Coins paid: " << game.coinsPaid << " (now " << game.coinsAfter << ")\n";
        if (!game.finished) out << "  The game did not end in time.\n";
        coins += game.coinsPaid;
    }
    out << "Coins paid in all: " << coins << "; " << std::round(report.simSeconds) << " simulated seconds\n";
}

// Returns 0 only if the game booted, a played tutorial was completed and every requested game
// finished; missing the goal is no failure. The report is printed before this is judged, so a
// failed run leaves its output as well.
int RunSimGames(const SimOptions& options, engine::World& world, engine::SimulatedClock& clock,
                std::ostream& out) {
    const SimReport report = PlaySimGames(options, world, clock);
    PrintSimReport(report, options, out);
    // Fewer games than requested means the run broke off early. The count alone is not enough: if
    // the third of three games times out, three are listed, and only its `finished` flag below
    // tells.
    if (!report.booted || static_cast<int>(report.games.size()) != options.games) return 1;
    if (report.tutorial.played && !report.tutorial.completed) return 1;
    for (const SimGame& game : report.games)
        if (!game.finished) return 1;
    return 0;
}

} // namespace Pobbin::Game
