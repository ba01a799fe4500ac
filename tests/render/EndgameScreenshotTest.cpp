// The end of a game and the pause drawn by the real renderer on the phone and the tablet: the
// podium set with the ranking panel over it, and the pause panel over a running level. Runs
// with a display, under xvfb-run, or with none (SDL's offscreen driver).
#include "engine/app/UiOverlay.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/KwimboSkin.h"
#include "game/characters/PlayerController.h"
#include "game/core/LevelStage.h"
#include "game/presentation/GoalCelebration.h"
#include "game/ui/RankItem.h"
#include "tests/game/endgame/GameSession.h"
#include "tests/support/ProfileWindowTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace endgametest;

struct Frame {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    const uint8_t* At(int x, int yFromTop) const { return &px[(static_cast<size_t>(yFromTop) * w + x) * 4]; }
};

/// How varied a picture is: distinct colours (4 bits a channel) over a sampling grid, and how
/// many samples match `pick`.
struct Census {
    size_t colours = 0;
    int matching = 0;
};
template <class Pick> Census Count(const Frame& f, Pick pick) {
    std::set<int> seen;
    Census c;
    for (int y = 0; y < f.h; y += 4)
        for (int x = 0; x < f.w; x += 4) {
            const uint8_t* p = f.At(x, y);
            seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            if (pick(p)) ++c.matching;
        }
    c.colours = seen.size();
    return c;
}

/// How the pixels inside screen rect `r` (origin bottom-left) split: the share near `colour`
/// (within 40 of 255 a channel) and the share near white.
struct Paint {
    float near = 0, white = 0;
};
Paint PaintIn(const Frame& f, engine::Rect r, engine::Color colour) {
    const int want[3] = {static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
                         static_cast<int>(colour.b * 255)};
    int total = 0, near = 0, white = 0;
    for (int y = std::max(0, static_cast<int>(r.yMin())); y < std::min(f.h, static_cast<int>(r.yMax())); ++y)
        for (int x = std::max(0, static_cast<int>(r.xMin())); x < std::min(f.w, static_cast<int>(r.xMax())); ++x) {
            const uint8_t* p = f.At(x, f.h - 1 - y);
            ++total;
            if (std::abs(p[0] - want[0]) < 40 && std::abs(p[1] - want[1]) < 40 && std::abs(p[2] - want[2]) < 40) ++near;
            if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++white;
        }
    if (total == 0) return {};
    return {static_cast<float>(near) / static_cast<float>(total), static_cast<float>(white) / static_cast<float>(total)};
}

/// Every active row's icon is painted mostly in its player's skin colour, not white. Returns
/// how many rows were checked.
int ExpectIconsInSkinColours(const Frame& f, const std::vector<engine::Ref<UI::RankItem>>& rows,
                             const std::vector<GameScore>& standings) {
    int checked = 0;
    for (size_t i = 0; i < rows.size() && i < standings.size(); ++i) {
        const UI::RankItem* row = rows[i].Get();
        if (!row || !row->gameObject().activeInHierarchy()) continue;
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const auto skin = KwimboSkin::Color(standings[i].playerData.kwimboMaterial);
        EXPECT_TRUE(skin.has_value());
        if (!skin) continue;
        const Paint paint = PaintIn(f, row->playerIcon->rectTransform()->screenRect(), *skin);
        EXPECT_GT(paint.near, 0.35f) << "the icon shows the skin colour";
        EXPECT_LT(paint.white, 0.3f) << "the icon is not a white disc";
        ++checked;
    }
    return checked;
}

/// The goal the player sees: the goal-tagged object that carries the arch.
const engine::Transform* VisibleGoal(const engine::Transform& t) {
    if (t.gameObject().CompareTag("Goal") && t.childCount() > 0) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (const engine::Transform* g = VisibleGoal(t.GetChild(i))) return g;
    return nullptr;
}

class EndgameScreenshot : public testsupport::ProfileWindowTest {
protected:
    /// Draws the current state to `name`.png (kept in the test's folder to look at) and reads it.
    Frame Shoot(engine::Harness& h, const std::string& name) {
        auto& rs = h.world().GetOrAddSystem<engine::RenderSystem>();
        Frame f;
        if (!rs.hasGpu()) {
            engine::RenderResult attached = rs.AttachWindow(*window);
            EXPECT_TRUE(attached) << attached.error;
            rs.SetPresent(false);
            overlay = std::make_unique<engine::UiOverlay>(h.world());
            rs.AddOverlaySource(*overlay);
        }
        h.StepFrames(2);
        const std::string png = (std::filesystem::current_path() / (name + "_" + GetParam() + ".png")).string();
        EXPECT_TRUE(rs.CaptureFrame(png));
        EXPECT_TRUE(rs.ReadFrame(f.px, f.w, f.h));
        return f;
    }
    void Detach(engine::Harness& h) {
        auto& rs = h.world().GetOrAddSystem<engine::RenderSystem>();
        if (overlay) rs.RemoveOverlaySource(*overlay);
        rs.DetachWindow();
        overlay.reset();
    }

    std::unique_ptr<engine::UiOverlay> overlay;
};

