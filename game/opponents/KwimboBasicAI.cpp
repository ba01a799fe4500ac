/*
 * Aims at the current objective with a random yaw error and gives a force only when that error
 * happens to be tiny, so throws come at irregular moments. Each call first updates the target
 * index, which persists between calls, then draws the errors and builds the command.
 */
#include "game/opponents/KwimboBasicAI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Pobbin::Game::AI {

namespace {

const engine::GameObject* Objective(const KwimboAIInputData& input, int index) {
    if (!input.stageData || index < 0 || index >= static_cast<int>(input.stageData->size())) return nullptr;
    return (*input.stageData)[index].Get();
}

} // namespace

KwimboAIOutputData KwimboBasicAI::ProcessAI(const KwimboAIInputData& input) {
    const engine::Vector3 p = input.currentKwimboAI.kwimboPosition;
    const int count = input.stageData ? static_cast<int>(input.stageData->size()) : 0;

    if (const engine::GameObject* current = Objective(input, _nextTargetIndex)) {
        const float reach = minObjectiveDistance * minObjectiveDistance;
        // Squared distances are compared, which avoids a root. The index moves at most one step
        // per call and stops at the last objective.
        if ((current->transform().position() - p).sqrMagnitude() < reach && _nextTargetIndex < count - 1)
            ++_nextTargetIndex;
    }

    // Both draws happen on every call, in this order, so the random stream does not depend on
    // whether a target exists.
    const float yawError = engine::Random::Range(-20.0f, 20.0f);
    const float forceError = engine::Random::Range(-0.2f, 0.2f);

    const engine::GameObject* target = Objective(input, _nextTargetIndex);
    if (!target) return KwimboAIOutputData::None();

    const engine::Vector3 t = target->transform().position() - p;
    const engine::Vector3 u = t.normalized();
    const engine::Vector3 w = engine::Quaternion::AngleAxis(yawError, engine::Vector3::up()) * u;

    float force = 0;
    // For a level target only yaw errors under 0.5 of the possible 20 degrees pass, about one call
    // in 40. At distance 30 the force is 0.4 plus or minus 0.2; at 10 a draw of -0.2 clamps to 0
    // and aiming continues.
    if (engine::Vector3::Angle(u, w) < 0.5f)
        force = engine::Mathf::Clamp(forceError + t.magnitude() / 75.0f, 0.0f, 1.0f);

    const engine::Vector3 up = input.currentKwimboAI.kwimboRotation * engine::Vector3::up();
    const engine::Vector3 direction = engine::Vector3::ProjectOnPlane(w, up).normalized();
    return KwimboAIOutputData(force, direction);
}

} // namespace Pobbin::Game::AI
