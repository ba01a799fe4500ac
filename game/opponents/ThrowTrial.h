#pragma once
/// One predicted throw of a creature: its launch and roll simulated step by step in a scratch
/// copy of the level, under the same rules as the live creature (ground probe, take-off boost,
/// rest test, water, falls, the move limit, trampolines and the goal). It can be advanced a few
/// steps at a time, so the work spreads over frames.
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsScratch.h"

namespace Pobbin::Game {
class GameplayParams;
}

namespace Pobbin::Game::AI {

/// The creature rules a trial follows, from the gameplay configuration.
struct CreatureRules {
    float stepSeconds = 0.02f;
    float maxShootForce = 0;
    float waterHeight = 0;
    float fallLimit = 0;
    float fallTimeLimit = 0;
    float moveTimeLimit = 10;
    float minDistToStop = 0;
    float smallTrampolineUpForce = 0;
    float bigTrampolineUpForce = 0;
    float bigTrampolineSlowDown = 1;
    float bigTrampolineThreshold = 0;

    static CreatureRules From(const GameplayParams& params, float stepSeconds);
};

enum class TrialOutcome {
    Running,
    Rest,    ///< came to rest: the new resting point
    Goal,    ///< entered the goal
    Water,   ///< sank below the water surface (the live creature then respawns)
    Fall,    ///< fell below the fall limit or flew too long: respawns at its checkpoint
    Timeout, ///< still moving at the move limit: the throw is undone
};

class ThrowTrial {
public:
    /// Places the probe at `start` (a resting creature's centre) launched with `velocity`.
    /// Stops as Running after `maxSteps` at the latest.
    void Begin(engine::PhysicsScratch& scratch, const engine::ScratchProbeDesc& probe, const CreatureRules& rules,
               engine::Vector3 start, engine::Vector3 velocity, int maxSteps);
    /// Runs up to `steps` more physics steps; returns how many it ran.
    int Advance(int steps);

    bool done() const { return _outcome != TrialOutcome::Running || _steps >= _maxSteps; }
    TrialOutcome outcome() const { return _outcome; }
    /// Where the creature is now (for Rest: where it rests; for Water and Fall: where it left).
    engine::Vector3 position() const { return _position; }
    int steps() const { return _steps; }
    /// Whether the trial has met a trampoline.
    bool bounced() const { return _bounced; }

private:
    engine::PhysicsScratch* _scratch = nullptr;
    CreatureRules _rules;
    TrialOutcome _outcome = TrialOutcome::Running;
    engine::Vector3 _position;
    engine::Vector3 _lastPosition;
    float _lastDistance = 0;
    float _fallTimer = 0;
    float _moveTimer = 0;
    bool _grounded = true;
    bool _bounced = false;
    int _steps = 0;
    int _maxSteps = 0;
};

} // namespace Pobbin::Game::AI
