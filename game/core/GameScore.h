#pragma once
/// One character's points, time and arrival flag for a round, or a total over rounds.
/// Ranking order: more points first, then less time.
#include "game/characters/KwimboData.h"

#include <algorithm>
#include <vector>

namespace Pobbin::Game {

struct GameScore {
    /// A private copy of the character's identity, never shared with the character.
    KwimboData playerData;
    int points = 0;
    /// Seconds: the round time recorded for this character, or the sum over rounds.
    float time = 0;
    bool reachedGoal = false;

    GameScore() = default;
    explicit GameScore(const KwimboData& data, int points_ = 0, float time_ = 0, bool reached = false)
        : playerData(data), points(points_), time(time_), reachedGoal(reached) {}

    void ResetScore() {
        reachedGoal = false;
        points = 0;
        time = 0;
    }

    /// a's identity; points and times added, arrival flags or-ed.
    friend GameScore operator+(const GameScore& a, const GameScore& b) {
        return GameScore(a.playerData, a.points + b.points, a.time + b.time, a.reachedGoal || b.reachedGoal);
    }
    /// A new score with one point more (the increment of the ranking arithmetic; this score
    /// is unchanged).
    GameScore Incremented() const { return GameScore(playerData, points + 1, time, reachedGoal); }
    /// a ranks below b.
    friend bool operator<(const GameScore& a, const GameScore& b) {
        return a.points == b.points ? a.time > b.time : a.points < b.points;
    }
    /// a ranks above b.
    friend bool operator>(const GameScore& a, const GameScore& b) {
        return a.points == b.points ? a.time < b.time : a.points > b.points;
    }
};

/// Copies `from` over `to` entry by entry, keeping `to`'s buffers: each entry's texts first get
/// room for the longest of its kind in `from`, so copying the same characters again in another
/// order (a re-ranking on every arrival) allocates nothing.
inline void CopyScoresInPlace(std::vector<GameScore>& to, const std::vector<GameScore>& from) {
    size_t name = 0, icon = 0, material = 0;
    for (const GameScore& s : from) {
        name = std::max(name, s.playerData.kwimboName.size());
        icon = std::max(icon, s.playerData.kwimboIcon.size());
        material = std::max(material, s.playerData.kwimboMaterial.size());
    }
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        KwimboData& d = to[i].playerData;
        d.kwimboName.reserve(name);
        d.kwimboIcon.reserve(icon);
        d.kwimboMaterial.reserve(material);
        to[i] = from[i];
    }
}

} // namespace Pobbin::Game
