#include "game/opponents/KwimboPlannerAI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/PlanningBudget.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::AI {

using engine::Vector3;

namespace {

/// The goal beats any resting place (metres of progress on top of the whole path).
constexpr float kGoalBonus = 100.0f;
/// Landings that drop this far below the path are likely in a pit the creature cannot leave.
constexpr float kBelowAllowance = 1.5f;
constexpr float kBelowPenalty = 3.0f;
/// Landings beside the path count this much less per metre off it, past the allowance.
constexpr float kOffPathAllowance = 3.0f;
constexpr float kOffPathPenalty = 0.3f;
/// A throw that gets the creature sent back is worse than not throwing.
constexpr float kLostThrowPenalty = 5.0f;
/// A trial still rolling at its end is judged where it is, somewhat less sure.
constexpr float kUnfinishedPenalty = 2.0f;
/// Half-width of the fan of headings (degrees), widened after each throw that made no headway.
constexpr float kFanDegrees = 35.0f;
constexpr float kFanWidening = 30.0f;
constexpr float kMinForce = 0.2f;
/// Metres of progress a throw must make not to count as a stall.
constexpr float kHeadway = 0.5f;
/// The creature moved this far while the plan was made (a moving platform): plan again.
constexpr float kMovedTooFar = 0.5f;
constexpr int kMaxRestarts = 2;

const KwimboAIDifficulty& PresetOrOwn(const KwimboAIConfiguration& config, KwimboAIDifficulty& own) {
    static const std::vector<KwimboAIDifficulty> none;
    const GameInfoManager* info = GameInfoManager::instance;
    own = config.Difficulty(info ? info->gameplayParams.aiDifficulties : none);
    return own;
}

} // namespace

KwimboPlannerAI::KwimboPlannerAI(const KwimboAIConfiguration& config) {
    KwimboAIDifficulty d;
    _difficulty = PresetOrOwn(config, d);
    _difficulty.candidates = std::max(1, _difficulty.candidates);
    _aiName = "Planner " + _difficulty.name;
}

KwimboPlannerAI::KwimboPlannerAI(const KwimboAIDifficulty& difficulty) : _difficulty(difficulty) {
    _difficulty.candidates = std::max(1, _difficulty.candidates);
    _aiName = "Planner " + _difficulty.name;
}

KwimboPlannerAI::~KwimboPlannerAI() = default;

// --- one-time set-up for the level -------------------------------------------------------------

bool KwimboPlannerAI::Prepare(const KwimboAIInputData& input) {
    if (_prepared) return _scratch != nullptr;
    _prepared = true;
    const GameInfoManager* info = GameInfoManager::instance;
    if (!input.body || !info || !input.stageData) return false;
    if (!engine::PhysicsScratch::ProbeOf(*input.body, _probe)) return false;
    _rules = CreatureRules::From(info->gameplayParams, engine::Time::fixedDeltaTime());

    for (const auto& ref : *input.stageData)
        if (const engine::GameObject* o = ref.Get()) _points.push_back(o->transform().position());
    if (_points.empty()) return false;
    _path.Set(_points);

    // Creatures move on their own: none of them is part of the level the trials roll over.
    if (const GameDirector* director = GameDirector::instance) {
        if (const Kwimbo::PlayerController* p = director->player.Get())
            if (const engine::Rigidbody* rb = p->body.Get()) _creatures.push_back(rb->collider());
        if (const AIManager* ai = director->aiManager.Get())
            for (const Kwimbo::KwimboAIController* c : ai->AiControllers())
                if (const engine::Rigidbody* rb = c->body.Get()) _creatures.push_back(rb->collider());
    }
    _creatures.push_back(input.body->collider());
    engine::ScratchDesc desc;
    desc.exclude = _creatures;
    _scratch = engine::PhysicsScratch::Create(engine::PhysicsWorld::Of(input.body->world()), desc);
    _candidates.reserve(static_cast<size_t>(_difficulty.candidates));
    return true;
}

// --- planning ----------------------------------------------------------------------------------

void KwimboPlannerAI::StartPlan(const KwimboAIInputData& input) {
    _start = input.currentKwimboAI.kwimboPosition;
    _up = input.currentKwimboAI.kwimboRotation * Vector3::up();
    _startPlace = _path.Locate(_start);
    _scratch->Refresh();

    if (_restarts == 0) {
        if (_startPlace.progress < _lastStartProgress + kHeadway)
            ++_stalls;
        else
            _stalls = 0;
        _lastStartProgress = _startPlace.progress;
    }

    // The fan is centred on the path a little ahead; past its end, on the goal.
    const Vector3 ahead = _path.PointAt(_startPlace.progress + kLookAhead);
    Vector3 toward = Vector3::ProjectOnPlane(ahead - _start, _up);
    if (toward.sqrMagnitude() < 1e-4f) toward = Vector3::ProjectOnPlane(_path.PointAt(_path.length()) - _start, _up);
    _heading = toward.sqrMagnitude() > 1e-4f ? toward.normalized() : Vector3::forward();

    // Candidates spread evenly over headings and forces, each jittered within its cell.
    const int n = _difficulty.candidates;
    const float fan = std::min(180.0f, kFanDegrees + kFanWidening * static_cast<float>(_stalls));
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(1.5f * static_cast<float>(n)))));
    const int rows = (n + columns - 1) / columns;
    _candidates.clear();
    for (int i = 0; i < n; ++i) {
        const int column = i % columns, row = i / columns;
        Candidate c;
        const float u = (static_cast<float>(column) + engine::Random::value()) / static_cast<float>(columns);
        const float v = (static_cast<float>(row) + engine::Random::value()) / static_cast<float>(rows);
        c.yaw = columns == 1 ? 0.0f : fan * (2.0f * u - 1.0f);
        c.force = kMinForce + (1.0f - kMinForce) * v;
        _candidates.push_back(c);
    }
    _next = 0;
    _trialRunning = false;
    _chosen = -1;
    _readyAt = engine::Time::timeAsDouble() + _difficulty.thinkingDelay;
    _phase = Phase::Planning;
}