TEST_P(EndgameScreenshot, ThePodiumSetWithTheRankingPanel) {
    engine::Harness h;
    {
        GameSession game(h);
        game.PlayToRanking({2, 0, 3, 1});
        ASSERT_FALSE(HasFatalFailure());
        h.StepSeconds(0.6f); // the buttons have popped in
        const Frame f = Shoot(h, "podiums_ranking");
        ASSERT_EQ(f.w, engine::Screen::width());
        ASSERT_EQ(f.h, engine::Screen::height());
        const Census all = Count(f, [](const uint8_t*) { return true; });
        EXPECT_GT(all.colours, 60u) << "a drawn scene, not a cleared screen";
        // The lawn, the podiums' gold and the buttons' green are all in view.
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[1] > 150 && p[1] > p[0] + 25 && p[1] > p[2] + 25; })
                      .matching,
                  2000);
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 110; }).matching, 300);
        // Every podium's creature stands wholly in view, the narrow notched phone too.
        const engine::Camera& camera = *engine::Camera::main();
        for (const auto& podium : game.Ranking().podiums) {
            const engine::Vector3 at = podium->renderer->transform().position();
            for (float side : {-0.5f, 0.5f}) {
                const engine::Vector3 edge = camera.WorldToScreenPoint(at + camera.transform().right() * side);
                EXPECT_GT(edge.x, 0.0f) << "rank " << podium->kwimboRank();
                EXPECT_LT(edge.x, static_cast<float>(f.w)) << "rank " << podium->kwimboRank();
            }
        }
        // The final standings' rows, each icon in its player's colour.
        EXPECT_EQ(ExpectIconsInSkinColours(f, game.Hud().panelRanking->rankItems, game.Ranking().standings()),
                  static_cast<int>(game.Ranking().podiums.size()));
        Detach(h);
    }
}

TEST_P(EndgameScreenshot, TheLiveRankingAtThePlayersArrival) {
    engine::Harness h;
    {
        GameSession game(h);
        game.Director().StartGame();
        ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Game; }, 6.0f));
        // The player's creature set down before the goal, the camera behind it, and thrown
        // straight in under the arch.
        const engine::Transform* goal = VisibleGoal(game.Director().CurrentLevelStage()->transform());
        ASSERT_NE(goal, nullptr);
        auto& player = *game.Director().player;
        player.body->SetPosition(goal->position() - goal->forward() * 10.0f + goal->up() * 1.5f);
        game.Director().cameraManager->Setup();
        h.StepSeconds(1.0f);
        player.input.shotDirection = goal->forward();
        player.input.shotForce = 0.2f;
        player.ThrowKwimbo();
        const auto arrived = [&] {
            for (const GameScore& s : game.Director().GetCurrentScore())
                if (s.playerData.KwimboId == player.kwimboData->KwimboId) return s.reachedGoal;
            return false;
        };
        ASSERT_TRUE(h.StepUntil(arrived, 5.0f));
        h.StepSeconds(1.0f);
        const Frame f = Shoot(h, "goal_arrival");
        // The confetti is where the player looks, and drawn: where its pieces are on the screen
        // the picture changes once they are cleared away.
        std::vector<std::pair<int, int>> pieces;
        const engine::Camera& camera = *engine::Camera::main();
        auto& celebration = *GameDirector::instance->goalCelebration;
        for (int side = 0; side < 2; ++side)
            for (const engine::Particle& p : celebration.confetti(side)->particles()) {
                const engine::Vector3 at = camera.WorldToScreenPoint(p.position);
                const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
                if (at.z > 0 && x >= 0 && y >= 0 && x < f.w && y < f.h) pieces.emplace_back(x, f.h - 1 - y);
            }
        EXPECT_GT(pieces.size(), 40u) << "the confetti flies where the player looks";
        for (int side = 0; side < 2; ++side) celebration.confetti(side)->Clear();
        const Frame bare = Shoot(h, "goal_arrival_bare");
        int drawn = 0;
        for (const auto& [x, y] : pieces) {
            const uint8_t *a = f.At(x, y), *b = bare.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90) ++drawn;
        }
        EXPECT_GT(drawn, 10) << "and is drawn there";
        EXPECT_EQ(ExpectIconsInSkinColours(f, game.Hud().rankItems, game.Hud().ranking()),
                  static_cast<int>(game.Director().GetCurrentScore().size()));
        Detach(h);
    }
}

TEST_P(EndgameScreenshot, ThePausePanelOverARunningLevel) {
    engine::Harness h;
    {
        GameSession game(h);
        game.Director().StartGame();
        ASSERT_TRUE(h.StepUntil([&] { return game.Director().GameState() == State::Game; }, 6.0f));
        game.Click(*game.Hud().topContainer->transform().Find("PauseButton")->gameObject().GetComponent<
                   UITools::FlexibleUIButton>());
        h.StepSeconds(0.5f);
        ASSERT_TRUE(game.Hud().panelPause->isShowing);
        const Frame f = Shoot(h, "pause_panel");
        const Census all = Count(f, [](const uint8_t*) { return true; });
        EXPECT_GT(all.colours, 40u);
        // The three buttons: green, gold and blue faces.
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 140; }).matching, 300);
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 90; }).matching, 300);
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[2] > 200 && p[0] < 120 && p[1] > 110; }).matching, 300);
        Detach(h);
    }
}

TEST_P(EndgameScreenshot, TheResultCardOfALevelPlayedAlone) {
    engine::Harness h;
    {
        GameSession game(h);
        game.Director().StartGameAtLevel(1);
        game.FinishRound({0, 1, 2, 3});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(h.StepUntil([&] { return game.Hud().panelGameOver->isShowing; }, 2.0f));
        h.StepSeconds(2.5f); // stars and buttons have popped in
        const Frame f = Shoot(h, "result_card");
        EXPECT_GT(Count(f, [](const uint8_t*) { return true; }).colours, 40u);
        // The gold stars and the green next-level button.
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 90; }).matching, 150);
        EXPECT_GT(Count(f, [](const uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 140; }).matching, 200);
        Detach(h);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EndgameScreenshot, ::testing::Values("phone", "notched-phone", "tablet"));

} // namespace
