// The opponent manager in the booted game: creation, placement and the per-frame consultation
// of the policies, with a recording policy standing in where the test must see the calls.
#include "RaceScene.h"

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/KwimboSkin.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelGame.h"
#include "game/ui/RankItem.h"
#include "game/core/EventsManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/KwimboBasicAI.h"
#include "game/opponents/KwimboPlannerAI.h"

#include <map>
#include <set>
#include <tuple>

namespace {

using namespace race_test;
using Kwimbo::KwimboAIController;
using State = Structs::GameState;

/// Records every consultation and answers with a fixed command.
class RecordingPolicy : public AI::IKwimboAI {
public:
    explicit RecordingPolicy(float force) : _force(force) {}
    const std::string& AIName() const override { return _name; }
    engine::Color KwimboColor() const override { return {}; }
    // Only the asking opponent's own data is kept, so a test can count the consultations and read
    // what the last one saw. The command depends on the constructor's force alone: 0 keeps an
    // opponent waiting, anything above launches it along +z.
    AI::KwimboAIOutputData ProcessAI(const AI::KwimboAIInputData& input) override {
        calls.push_back(input.currentKwimboAI);
        return AI::KwimboAIOutputData(_force, {0, 0, 1});
    }
    std::vector<AI::KwimboAIData> calls;

private:
    float _force;
    std::string _name = "Recording";
};

// Boots a fresh game for each test and keeps plain pointers into it, which are good only as long
// as the harness member lives. Throws are seen through the game's own event, so a test can tell
// who launched and in what order.
class Opponents : public ::testing::Test {
protected:
    // Boot has to come first, since the director, the parameters and the manager are all reached
    // through the booted game. The subscription follows it, and the list is then emptied because
    // it is static and still holds the previous test's throws.
    void SetUp() override {
        director = &Boot(h);
        params = &GameInfoManager::instance->gameplayParams;
        ai = director->aiManager.Get();
        ASSERT_NE(ai, nullptr);
        EventsManager::OnPlayerThrow.Subscribe(&Opponents::RecordThrow);
        throws.clear();
    }
    // The event is reached statically rather than through the harness, so the handler is taken off
    // here and each SetUp starts with its own subscription.
    void TearDown() override { EventsManager::OnPlayerThrow.Unsubscribe(&Opponents::RecordThrow); }
    static void RecordThrow(int id) { throws.push_back(id); }
    // Static because the handler is a static function with no fixture to write to.
    static inline std::vector<int> throws;

    /// A one-round game on level 1 whose opponents are then moved onto a floor of their own,
    /// far from the level, at spawns 1.. (spawn 0 is the player's); state Game.
    std::vector<KwimboAIController*> PlaceOnFloor() {
        // The opponents come from the configurations in force at this call, so a test that wants
        // others must change params->aiConfigurations beforehand.
        director->StartGameAtLevel(1);
        Floor(h.world(), {500, 0, 0});
        spawns.clear();
        // The bound is inclusive to leave room for the player's spawn: three configurations give k
        // = 0 to 3, four spawns at x = 500, 503, 506 and 509.
        for (int k = 0; k <= static_cast<int>(params->aiConfigurations.size()); ++k)
            spawns.emplace_back(&Spawn(h.world(), {500 + k * 3.0f, 0.5f, 0}));
        // Placement also gives each opponent a new policy, so a test that installs its own must do
        // it after this helper returns. No frame is stepped in here, which leaves time for that
        // before the first consultation.
        ai->LocateAIs(spawns);
        director->SetGameState(State::Game);
        return ai->AiControllers();
    }

