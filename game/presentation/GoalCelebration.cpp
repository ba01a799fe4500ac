#include "game/presentation/GoalCelebration.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "game/characters/KwimboController.h"
#include "game/core/GameDirector.h"
#include "game/core/LevelStage.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelGame.h"

#include <limits>

namespace Pobbin::Game {

namespace {

using engine::Vector3;

/// The two fountains leave from just above the goal volume's centre, either side of it, so
/// they rise around the creature dropping into the goal and stay in the narrow view of a phone
/// held upright, which looks down on the goal from behind. Metres.
constexpr float kLift = 0.8f;
constexpr float kHalfSpan = 1.0f;

void Configure(engine::ParticleSystem& effect) {
    effect.loop = false;
    effect.duration = 0.2f;
    effect.rateOverTime = 0;
    effect.maxParticles = 2 * GoalCelebration::kPlayer.confettiPerPost + 4 * GoalCelebration::kOpponent.confettiPerPost;
    effect.startLifetime = 2.6f;
    effect.startSpeed = 5.0f;
    effect.spreadAngle = 32.0f;
    effect.gravityModifier = 0.35f;
    // It rises about 1.8 m, then drifts down at about 3 m/s around the creature: a higher
    // fountain leaves the top of an upright phone's view.
    effect.drag = 1.2f;
    effect.startSize = 0.3f;
    effect.endSize = 0.22f;
    effect.randomHue = true;
}

/// Collects the goal-tagged objects under `t`.
void CollectGoals(engine::Transform& t, std::vector<engine::Transform*>& out) {
    if (t.gameObject().CompareTag("Goal")) out.push_back(&t);
    for (int i = 0; i < t.childCount(); ++i) CollectGoals(t.GetChild(i), out);
}

} // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void GoalCelebration::Awake() {
    for (size_t side = 0; side < _confetti.size(); ++side) {
        engine::GameObject& emitter = world().CreateObject(side == 0 ? "GoalConfettiL" : "GoalConfettiR", &transform());
        auto& effect = emitter.AddComponent<engine::ParticleSystem>();
        Configure(effect);
        effect.Reserve();
        _confetti[side] = &effect;
    }
}

engine::ParticleSystem* GoalCelebration::confetti(int side) const {
    return side >= 0 && side < static_cast<int>(_confetti.size()) ? _confetti[static_cast<size_t>(side)].Get() : nullptr;
}

// --- celebrating -------------------------------------------------------------------------------

void GoalCelebration::Celebrate(int kwimboId) {
    ++_celebrations;
    const Size size = kwimboId == 0 ? kPlayer : kOpponent;
    Kwimbo::KwimboController* creature = FindCreature(kwimboId);
    if (creature) {
        if (engine::Animator* anim = creature->animator.Get()) {
            anim->SetTrigger(kCheerTrigger);
            anim->SetBool(kHappyBool, true);
        }
        if (engine::Transform* goal = NearestGoal(creature->transform().position()))
            BurstConfetti(*goal, size.confettiPerPost);
    }
    if (UI::MenuDirector* menu = UI::MenuDirector::instance)
        if (UI::PanelGame* hud = menu->panelGame.Get()) hud->PopRankingRow(kwimboId, size.rowFrom);
}

void GoalCelebration::Clear() {
    for (const auto& effect : _confetti)
        if (engine::ParticleSystem* p = effect.Get()) {
            p->Stop();
            p->Clear();
        }
    _creatures.clear();
    world().FindObjectsOfType(_creatures, true);
    for (Kwimbo::KwimboController* c : _creatures)
        if (engine::Animator* anim = c->animator.Get()) {
            anim->ResetTrigger(kCheerTrigger);
            anim->SetBool(kHappyBool, false);
        }
    _creatures.clear();
}

void GoalCelebration::Prepare(LevelStage& stage) {
    // Every creature, active or not, bounds the active ones an arrival looks through.
    _creatures.clear();
    world().FindObjectsOfType(_creatures, true);
    for (Kwimbo::KwimboController* c : _creatures)
        if (engine::Animator* anim = c->animator.Get()) {
            anim->DeclareParameter(kCheerTrigger, engine::AnimatorParameterType::Trigger);
            anim->DeclareParameter(kHappyBool, engine::AnimatorParameterType::Bool);
        }
    _creatures.clear();
    _goals.clear();
    CollectGoals(stage.transform(), _goals);
    _goals.clear();
}

Kwimbo::KwimboController* GoalCelebration::FindCreature(int kwimboId) const {
    _creatures.clear();
    world().FindObjectsOfType(_creatures);
    Kwimbo::KwimboController* found = nullptr;
    for (Kwimbo::KwimboController* c : _creatures)
        if (c->kwimboData && c->kwimboData->KwimboId == kwimboId) {
            found = c;
            break;
        }
    _creatures.clear();
    return found;
}

engine::Transform* GoalCelebration::NearestGoal(Vector3 to) const {
    const GameDirector* director = GameDirector::instance;
    LevelStage* stage = director ? director->CurrentLevelStage() : nullptr;
    if (!stage) return nullptr;
    std::vector<engine::Transform*>& goals = _goals;
    goals.clear();
    CollectGoals(stage->transform(), goals);
    // A goal is a trigger volume; the one carrying the posts and the arch is what the player
    // sees, so it wins over the bare catch volumes behind it.
    engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    bool bestVisible = false;
    for (engine::Transform* g : goals) {
        const bool visible = g->childCount() > 0;
        const float d = Vector3::Distance(g->position(), to);
        if ((visible && !bestVisible) || (visible == bestVisible && d < bestDistance)) {
            best = g;
            bestDistance = d;
            bestVisible = visible;
        }
    }
    return best;
}

void GoalCelebration::BurstConfetti(engine::Transform& goal, int perPost) {
    const Vector3 centre = goal.position() + goal.up() * kLift;
    for (size_t side = 0; side < _confetti.size(); ++side) {
        engine::ParticleSystem* effect = _confetti[side].Get();
        if (!effect) continue;
        const float outward = side == 0 ? -1.0f : 1.0f;
        // Each fountain leans outward a little, so the two showers fall on either side.
        const Vector3 up = (goal.up() + goal.right() * (0.15f * outward)).normalized();
        effect->transform().SetPositionAndRotation(centre + goal.right() * (outward * kHalfSpan),
                                                   engine::Quaternion::FromToRotation(Vector3::up(), up));
        effect->burstCount = perPost;
        // A running burst is restarted, so close arrivals each get their own shower.
        effect->Stop();
        effect->Play();
    }
}

} // namespace Pobbin::Game
