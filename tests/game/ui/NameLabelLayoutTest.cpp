// The creatures' name labels in the booted game: crowded creatures' labels step aside and never
// overlap, a label under a HUD panel fades out (the level's sign too), and the player's own
// label makes way for the aim.
#include "tests/game/opponents/RaceScene.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/opponents/KwimboAIController.h"
#include "game/scenes/HudPointerSurface.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/NameLabelLayout.h"
#include "game/ui/PanelGame.h"
#include "game/ui/UiBuilder.h"

namespace {

using namespace race_test;
using engine::Vector2;
using engine::Vector3;
using Entry = UI::NameLabelLayout::Entry;

constexpr Vector3 kSpot{500, 0.5f, 0};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class NameLabels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Screen::UseProfile("phone"));
        director = &Boot(h);
        director->StartGameAtLevel(1);
        // Past the countdown, whose numbers no label may cover either.
        ASSERT_TRUE(h.StepUntil([&] { return director->GameState() == Structs::GameState::Game; }, 10.0f));
        h.StepSeconds(1.5f);
        layout = h.world().FindObjectOfType<UI::NameLabelLayout>();
        ASSERT_NE(layout, nullptr);
        camera = Kwimbo::PlayerController::AimCamera();
        ASSERT_NE(camera, nullptr);
        if (auto* brain = camera->gameObject().GetComponent<engine::CameraBrain>()) brain->SetEnabled(false);
        Floor(h.world(), {kSpot.x, 0, kSpot.z});
        creatures.push_back(director->player.Get());
        for (Kwimbo::KwimboAIController* ai : director->aiManager->AiControllers()) {
            ai->SetEnabled(false); // they stand where the test puts them
            creatures.push_back(ai);
        }
        ASSERT_GE(creatures.size(), 4u);
        for (Kwimbo::KwimboController* c : creatures)
            ASSERT_NE(c->nameTextMesh.Get(), nullptr) << "the template gives every creature a label";
    }
    void TearDown() override { (void)engine::Screen::UseProfile("desktop"); }

    /// Creature i at `spot + offset * i` on the floor, the camera 7 m behind and 3 m above;
    /// `hold` keeps them exactly there, touching or not.
    void Line(Vector3 offset, bool hold = false) {
        for (size_t i = 0; i < creatures.size(); ++i) {
            engine::GameObject& spawn = Spawn(h.world(), kSpot + offset * static_cast<float>(i));
            creatures[i]->Setup(spawn.transform());
            if (auto* body = creatures[i]->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(hold);
        }
        camera->transform().SetPosition(kSpot + Vector3(0, 3, -7));
        camera->transform().LookAt(kSpot + Vector3(0, 0.5f, 2));
        h.StepSeconds(1.5f); // settle, glide and fade
    }
    const Entry& Of(const Kwimbo::KwimboController* c) const {
        for (const Entry& e : layout->entries())
            if (e.label.Get() == c->nameTextMesh.Get()) return e;
        ADD_FAILURE() << "no entry for " << c->kwimboData->kwimboName;
        return layout->entries().front();
    }
    float Alpha(const Kwimbo::KwimboController* c) const { return c->nameTextMesh->color.a; }

    engine::Harness h;
    GameDirector* director = nullptr;
    UI::NameLabelLayout* layout = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<Kwimbo::KwimboController*> creatures;
};

