#pragma once
/// Creates the computer opponents of a game, places them at every level and, once per frame,
/// asks the policy of every opponent that may shoot for a throw command.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/opponents/KwimboAIConfiguration.h"
#include "game/opponents/KwimboAIInputData.h"

#include <string>
#include <vector>

namespace Pobbin::Game {

namespace Kwimbo {
class KwimboAIController;
}

class AIManager : public engine::Component {
public:
    /// Resource path of the opponent template, which carries a KwimboAIController.
    std::string kwimboTemplate = kDefaultKwimboTemplate;
    static constexpr const char* kDefaultKwimboTemplate = "Prefabs/KwimboAI";

    /// The opponents of the current game, in creation order (id 1, 2, ...). Entries whose
    /// object has been destroyed are skipped.
    std::vector<Kwimbo::KwimboAIController*> AiControllers() const;

    /// Destroys the earlier opponents and spawns one per `aiConfigurations` entry with ids
    /// 1, 2, ..., each with a different name and a different look (never the player's).
    void Setup();
    /// A copy of the template under the director's gameScene at this manager's pose.
    void SpawnAIKwimbo(const KwimboAIConfiguration& config, int id, const std::string& name,
                       const std::string& icon, const std::string& skin);
    /// Opponent k (from 0) is placed on spawns[k + 1]; entry 0 is the player's.
    void LocateAIs(const std::vector<engine::Ref<engine::GameObject>>& spawns);

    /// ProcessAI for every opponent in creation order (the hub's OnUpdate, while enabled).
    void DoUpdate();
    /// Asks the opponent's policy for a command and hands it over, only while the opponent is
    /// enabled, may shoot and names a policy other than "None".
    void ProcessAI(Kwimbo::KwimboAIController& opponent);
    /// The opponent as it is now and the current level's objectives (none before a level).
    AI::KwimboAIInputData GetInputData(const Kwimbo::KwimboAIController& opponent) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<Kwimbo::KwimboAIController>> _aiControllers;
};

} // namespace Pobbin::Game
