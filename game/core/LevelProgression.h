#pragma once
/// The list of levels with their timing and reward, loaded from the asset "LevelProgression".
#include <string>
#include <vector>

namespace Pobbin::Game {

class LevelProgression {
public:
    struct LevelData {
        /// Template loaded by resource path "Levels/" + levelName.
        std::string levelName;
        /// Seconds a round lasts; also the time of a character that does not arrive.
        int timeLimit = 0;
        /// Seconds left at which the final countdown starts; the first arrival cuts a longer
        /// remaining time down to it.
        int forcedTimeLimit = 0;
        /// Coins paid at the end of a normal game whose last round is this level.
        int coupsEarned = 0;
    };

    /// Index 0 is the tutorial level; 1.. the playable levels.
    std::vector<LevelData> levels;
};

} // namespace Pobbin::Game
