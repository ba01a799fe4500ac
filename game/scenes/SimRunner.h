#pragma once
/// Headless whole games: boots the game's scenes on a simulated clock, plays normal games with
/// the bot at the player's creature, and prints what happened.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SimulatedClock;
class World;
} // namespace engine

namespace Pobbin::Game {

struct SimOptions {
    int games = 1;
    /// Seeds the game's random draws and the bot; none: whatever the random state is.
    std::optional<uint32_t> seed;
    /// One JSON document instead of the text summary.
    bool json = false;
    /// Simulated seconds per frame.
    float frameTime = 1.0f / 60.0f;
};

/// One character's result in a round or in the final ranking.
struct SimEntry {
    int id = -1;
    std::string name;
    int points = 0;
    float time = 0; ///< seconds
    bool reachedGoal = false;
    /// Throws in the round (rounds only; 0 in a ranking).
    int throws = 0;
    /// The longest spell from a throw to coming to rest in the round, seconds; a spell still
    /// running when the round ended counts up to its end.
    float longestMotion = 0;
    /// Spells longer than SimRound::kLongMotionSeconds.
    int longMotions = 0;
    /// Spells cut short by the controllers' move limit (the throw was undone).
    int cutMotions = 0;
    /// Seconds into the round of reaching the goal (real play time, unlike `time`, which the
    /// director takes from the timer it may have cut); negative when it never arrived.
    float arrival = -1;
    /// How an opponent plays: its planner's difficulty ("easy", "normal", "hard"), "basic",
    /// "none", or its configuration's policy name; empty for the player.
    std::string play;
};

struct SimRound {
    /// A creature in motion longer than this is stuck (seconds).
    static constexpr float kLongMotionSeconds = 15.0f;
    int level = -1;
    std::string levelName;
    /// Seconds of play, from the end of the intro countdown to the end of the round.
    float duration = 0;
    /// Arrivals in arrival order, then the characters that did not arrive (by id).
    std::vector<SimEntry> results;
};

struct SimGame {
    std::vector<SimRound> rounds;
    std::vector<SimEntry> ranking; ///< best first
    int coinsPaid = 0;
    int coinsAfter = 0;
    double simSeconds = 0;
    int playerLaunches = 0;
    bool finished = false; ///< false: the game did not end within its time bound
};

/// The first-run tutorial as the bot played it.
struct SimTutorial {
    bool played = false;    ///< the data folder's profile had not finished it
    bool completed = false; ///< the profile says it is finished now
    /// Messages the tutorial showed, in order.
    std::vector<std::string> messages;
    int cameraDrags = 0;          ///< drags made following the hand
    float cameraDragSeconds = 0;  ///< the drag time the tutorial counted
    bool throwHintShown = false;  ///< the hand moved on to the throw
    int playerLaunches = 0;
    bool reachedGoal = false;
    float time = 0; ///< seconds on the tutorial level's clock at its end
    double simSeconds = 0;
};

struct SimReport {
    SimTutorial tutorial;
    std::vector<SimGame> games;
    double simSeconds = 0; ///< simulated seconds of the whole run, boot included
    bool booted = false;
};

/// Boots the scenes in `world` (registering them if needed), plays `options.games` normal
/// games and quits the world (so the profile is written to the bound store). On a profile that
/// has not finished the first-run tutorial the bot plays the tutorial first, following its
/// hand, and the first normal game is the one the tutorial leads into. `world` must run on `clock`;
/// the physics and tween systems join it first if it has none.
SimReport PlaySimGames(const SimOptions& options, engine::World& world, engine::SimulatedClock& clock);

/// Writes the report as text or, with `json`, as one JSON document.
void PrintSimReport(const SimReport& report, const SimOptions& options, std::ostream& out);

/// PlaySimGames then PrintSimReport; 0 when every game finished, 1 otherwise.
int RunSimGames(const SimOptions& options, engine::World& world, engine::SimulatedClock& clock,
                std::ostream& out);

} // namespace Pobbin::Game