    engine::Harness h;
    GameDirector* director = nullptr;
    GameplayParams* params = nullptr;
    AIManager* ai = nullptr;
    std::vector<engine::Ref<engine::GameObject>> spawns;
};

TEST_F(Opponents, GetDifferentNamesAndLooksAndIdsInConfigurationOrder) {
    // "None" entries sit between the others to show that they still take up an id: the opponent at
    // index 2 must get id 3, not 2.
    params->aiConfigurations = {{"Pobbin.Game.AI.KwimboBasicAI"},
                                {"None"},
                                {"Pobbin.Game.AI.KwimboBasicAI"},
                                {"None"},
                                {"Pobbin.Game.AI.KwimboBasicAI"}};
    // Several fixed seeds give different draws of names and looks while keeping each run
    // repeatable.
    for (uint32_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        ai->Setup();
        h.Step(); // the previous game's opponents go at the end of the frame
        std::vector<KwimboAIController*> found;
        h.world().FindObjectsOfType(found, true);
        const auto opponents = ai->AiControllers();
        ASSERT_EQ(opponents.size(), 5u);
        EXPECT_EQ(found.size(), 5u) << "the earlier opponents were destroyed";
        std::set<std::string> names, icons;
        for (size_t i = 0; i < opponents.size(); ++i) {
            const KwimboData& data = *opponents[i]->kwimboData;
            EXPECT_EQ(data.KwimboId, static_cast<int>(i) + 1);
            EXPECT_EQ(opponents[i]->CurrentAI(), params->aiConfigurations[i].aiName);
            EXPECT_NE(std::find(params->aiNames.begin(), params->aiNames.end(), data.kwimboName),
                      params->aiNames.end());
            // Icon and skin come from the same look, never the player's (entry 0).
            const auto look =
                std::find(params->playersIcons.begin(), params->playersIcons.end(), data.kwimboIcon) -
                params->playersIcons.begin();
            // An icon that is not in the list gives the list's size as its index, and index 0 is
            // the player's look. Both bounds are asserts so that the skin lookup below is not
            // reached with a bad index.
            ASSERT_GT(look, 0);
            ASSERT_LT(look, static_cast<long>(params->playersSkins.size()));
            EXPECT_EQ(data.kwimboMaterial, params->playersSkins[look]);
            names.insert(data.kwimboName);
            icons.insert(data.kwimboIcon);
            EXPECT_EQ(opponents[i]->transform().parent(), &director->gameScene->transform());
        }
        // A set drops duplicates, so five entries left from five opponents means that no two share
        // a name, and likewise for the icons.
        EXPECT_EQ(names.size(), 5u);
        EXPECT_EQ(icons.size(), 5u);
    }
}

TEST_F(Opponents, EachWearsItsOwnSkinOnTheLevelAndTheSameColourInTheHudRanking) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        director->StartGame();
        h.Step();
        const auto opponents = ai->AiControllers();
        ASSERT_EQ(opponents.size(), params->aiConfigurations.size());
        const auto own = KwimboSkin::Color(params->playersSkins[0]);
        ASSERT_TRUE(own);
        // Keyed by name because the HUD rows are matched by the name they display; this relies on
        // the opponents' names being distinct.
        std::map<std::string, engine::Color> worn;
        // Colours go in as tuples because a set needs an ordering, which a tuple of floats
        // provides.
        std::set<std::tuple<float, float, float>> colours;
        for (KwimboAIController* c : opponents) {
            const auto skin = KwimboSkin::Color(c->kwimboData->kwimboMaterial);
            ASSERT_TRUE(skin) << c->kwimboData->kwimboMaterial;
            ASSERT_NE(c->render.Get(), nullptr);
            ASSERT_NE(c->render->sharedMaterial, nullptr);
            const engine::Color body = c->render->sharedMaterial->color();
            EXPECT_EQ(body, *skin) << c->kwimboData->kwimboName;
            EXPECT_NE(body, *own) << "no opponent looks like the player";
            colours.insert({body.r, body.g, body.b});
            worn[c->kwimboData->kwimboName] = body;
        }
        EXPECT_EQ(colours.size(), opponents.size()) << "every opponent in a colour of its own";

        // The HUD ranking shows each creature's icon in the colour it wears.
        UI::PanelGame* hud = UI::MenuDirector::instance->panelGame.Get();
        ASSERT_NE(hud, nullptr);
        int rows = 0;
        for (const auto& ref : hud->rankItems) {
            const UI::RankItem* row = ref.Get();
            if (!row || !row->gameObject().activeSelf()) continue;
            const std::string name = row->playerName->text();
            const engine::Color icon = row->playerIcon->color();
            // The player's row is told apart by name. For the others, at() throws on a name that
            // no opponent has, so a stray row fails the test instead of being skipped.
            if (name == director->player->kwimboData->kwimboName)
                EXPECT_EQ(icon, *own);
            else
                EXPECT_EQ(icon, worn.at(name)) << name;
            ++rows;
        }
        // The extra row is the player's. Without this count, a HUD with no active rows would pass
        // the loop unchecked.
        EXPECT_EQ(rows, static_cast<int>(opponents.size()) + 1);
    }
}

