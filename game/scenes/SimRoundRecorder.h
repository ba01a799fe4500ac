#pragma once
/// Watches the rounds of headless games for the balance report: for every round, each
/// character's throws and its spells in motion (from a throw to the stop that ends it), and how
/// long the round was played. A round runs while the director's state is Game; a spell still
/// running when the round ends is cut there.
#include "engine/core/Component.h"

#include <vector>

namespace Pobbin::Game {

struct RecordedCharacter {
    int throws = 0;
    float longestMotion = 0; ///< seconds
    int longMotions = 0;     ///< spells longer than the recorder's limit
    int cutMotions = 0;      ///< spells that lasted the whole move limit: the throw was undone
    float arrival = -1;      ///< seconds into the round of reaching the goal; negative: never
};

struct RecordedRound {
    float duration = 0; ///< seconds
    std::vector<RecordedCharacter> characters; ///< by character id
};

class SimRoundRecorder : public engine::Component {
public:
    /// A spell longer than this (seconds) is counted as stuck.
    float longMotionSeconds = 15.0f;
    /// The controllers' move limit (seconds): a spell this long was cut short by it.
    float moveLimitSeconds = 0.0f;

    /// The rounds finished since the last call, oldest first.
    std::vector<RecordedRound> TakeRounds();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Throw(int id);
    void Stop(int id);
    void Goal(int id);
    /// Opens or closes the round to match the director's state.
    void Sync();
    void CloseMotion(int id, double now);

    bool _subscribed = false;
    bool _inRound = false;
    double _start = 0;
    RecordedRound _round;
    std::vector<double> _movingSince; ///< by id; negative when at rest
    std::vector<RecordedRound> _finished;
};

} // namespace Pobbin::Game
