// Each player's look in the game as the binary builds it: one skin colour per player on its
// creature, on its icon in the HUD's live ranking, on its icon in the final ranking panel and on
// its podium, and no two players alike; on the podiums the creatures keep their faces.
#include "GameSession.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/KwimboFace.h"
#include "game/characters/KwimboSkin.h"
#include "game/characters/PlayerController.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/ui/RankItem.h"

#include <map>

namespace {

using namespace endgametest;

void ExpectSameColour(engine::Color got, engine::Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << where;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << where;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << where;
}

engine::Color MaterialColour(const engine::Renderer* r) {
    return r && r->sharedMaterial ? r->sharedMaterial->color() : engine::Color(0, 0, 0, 0);
}

/// Every active row of `rows` shows a face icon in the colour `colours` gives its player, and
/// the rows are in the order of `standings`. Returns how many rows were active.
int ExpectRowsInSkinColours(const std::vector<engine::Ref<UI::RankItem>>& rows,
                            const std::vector<GameScore>& standings, const std::map<int, engine::Color>& colours) {
    int active = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const UI::RankItem& row = *rows[i].Get();
        if (!row.gameObject().activeInHierarchy()) continue;
        ++active;
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_LT(i, standings.size());
        if (i >= standings.size()) continue;
        const KwimboData& player = standings[i].playerData;
        EXPECT_EQ(row.playerName->text(), player.kwimboName);
        EXPECT_TRUE(colours.count(player.KwimboId));
        if (!colours.count(player.KwimboId)) continue;
        ExpectSameColour(row.playerIcon->color(), colours.at(player.KwimboId), "icon");
        EXPECT_TRUE(row.iconFace->gameObject().activeInHierarchy()) << "a face over the disc";
    }
    return active;
}

TEST(PlayerLooks, EveryPlayerHasOneColourOnItsCreatureItsRankingRowsAndItsPodium) {
    engine::Harness h;
    GameSession game(h);
    game.Director().StartGame();
    ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::CountDown; }, 5.0f));

    // The colour each player's creature wears on the level is its skin's.
    std::map<int, engine::Color> colours;
    const auto* player = game.Director().player.Get();
    ASSERT_TRUE(player && player->kwimboData);
    std::vector<const Kwimbo::KwimboController*> creatures{player};
    for (const auto* ai : game.Director().aiManager->AiControllers()) creatures.push_back(ai);
    for (const Kwimbo::KwimboController* c : creatures) {
        SCOPED_TRACE(c->kwimboData->kwimboName);
        const auto skin = KwimboSkin::Color(c->kwimboData->kwimboMaterial);
        ASSERT_TRUE(skin.has_value());
        ExpectSameColour(MaterialColour(c->render.Get()), *skin, "creature");
        for (const auto& [id, other] : colours)
            EXPECT_GT(std::abs(other.r - skin->r) + std::abs(other.g - skin->g) + std::abs(other.b - skin->b), 0.2f)
                << "players " << id << " and " << c->kwimboData->KwimboId << " look alike";
        EXPECT_LT(skin->r + skin->g + skin->b, 2.7f) << "a colour, not white";
        colours[c->kwimboData->KwimboId] = *skin;
    }
    ASSERT_GE(colours.size(), 2u);

    // The live ranking: every player's row, shown as the player reaches the goal.
    EventsManager::CastPlayerReachGoal(player->kwimboData->KwimboId);
    EXPECT_EQ(ExpectRowsInSkinColours(game.Hud().rankItems, game.Hud().ranking(), colours),
              static_cast<int>(colours.size()));

    // The end of the game: the ranking panel's rows and the podiums behind them, rank by rank.
    std::vector<int> order;
    for (const auto& [id, colour] : colours)
        if (id != player->kwimboData->KwimboId) order.push_back(id);
    for (int id : order) EventsManager::CastPlayerReachGoal(id);
    order.push_back(player->kwimboData->KwimboId);
    while (game.Director().GameState() != State::GameOver) {
        game.FinishRound(order);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(h.StepUntil([&] { return game.Hud().panelRanking->isShowing; }, 15.0f));
    const RankingScene& set = game.Ranking();
    const std::vector<GameScore> standings = set.standings();
    EXPECT_EQ(ExpectRowsInSkinColours(game.Hud().panelRanking->rankItems, standings, colours),
              static_cast<int>(colours.size()));
    for (size_t i = 0; i < set.podiums.size(); ++i) {
        SCOPED_TRACE("podium " + std::to_string(i + 1));
        ExpectSameColour(MaterialColour(set.podiums[i]->renderer.Get()), colours.at(set.podiums[i]->kwimboId()),
                         "podium creature");
        // The same face as on the level; the winner grins.
        ASSERT_NE(set.podiums[i]->face.Get(), nullptr);
        EXPECT_EQ(set.podiums[i]->face->mood(), i == 0 ? Kwimbo::KwimboMood::Happy : Kwimbo::KwimboMood::Calm);
    }
}

} // namespace