TEST_F(Opponents, KeepTheirIdsWhileTheirSpawnPointsChange) {
    auto opponents = PlaceOnFloor();
    ASSERT_EQ(opponents.size(), 3u);
    for (size_t k = 0; k < opponents.size(); ++k)
        EXPECT_EQ(opponents[k]->transform().position(), spawns[k + 1]->transform().position());
    // Swapping the references exchanges the places at x = 503 and x = 509. Opponent 0 must then
    // stand at 509 and still be id 1: the id follows the configuration, the place follows the
    // spawn list.
    std::swap(spawns[1], spawns[3]);
    ai->LocateAIs(spawns);
    EXPECT_EQ(opponents[0]->transform().position(), spawns[1]->transform().position());
    EXPECT_EQ(opponents[0]->KwimboID(), 1);
    EXPECT_EQ(opponents[2]->KwimboID(), 3);
    // Every placement starts a fresh policy of the configuration and says so.
    const AI::IKwimboAI* before = opponents[0]->ai.get();
    ai->LocateAIs(spawns);
    EXPECT_NE(opponents[0]->ai.get(), before);
    EXPECT_NE(dynamic_cast<AI::KwimboPlannerAI*>(opponents[0]->ai.get()), nullptr);
    EXPECT_EQ(opponents[0]->AIName(), "Planner easy");
    EXPECT_TRUE(h.log().Contains("Starting AI: Pobbin.Game.AI.KwimboPlannerAI"));
}

TEST_F(Opponents, AreAskedEveryFrameOnlyWhileTheyMayShoot) {
    params->aiConfigurations = {{"Pobbin.Game.AI.KwimboBasicAI"}, {"None"}, {"Pobbin.Game.AI.KwimboBasicAI"}};
    auto opponents = PlaceOnFloor();
    ASSERT_EQ(opponents.size(), 3u);
    EXPECT_EQ(opponents[1]->ai, nullptr) << "\"None\" names no policy";

    // Waiting: a policy that never shoots is asked once per frame once its opponent is at rest.
    auto* waiting = new RecordingPolicy(0);
    // The opponent takes ownership; the raw pointer is kept only to read the calls, and holds
    // until the policy is replaced.
    opponents[0]->ai.reset(waiting);
    auto* none = new RecordingPolicy(1);
    opponents[1]->ai.reset(none); // present, but "None" is never asked
    auto* shooter = new RecordingPolicy(0.5f);
    opponents[2]->ai.reset(shooter);
    // Leaving Game lets the opponents drop onto the floor without being asked, so the counts below
    // start from zero with both already grounded.
    director->SetGameState(State::CountDown);
    ASSERT_TRUE(h.StepUntil([&] { return opponents[0]->isGrounded() && opponents[2]->isGrounded(); }, 2.0f));
    h.StepFrames(5);
    EXPECT_TRUE(waiting->calls.empty()) << "no consultation outside the game state Game";

    director->SetGameState(State::Game);
    h.StepFrames(10);
    EXPECT_EQ(waiting->calls.size(), 10u);
    EXPECT_TRUE(opponents[0]->isAiming()) << "force 0 keeps it aiming";
    EXPECT_FALSE(opponents[0]->isMoving());
    EXPECT_TRUE(none->calls.empty());
    // The first of the ten frames gets 0.5 back and launches; the opponent is moving for the other
    // nine, hence one call.
    EXPECT_FALSE(opponents[1]->isMoving());
    // Any force above zero launches at once (no minimum), and a moving opponent is not asked.
    EXPECT_EQ(shooter->calls.size(), 1u);
    EXPECT_TRUE(opponents[2]->isMoving());
    EXPECT_FALSE(opponents[2]->isAiming());
    // Id 3 is the opponent at index 2. The exact list also shows that neither the waiting one nor
    // the "None" one launched.
    EXPECT_EQ(throws, std::vector<int>{3});
    ASSERT_FALSE(waiting->calls.empty());
    EXPECT_EQ(waiting->calls.back().kwimboId, 1);
    EXPECT_EQ(waiting->calls.back().kwimboPosition, opponents[0]->transform().position());
}

TEST_F(Opponents, ACommandJustAboveZeroLaunchesAndZeroDoesNot) {
    auto opponents = PlaceOnFloor();
    ASSERT_TRUE(h.StepUntil([&] { return opponents[0]->CanShot(); }, 2.0f));
    director->SetGameState(State::Menu); // the manager stays out of it
    // No frame is stepped from here on, so the checks see what SetInput itself does at once, not
    // the result of a later update.
    opponents[0]->SetInput(Kwimbo::KwimboControllerInput(0, {1, 0, 0}));
    EXPECT_TRUE(opponents[0]->isAiming());
    EXPECT_FALSE(opponents[0]->isMoving());
    EXPECT_TRUE(throws.empty());
    opponents[0]->SetInput(Kwimbo::KwimboControllerInput(1e-4f, {1, 0, 0}));
    EXPECT_TRUE(opponents[0]->isMoving());
    EXPECT_FALSE(opponents[0]->isAiming());
    EXPECT_EQ(throws, std::vector<int>{1});
}

} // namespace
