/*
 * Plays a throw forward one physics step at a time. Begin resets the counters and places the
 * probe; each pass of Advance then judges the position before the step, runs the step and handles
 * the colliders it entered. Timers and flags persist between calls, while the body's motion lives
 * in the scratch, so that scratch must outlive the trial and not be stepped or given another probe
 * until the trial is done.
 */
#include "game/opponents/ThrowTrial.h"

#include "engine/math/Quaternion.h"
#include "game/characters/KwimboController.h"
#include "game/core/GameplayParams.h"

namespace Pobbin::Game::AI {

using engine::Vector3;

CreatureRules CreatureRules::From(const GameplayParams& p, float stepSeconds) {
    CreatureRules r;
    // A zero or negative step would keep the timers from advancing, so it falls back to 0.02 s.
    r.stepSeconds = stepSeconds > 0 ? stepSeconds : 0.02f;
    r.maxShootForce = p.maxShootForce;
    r.waterHeight = p.waterHeight;
    r.fallLimit = p.playerFallLimit;
    r.fallTimeLimit = p.playerFallTimeLimit;
    r.moveTimeLimit = p.playerMoveTimeLimit;
    r.minDistToStop = p.minDistToStop;
    r.smallTrampolineUpForce = p.smallTrampolineUpForce;
    r.bigTrampolineUpForce = p.bigTrampolineUpForce;
    r.bigTrampolineSlowDown = p.bigTrampolineSlowDown;
    r.bigTrampolineThreshold = p.bigTrampolineThreshold;
    return r;
}

void ThrowTrial::Begin(engine::PhysicsScratch& scratch, const engine::ScratchProbeDesc& probe,
                       const CreatureRules& rules, Vector3 start, Vector3 velocity, int maxSteps) {
    _scratch = &scratch;
    _rules = rules;
    _outcome = TrialOutcome::Running;
    _position = _lastPosition = start;
    // As the live creature at its throw: resting on the ground, nothing moved yet.
    _lastDistance = 0;
    _fallTimer = 0;
    _moveTimer = 0;
    _grounded = true;
    _bounced = false;
    _steps = 0;
    _maxSteps = maxSteps;
    scratch.PlaceProbe(probe, start, engine::Quaternion::identity(), velocity);
}

int ThrowTrial::Advance(int steps) {
    using Kwimbo::KwimboController;
    const float dt = _rules.stepSeconds;
    int ran = 0;
    while (ran < steps && !done()) {
        // The creature's physics-step work (KwimboController::CheckGround, CheckMovement) ...
        _position = _scratch->probePosition();
        const bool wasGrounded = _grounded;
        engine::ScratchHit ground;
        _grounded = _scratch->SphereCast(_position, KwimboController::kGroundProbeRadius, Vector3::down(), ground,
                                         KwimboController::kGroundProbeDistance);
        // Ground contact is tested first, so a creature standing on something below the water or
        // fall height does not end here.
        if (_grounded) {
            _fallTimer = 0;
        } else if (_position.y <= _rules.fallLimit) {
            _outcome = TrialOutcome::Fall;
            break;
        } else if (_position.y <= _rules.waterHeight && _lastPosition.y >= _rules.waterHeight) {
            // Only a crossing counts: the last position at or above the surface and this one at or
            // below it.
            _outcome = TrialOutcome::Water;
            break;
        } else {
            _fallTimer += dt;
            if (_fallTimer >= _rules.fallTimeLimit) {
                _outcome = TrialOutcome::Fall;
                break;
            }
        }
        // The boost applies on each change from ground to air; _grounded starts true, so a throw
        // already clear of the ground at its first check gets it too.
        if (wasGrounded && !_grounded)
            _scratch->SetProbeVelocity(_scratch->probeVelocity() * KwimboController::kTakeOffBoost);

        // These are squared distances per step, so a minDistToStop of 0.01 would mean 0.1 m. The
        // first pass measures 0 against 0, which counts as accelerating and keeps a trial from
        // resting before it has moved.
        const float d2 = (_position - _lastPosition).sqrMagnitude();
        const bool accelerating = d2 >= _lastDistance;
        _lastDistance = d2;
        _moveTimer += dt;
        if (_lastDistance <= _rules.minDistToStop && !accelerating && _grounded) {
            _outcome = TrialOutcome::Rest;
            break;
        }
        if (_moveTimer >= _rules.moveTimeLimit) {
            _outcome = TrialOutcome::Timeout;
            break;
        }
        _lastPosition = _position;

        // ... then the step, then the contacts the step began (KwimboController::OnTriggerEnter).
        _scratch->Step(dt);
        ++_steps;
        ++ran;
        for (const int entered : _scratch->enteredColliders()) {
            const std::string& tag = _scratch->TagOf(entered);
            if (tag == "Goal") {
                _outcome = TrialOutcome::Goal;
                // _position was read before this step, so it is read again to report where the
                // goal was entered.
                _position = _scratch->probePosition();
                return ran;
            }
            const bool big = tag == "BigTrampoline";
            if (!big && tag != "SmallTrampoline") continue;
            _bounced = true;
            const Vector3 v = _scratch->probeVelocity();
            const float threshold = _rules.bigTrampolineThreshold;
            // The full speed is compared, fall included, by squares: v = (6, -8, 0) against a
            // threshold of 9 gives 100 > 81, and a slow-down of 0.5 then leaves (3, 0, 0).
            const float factor =
                big && v.sqrMagnitude() > threshold * threshold ? _rules.bigTrampolineSlowDown : 1.0f;
            // The vertical speed is dropped so that the impulse alone sets the rebound, however
            // hard the creature came down.
            _scratch->SetProbeVelocity({factor * v.x, 0.0f, factor * v.z});
            _scratch->AddProbeForce(Vector3::up() * (big ? _rules.bigTrampolineUpForce : _rules.smallTrampolineUpForce),
                                    engine::ForceMode::Impulse);
        }
    }
    return ran;
}

} // namespace Pobbin::Game::AI