Vector3 KwimboPlannerAI::Heading(float yaw) const {
    return Vector3::ProjectOnPlane(engine::Quaternion::AngleAxis(yaw, _up) * _heading, _up).normalized();
}

bool KwimboPlannerAI::Think() {
    const int trialSteps = std::max(1, static_cast<int>(kTrialSeconds / _rules.stepSeconds));
    int granted = PlanningBudget::Take(PlanningBudget::kStepsPerFrame);
    while (_next < _candidates.size()) {
        Candidate& c = _candidates[_next];
        if (!_trialRunning) {
            _trial.Begin(*_scratch, _probe, _rules, _start, Heading(c.yaw) * (c.force * _rules.maxShootForce),
                         trialSteps);
            _trialRunning = true;
        }
        if (granted <= 0) break;
        const int ran = _trial.Advance(granted);
        granted -= ran;
        _stepsPredicted += ran;
        if (!_trial.done()) continue;
        c.outcome = _trial.outcome();
        c.landing = _trial.position();
        c.score = Score(c);
        _trialRunning = false;
        ++_next;
    }
    PlanningBudget::Return(granted);
    return _next >= _candidates.size();
}

float KwimboPlannerAI::Score(const Candidate& c) const {
    const float staying = _startPlace.progress;
    switch (c.outcome) {
    case TrialOutcome::Goal:
        return _path.length() + kGoalBonus;
    case TrialOutcome::Water:
    case TrialOutcome::Fall:
    case TrialOutcome::Timeout:
        return staying - kLostThrowPenalty;
    case TrialOutcome::Rest:
    case TrialOutcome::Running:
        break;
    }
    const ObjectivePath::Place place = _path.Locate(c.landing);
    float score = place.progress;
    score -= kBelowPenalty * std::max(0.0f, place.below - kBelowAllowance);
    score -= kOffPathPenalty * std::max(0.0f, place.offPath - kOffPathAllowance);
    if (c.outcome == TrialOutcome::Running) score -= kUnfinishedPenalty;
    return score;
}

void KwimboPlannerAI::Choose() {
    _chosen = -1;
    for (size_t i = 0; i < _candidates.size(); ++i)
        if (_chosen < 0 || _candidates[i].score > _candidates[static_cast<size_t>(_chosen)].score)
            _chosen = static_cast<int>(i);
    _phase = Phase::Ready;
}

KwimboAIOutputData KwimboPlannerAI::Throw() {
    const Candidate& c = _candidates[static_cast<size_t>(_chosen)];
    // The hand is never quite as sure as the plan: both draws on every throw, in this order.
    const float yawError = engine::Random::Range(-_difficulty.aimError, _difficulty.aimError);
    const float forceError = engine::Random::Range(-_difficulty.forceError, _difficulty.forceError);
    _phase = Phase::Idle;
    _restarts = 0;
    // A throw of no force would only keep the creature aiming; it always launches.
    const float force = engine::Mathf::Clamp(c.force + forceError, 0.05f, 1.0f);
    return KwimboAIOutputData(force, Heading(c.yaw + yawError));
}

KwimboAIOutputData KwimboPlannerAI::Fallback(const KwimboAIInputData& input) {
    // Without a level to predict on: straight at the next objective, as hard as it is far.
    const Vector3 p = input.currentKwimboAI.kwimboPosition;
    Vector3 target = p + Vector3::forward();
    if (input.stageData)
        for (const auto& ref : *input.stageData)
            if (const engine::GameObject* o = ref.Get()) {
                target = o->transform().position();
                if ((target - p).sqrMagnitude() > kLookAhead * kLookAhead) break;
            }
    const Vector3 up = input.currentKwimboAI.kwimboRotation * Vector3::up();
    if (engine::Time::timeAsDouble() < _readyAt) return KwimboAIOutputData::None();
    _readyAt = engine::Time::timeAsDouble() + _difficulty.thinkingDelay;
    const Vector3 t = target - p;
    return KwimboAIOutputData(engine::Mathf::Clamp(t.magnitude() / 75.0f, 0.1f, 1.0f),
                              Vector3::ProjectOnPlane(t, up));
}

KwimboAIOutputData KwimboPlannerAI::ProcessAI(const KwimboAIInputData& input) {
    if (!Prepare(input)) {
        if (_readyAt == 0) _readyAt = engine::Time::timeAsDouble() + _difficulty.thinkingDelay;
        return Fallback(input);
    }
    if (_phase != Phase::Idle &&
        (input.currentKwimboAI.kwimboPosition - _start).sqrMagnitude() > kMovedTooFar * kMovedTooFar &&
        _restarts < kMaxRestarts) {
        ++_restarts;
        _phase = Phase::Idle;
    }
    if (_phase == Phase::Idle) StartPlan(input);
    if (_phase == Phase::Planning && Think()) Choose();
    if (_phase == Phase::Ready && engine::Time::timeAsDouble() >= _readyAt) return Throw();
    return KwimboAIOutputData::None();
}

} // namespace Pobbin::Game::AI
