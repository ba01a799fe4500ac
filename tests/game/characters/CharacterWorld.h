#pragma once
// A headless level world for character tests: the real frame beat (GameManager), the
// configuration from content/, a director that holds the game state and the scene root, and
// creatures from their templates.
#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "game/characters/Block.h"
#include "game/characters/KwimboController.h"
#include "game/characters/PrimitiveBody.h"
#include "game/characters/Wall.h"
#include "game/core/EventsManager.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelStage.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace kwimbo_test {

using Pobbin::Game::GameDirector;
using Pobbin::Game::GameInfoManager;
using Pobbin::Game::GameplayParams;
using Pobbin::Game::LevelStage;
using Pobbin::Game::Kwimbo::KwimboController;
using Pobbin::Game::Kwimbo::KwimboControllerInput;

/// Counts the hub's gameplay events per character id.
struct EventLog {
    std::map<int, int> throws, moving, stops, goals;
    EventLog() {
        using ::EventsManager;
        EventsManager::OnPlayerThrow.Subscribe(this, &EventLog::Throw);
        EventsManager::OnPlayerMoving.Subscribe(this, &EventLog::Moving);
        EventsManager::OnPlayerStop.Subscribe(this, &EventLog::Stop);
        EventsManager::OnPlayerReachGoal.Subscribe(this, &EventLog::Goal);
    }
    ~EventLog() {
        using ::EventsManager;
        EventsManager::OnPlayerThrow.Unsubscribe(this, &EventLog::Throw);
        EventsManager::OnPlayerMoving.Unsubscribe(this, &EventLog::Moving);
        EventsManager::OnPlayerStop.Unsubscribe(this, &EventLog::Stop);
        EventsManager::OnPlayerReachGoal.Unsubscribe(this, &EventLog::Goal);
    }
    EventLog(const EventLog&) = delete;
    void Throw(int id) { ++throws[id]; }
    void Moving(int id) { ++moving[id]; }
    void Stop(int id) { ++stops[id]; }
    void Goal(int id) { ++goals[id]; }
};

/// Unit horizontal direction of a heading in degrees (0 = +Z, 90 = +X).
inline engine::Vector3 Heading(float yawDegrees) {
    const float r = yawDegrees * 3.14159265f / 180.0f;
    return {std::sin(r), 0.0f, std::cos(r)};
}

class CharacterWorld {
public:
    engine::Harness h;
    GameDirector* director = nullptr;
    engine::GameObject* scene = nullptr;

    CharacterWorld() {
        Pobbin::Game::RegisterGameComponentTypes();
        engine::World& w = h.world();
        engine::GameObject& root = w.CreateObject("Root");
        root.SetActive(false);
        w.CreateObject("GameManager", &root.transform()).AddComponent<Pobbin::Game::GameManager>();
        w.CreateObject("GameInfoManager", &root.transform()).AddComponent<GameInfoManager>();
        scene = &w.CreateObject("GameScene", &root.transform());
        director = &w.CreateObject("GameDirector", &root.transform()).AddComponent<GameDirector>();
        director->gameScene = scene;
        root.SetActive(true);
        // The director only holds the state and the scene root here: no rounds, no timer.
        director->SetEnabled(false);
        director->SetGameState(::Structs::GameState::Game);
    }

    const GameplayParams& params() const { return GameInfoManager::instance->gameplayParams; }

    /// A creature from its template under the scene root, with character id `id`.
    KwimboController& Spawn(int id = 1, const char* prefab = "Prefabs/KwimboAI") {
        auto made = engine::Template::Instantiate(prefab, &scene->transform());
        if (!made) throw std::runtime_error(made.error);
        auto* c = made.object->GetComponent<KwimboController>();
        if (!c) throw std::runtime_error("no controller in " + std::string(prefab));
        c->kwimboData = std::make_shared<Pobbin::Game::KwimboData>(id, "K" + std::to_string(id), "", "");
        return *c;
    }

    /// Places `c` at `position` facing +Z, as a spawn point would.
    void Place(KwimboController& c, engine::Vector3 position) {
        engine::GameObject& spawn = h.world().CreateObject("Spawn", &scene->transform());
        spawn.transform().SetPosition(position);
        c.Setup(spawn.transform());
    }

    LevelStage& LoadLevel(const std::string& name) {
        auto made = engine::Template::Instantiate("Levels/" + name, &scene->transform());
        if (!made) throw std::runtime_error(made.error);
        auto* stage = made.object->GetComponent<LevelStage>();
        if (!stage) throw std::runtime_error("no LevelStage in " + name);
        return *stage;
    }

    /// Launches `c` along heading `yaw` (degrees) with force fraction `force`.
    static void Throw(KwimboController& c, float yaw, float force) {
        c.input = KwimboControllerInput(force, Heading(yaw));
        c.ThrowKwimbo();
    }

    /// Steps until `c` may shoot again (at rest on the ground), at most `seconds`.
    bool WaitForRest(KwimboController& c, float seconds = 20.0f) {
        return h.StepUntil([&] { return c.CanShot(); }, seconds);
    }
};

} // namespace kwimbo_test

namespace kwimbo_test {

/// A static (or kinematic) box of the level, built like a template builds it.
inline engine::GameObject& MakeBox(CharacterWorld& w, const std::string& name, engine::Vector3 position,
                                   engine::Vector3 size, const std::string& tag = "Untagged",
                                   const std::string& motion = "Static", bool trigger = false) {
    engine::World& world = w.h.world();
    engine::GameObject& holder = world.CreateObject(name + "Holder", &w.scene->transform());
    holder.SetActive(false);
    engine::GameObject& go = world.CreateObject(name, &holder.transform());
    go.tag = tag;
    go.transform().SetPosition(position);
    auto& p = go.AddComponent<Pobbin::Game::PrimitiveBody>();
    p.shape = "Box";
    p.size = size;
    p.motion = motion;
    p.isTrigger = trigger;
    holder.SetActive(true);
    return go;
}

} // namespace kwimbo_test