TEST_F(NameLabels, CrowdedCreaturesLabelsStepAsideAndNeverOverlap) {
    // A slanting row, the creatures all but touching: unmoved, each label would lie on the next.
    Line({0.6f, 0, 0.6f}, true);
    int shown = 0, stepped = 0;
    for (size_t i = 0; i < creatures.size(); ++i) {
        const Entry& a = Of(creatures[i]);
        if (!a.shown) continue;
        ++shown;
        stepped += a.lift > 1 ? 1 : 0;
        EXPECT_FLOAT_EQ(Alpha(creatures[i]), 1.0f);
        // The label is drawn where the layout put it.
        const Vector3 s = camera->WorldToScreenPoint(creatures[i]->nameTextMesh->transform().position());
        EXPECT_NEAR(s.x, a.rect.center().x, 2.0f);
        EXPECT_NEAR(s.y, a.rect.center().y, 2.0f);
        for (size_t j = 0; j < i; ++j)
            if (Of(creatures[j]).shown) { EXPECT_FALSE(Overlap(a.rect, Of(creatures[j]).rect)) << i << " and " << j; }
    }
    EXPECT_GE(shown, 3) << "stepping aside keeps most labels";
    EXPECT_GE(stepped, 1);
    EXPECT_FLOAT_EQ(Of(creatures[0]).lift, 0.0f) << "the nearest keeps its place";
    for (Kwimbo::KwimboController* c : creatures)
        if (!Of(c).shown) { EXPECT_FLOAT_EQ(Alpha(c), 0.0f); }

    // Spread out, every label is back at home and shown.
    Line({2.5f, 0, 0});
    for (Kwimbo::KwimboController* c : creatures) {
        EXPECT_TRUE(Of(c).shown);
        EXPECT_NEAR(Of(c).lift, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ(Alpha(c), 1.0f);
    }
}

TEST_F(NameLabels, ALabelUnderAHudPanelFadesOutAndComesBackWhenClear) {
    Line({2.5f, 0, 0});
    const Kwimbo::KwimboController* player = creatures[0];
    ASSERT_TRUE(Of(player).shown);
    // Tilt the camera down until the player's label stands under the HUD's top bar.
    const engine::Rect bar = UI::MenuDirector::instance->panelGame->topContainer->screenRect();
    bool under = false;
    for (float drop = 0; drop < 30 && !under; drop += 0.25f) {
        camera->transform().LookAt(kSpot + Vector3(0, -drop, 2));
        const Vector3 s = camera->WorldToScreenPoint(player->nameTextMesh->transform().position());
        under = bar.Contains({s.x, s.y});
    }
    ASSERT_TRUE(under);
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Of(player).shown);
    EXPECT_FLOAT_EQ(Alpha(player), 0.0f);

    camera->transform().LookAt(kSpot + Vector3(0, 0.5f, 2));
    h.StepSeconds(0.3f);
    EXPECT_TRUE(Of(player).shown);
    EXPECT_FLOAT_EQ(Alpha(player), 1.0f);

    // A dim over the whole screen shades labels with the rest of the world; it hides none.
    auto* canvas = UI::MenuDirector::instance->gameObject().GetComponent<engine::RectTransform>();
    UI::UiBuilder b{h.world(), {}};
    b.Sprite(b.Stretch(*canvas, "Dim"), nullptr, {0, 0, 0, 0.3f});
    h.StepSeconds(0.3f);
    EXPECT_TRUE(Of(player).shown);
    EXPECT_FLOAT_EQ(Alpha(player), 1.0f);
}

TEST_F(NameLabels, TheLevelsOwnLabelKeepsOffTheHudButStaysPut) {
    const Entry* sign = nullptr;
    for (const Entry& e : layout->entries())
        if (!e.isName) sign = &e;
    ASSERT_NE(sign, nullptr) << "the level shows its name on a sign";
    engine::TextLabel& label = *sign->label.Get();
    const Vector3 at = label.transform().position();
    const engine::Rect bar = UI::MenuDirector::instance->panelGame->topContainer->screenRect();
    camera->transform().SetPosition(at + Vector3(0, 1, -10));
    bool under = false;
    for (float drop = 0; drop < 30 && !under; drop += 0.25f) {
        camera->transform().LookAt(at + Vector3(0, -drop, 0));
        const Vector3 s = camera->WorldToScreenPoint(at);
        under = bar.Contains({s.x, s.y});
    }
    ASSERT_TRUE(under);
    h.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label.color.a, 0.0f);
    camera->transform().LookAt(at);
    h.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label.color.a, 1.0f);
    EXPECT_EQ(label.transform().position(), at) << "a sign does not step aside";
}

TEST_F(NameLabels, ThePlayersLabelMakesWayForTheAimAndReturnsAfterIt) {
    Line({2.5f, 0, 0});
    Kwimbo::PlayerController& player = *director->player.Get();
    ASSERT_TRUE(h.StepUntil([&] { return player.CanShot(); }, 2.0f));
    const Vector3 at = camera->WorldToScreenPoint(player.transform().position());
    const Vector2 press{at.x, at.y};
    HudPointerSurface finger;
    // A pull too weak to launch (a tenth of the full-force pull).
    const Vector2 weak = press + Vector2(0, -30);
    finger.PointerDown(0, press);
    h.Step();
    for (int i = 1; i <= 3; ++i) {
        finger.PointerMove(0, Vector2::Lerp(press, weak, i / 3.0f));
        h.Step();
    }
    ASSERT_TRUE(player.isAiming());
    h.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(Alpha(&player), 0.0f);
    for (size_t i = 1; i < creatures.size(); ++i)
        EXPECT_FLOAT_EQ(Alpha(creatures[i]), 1.0f) << "only the player's own label";
    // A weak pull let go launches nothing; the label comes back.
    finger.PointerUp(0, weak);
    h.StepSeconds(0.2f);
    EXPECT_FALSE(player.isAiming());
    EXPECT_FLOAT_EQ(Alpha(&player), 1.0f);
}

} // namespace
