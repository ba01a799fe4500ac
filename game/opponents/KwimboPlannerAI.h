#pragma once
/// The planning policy: before each throw it predicts candidate throws (headings fanned around
/// the path ahead, forces from soft to full) with the level's real physics in a scratch copy of
/// the level, scores each landing by its progress along the objective path (the goal best;
/// water, falls and undone throws no better than staying; landings off the course or below it
/// marked down), and throws the best with the aim and force error of its difficulty. The work
/// is spread over frames through PlanningBudget; all random draws come from the game's seeded
/// source.
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsScratch.h"
#include "game/opponents/KwimboAI.h"
#include "game/opponents/KwimboAIConfiguration.h"
#include "game/opponents/ObjectivePath.h"
#include "game/opponents/ThrowTrial.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
}

namespace Pobbin::Game::AI {

class KwimboPlannerAI : public KwimboAI {
public:
    /// The policy's full class name, under which configurations name it.
    static constexpr const char* kClassName = "Pobbin.Game.AI.KwimboPlannerAI";
    /// Longest a trial is followed (seconds); still moving then, it is judged where it is.
    static constexpr float kTrialSeconds = 7.0f;
    /// Metres ahead along the path the fan of headings is centred on.
    static constexpr float kLookAhead = 9.0f;

    /// Plays as the configuration's difficulty (its preset from the loaded GameplayParams).
    explicit KwimboPlannerAI(const KwimboAIConfiguration& config);
    /// Plays as `difficulty`, for tools and tests that set it directly.
    explicit KwimboPlannerAI(const KwimboAIDifficulty& difficulty);
    ~KwimboPlannerAI() override;

    /// "Planner " and the difficulty's name.
    const std::string& AIName() const override { return _aiName; }
    engine::Color KwimboColor() const override { return {0, 0, 0, 0}; }
    /// Force 0 while it thinks; the throw once the plan is made and the thinking delay is over.
    KwimboAIOutputData ProcessAI(const KwimboAIInputData& input) override;

    const KwimboAIDifficulty& difficulty() const { return _difficulty; }

    /// One candidate throw and what its prediction gave.
    struct Candidate {
        float yaw = 0;   ///< degrees off the heading to the path ahead
        float force = 0; ///< fraction of the full throw
        TrialOutcome outcome = TrialOutcome::Running;
        engine::Vector3 landing;
        float score = 0;
    };
    /// The candidates of the last finished plan, in the order tried.
    const std::vector<Candidate>& lastPlan() const { return _candidates; }
    /// The candidate the last plan chose, or -1.
    int chosen() const { return _chosen; }
    /// Physics steps predicted so far for this level.
    long stepsPredicted() const { return _stepsPredicted; }

private:
    enum class Phase { Idle, Planning, Ready };

    bool Prepare(const KwimboAIInputData& input);
    void StartPlan(const KwimboAIInputData& input);
    /// Runs trials within this frame's budget; true once every candidate is scored.
    bool Think();
    float Score(const Candidate& c) const;
    void Choose();
    KwimboAIOutputData Throw();
    /// The unit launch direction `yaw` degrees off the heading, along the ground.
    engine::Vector3 Heading(float yaw) const;
    /// Without a body or objectives to plan with: a plain throw at the path ahead.
    KwimboAIOutputData Fallback(const KwimboAIInputData& input);

    KwimboAIDifficulty _difficulty;
    std::string _aiName;

    std::unique_ptr<engine::PhysicsScratch> _scratch;
    engine::ScratchProbeDesc _probe;
    CreatureRules _rules;
    ObjectivePath _path;
    std::vector<engine::Vector3> _points;
    std::vector<const engine::Collider*> _creatures;
    bool _prepared = false;

    Phase _phase = Phase::Idle;
    engine::Vector3 _start;
    engine::Vector3 _up = engine::Vector3::up();
    engine::Vector3 _heading = engine::Vector3::forward();
    ObjectivePath::Place _startPlace;
    double _readyAt = 0;
    int _restarts = 0;
    std::vector<Candidate> _candidates;
    size_t _next = 0;
    bool _trialRunning = false;
    ThrowTrial _trial;
    int _chosen = -1;
    long _stepsPredicted = 0;

    // Throws that made no headway widen the next fan.
    float _lastStartProgress = -1.0e9f;
    int _stalls = 0;
};

} // namespace Pobbin::Game::AI
