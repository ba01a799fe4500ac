/*
 * Runs the opponents' side of a game: draws each one a name and a look, creates its object, places
 * it at a level's spawn point and passes its policy's answers back to it as input. Setup has to
 * come before LocateAIs, because placing an opponent is also what builds its policy; until then
 * ProcessAI passes it by. These steps share one list of handles that read as null once their
 * object is destroyed, so a lost opponent needs no unregistering.
 */
#include "game/opponents/AIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/characters/KwimboControllerInput.h"
#include "game/characters/KwimboSkin.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/PlanningBudget.h"

namespace Pobbin::Game {

using Kwimbo::KwimboAIController;

std::vector<KwimboAIController*> AIManager::AiControllers() const {
    std::vector<KwimboAIController*> out;
    for (const auto& ref : _aiControllers)
        if (KwimboAIController* c = ref.Get()) out.push_back(c);
    return out;
}

// Old opponents go and the planning pool is reset before the parameters are looked for, so without
// a GameInfoManager the manager ends up empty. The three lists are copies because each draw erases
// its entry, and the loaded parameters must stay whole for the next game.
void AIManager::Setup() {
    for (const auto& ref : _aiControllers)
        if (KwimboAIController* c = ref.Get()) world().Destroy(c->gameObject());
    _aiControllers.clear();
    // A game starts with a fresh planning pool, so its planning does not depend on what ran
    // before it in the same process.
    AI::PlanningBudget::Reset();
    if (!GameInfoManager::instance) return;
    const GameplayParams& params = GameInfoManager::instance->gameplayParams;
    std::vector<std::string> names = params.aiNames;
    std::vector<std::string> icons = params.playersIcons;
    std::vector<std::string> skins = params.playersSkins;
    for (size_t i = 0; i < params.aiConfigurations.size(); ++i) {
        // Content short of names or looks still gives every opponent its id; the validator
        // reports the shortage.
        std::string name, icon, skin;
        if (!names.empty()) {
            const int n = engine::Random::Range(0, static_cast<int>(names.size()));
            name = names[n];
            names.erase(names.begin() + n);
        } else {
            engine::Log::Error("AIManager: not enough opponent names in GameplayParams.aiNames");
        }
        // An icon and its skin share an index, so only the length both lists reach is usable.
        // Index 0 is kept out of the draw as the player's look: with 4 looks k is 1 to 3, three
        // opponents are served, and a fourth finds looks at 1 and keeps empty strings.
        const size_t looks = std::min(icons.size(), skins.size());
        if (looks > 1) {
            const int k = engine::Random::Range(1, static_cast<int>(looks));
            icon = icons[k];
            skin = skins[k];
            icons.erase(icons.begin() + k);
            skins.erase(skins.begin() + k);
        } else {
            engine::Log::Error("AIManager: not enough icons and skins in GameplayParams for the opponents");
        }
        SpawnAIKwimbo(params.aiConfigurations[i], static_cast<int>(i) + 1, name, icon, skin);
    }
}

void AIManager::SpawnAIKwimbo(const KwimboAIConfiguration& config, int id, const std::string& name,
                              const std::string& icon, const std::string& skin) {
    GameDirector* director = GameDirector::instance;
    engine::Transform* parent = director && director->gameScene ? &director->gameScene->transform() : nullptr;
    KwimboAIController* controller = nullptr;
    if (auto made = engine::Template::Instantiate(kwimboTemplate, parent)) {
        controller = made.object->GetComponent<KwimboAIController>();
        if (!controller) {
            engine::Log::Error("AIManager: template \"" + kwimboTemplate + "\" has no KwimboAIController");
            // Removing the copy while controller stays null sends this case down the bare-node
            // path below, with no stray object left in the scene.
            world().Destroy(*made.object);
        }
    }
    if (!controller) {
        // Without a usable template the opponent is a bare node, so ids and scores stay whole.
        auto& go = world().CreateObject("KwimboAI", parent);
        controller = &go.AddComponent<KwimboAIController>();
    }
    controller->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    controller->kwimboData = std::make_shared<KwimboData>(id, name, icon, skin);
    // Has to be stored before LocateAIs, whose Setup call on the controller builds the policy from
    // it.
    controller->aiConfiguration = config;
    // The template's own colour is nobody's: each opponent wears the look it drew, the one
    // its icon shows.
    if (engine::Renderer* body = controller->render.Get())
        if (auto material = KwimboSkin::Material(skin)) body->sharedMaterial = std::move(material);
    _aiControllers.emplace_back(controller);
}

void AIManager::LocateAIs(const std::vector<engine::Ref<engine::GameObject>>& spawns) {
    // Destroyed opponents are already left out here, so k counts the living ones: if the second of
    // three is gone, the third takes spawns[2]. One without a spawn point is logged and passed
    // over, and the rest are still placed.
    const auto controllers = AiControllers();
    for (size_t k = 0; k < controllers.size(); ++k) {
        if (k + 1 >= spawns.size() || !spawns[k + 1]) {
            engine::Log::Error("AIManager: the level has no spawn point for opponent " +
                               std::to_string(k + 1));
            continue;
        }
        controllers[k]->Setup(spawns[k + 1]->transform());
    }
}

void AIManager::OnEnable() {
    EventsManager::OnUpdate.Subscribe(this, &AIManager::DoUpdate);
}

void AIManager::OnDisable() {
    EventsManager::OnUpdate.Unsubscribe(this, &AIManager::DoUpdate);
}

void AIManager::DoUpdate() {
    // By index: a launch raises events whose listeners may, in principle, respawn opponents.
    for (size_t i = 0; i < _aiControllers.size(); ++i)
        if (KwimboAIController* c = _aiControllers[i].Get()) ProcessAI(*c);
}

void AIManager::ProcessAI(KwimboAIController& opponent) {
    // The last test covers a policy name that matched no class and an opponent not yet placed;
    // both have a null ai.
    if (!opponent.isActiveAndEnabled() || !opponent.CanShot() || opponent.CurrentAI() == "None" ||
        !opponent.ai)
        return;
    const AI::KwimboAIOutputData output = opponent.ai->ProcessAI(GetInputData(opponent));
    opponent.SetInput(Kwimbo::KwimboControllerInput(output.shotForce, output.shotDirection));
}

AI::KwimboAIInputData AIManager::GetInputData(const KwimboAIController& opponent) const {
    const GameDirector* director = GameDirector::instance;
    const LevelStage* stage = director ? director->CurrentLevelStage() : nullptr;
    AI::KwimboAIInputData input(AI::KwimboAIData(opponent), stage ? &stage->objectives : nullptr);
    // The planning policy predicts with this body; given null, it makes plain throws at the
    // objectives instead.
    input.body = opponent.body.Get();
    return input;
}

} // namespace Pobbin::Game
