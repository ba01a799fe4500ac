// The creatures' name labels drawn by the real renderer over a crowded start, on the phone and
// the notched phone: each label's own pixels (the frame with it against the frame without any)
// fall on no HUD panel and on no other label. The same scene with the labels left where their
// template puts them shows both faults, so the fixture is one that tells.
#include "engine/app/UiOverlay.h"
#include "engine/camera/CameraBrain.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"
#include "engine/ui/RectTransform.h"
#include "game/opponents/KwimboAIController.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/NameLabelLayout.h"
#include "game/ui/PanelGame.h"
#include "tests/game/opponents/RaceScene.h"
#include "tests/support/ProfileWindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace race_test;
using engine::Vector3;

constexpr Vector3 kSpot{500, 0.5f, 0};

/// Pixels of one frame (rows from the top) that differ from another's.
struct Mask {
    int w = 0, h = 0;
    std::vector<bool> on;
    int count = 0;
    bool At(int x, int yFromBottom) const { return on[static_cast<size_t>(h - 1 - yFromBottom) * w + x]; }
};

Mask Differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    Mask m{w, h, std::vector<bool>(static_cast<size_t>(w) * h), 0};
    for (size_t i = 0; i < m.on.size(); ++i) {
        const uint8_t *p = &a[i * 4], *q = &b[i * 4];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 45) {
            m.on[i] = true;
            ++m.count;
        }
    }
    return m;
}

int InRect(const Mask& m, engine::Rect r) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.yMin())); y < std::min(m.h, static_cast<int>(r.yMax()) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(r.xMin())); x < std::min(m.w, static_cast<int>(r.xMax()) + 1); ++x)
            n += m.At(x, y) ? 1 : 0;
    return n;
}

int Shared(const Mask& a, const Mask& b) {
    int n = 0;
    for (size_t i = 0; i < a.on.size(); ++i)
        n += a.on[i] && b.on[i] ? 1 : 0;
    return n;
}

class LabelScreenshot : public testsupport::ProfileWindowTest {
protected:
    /// Each label's own pixels: the frame with only that label drawn against the frame with none.
    std::vector<Mask> LabelPixels(engine::RenderSystem& rs, const std::vector<engine::TextLabel*>& labels,
                                  const std::string& name) {
        std::vector<uint8_t> none, one;
        int w = 0, h = 0;
        for (engine::TextLabel* l : labels)
            l->SetEnabled(false);
        rs.RenderFrame(false);
        EXPECT_TRUE(rs.ReadFrame(none, w, h));
        std::vector<Mask> masks;
        for (engine::TextLabel* l : labels) {
            l->SetEnabled(true);
            rs.RenderFrame(false);
            EXPECT_TRUE(rs.ReadFrame(one, w, h));
            masks.push_back(Differ(one, none, w, h));
            l->SetEnabled(false);
        }
        for (engine::TextLabel* l : labels)
            l->SetEnabled(true);
        rs.RenderFrame(false);
        EXPECT_TRUE(rs.CaptureFrame((std::filesystem::current_path() / (name + "_" + GetParam() + ".png")).string()));
        return masks;
    }

};

TEST_P(LabelScreenshot, CrowdedLabelsCoverNeitherTheHudNorEachOther) {
    engine::Harness h;
    GameDirector& director = Boot(h);
    director.StartGameAtLevel(1);
    ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == Structs::GameState::Game; }, 10.0f));
    h.StepSeconds(1.5f); // "Roll!" has gone
    engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    ASSERT_NE(camera, nullptr);
    if (auto* brain = camera->gameObject().GetComponent<engine::CameraBrain>()) brain->SetEnabled(false);
    auto* layout = h.world().FindObjectOfType<UI::NameLabelLayout>();
    ASSERT_NE(layout, nullptr);

    // The creatures pressed together in a slanting row, held still.
    Floor(h.world(), {kSpot.x, 0, kSpot.z});
    std::vector<Kwimbo::KwimboController*> creatures{director.player.Get()};
    for (Kwimbo::KwimboAIController* ai : director.aiManager->AiControllers()) {
        ai->SetEnabled(false);
        creatures.push_back(ai);
    }
    std::vector<engine::TextLabel*> labels;
    std::vector<Vector3> homes;
    for (size_t i = 0; i < creatures.size(); ++i) {
        creatures[i]->Setup(Spawn(h.world(), kSpot + Vector3(0.5f, 0, 0.6f) * static_cast<float>(i)).transform());
        creatures[i]->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        labels.push_back(creatures[i]->nameTextMesh.Get());
        ASSERT_NE(labels.back(), nullptr);
        homes.push_back(labels.back()->transform().localPosition());
    }
    ASSERT_GE(labels.size(), 4u);

    // The camera behind the row; the farthest creature up on a ledge, so high that its label
    // stands under the HUD's top bar.
    auto& rs = h.world().GetOrAddSystem<engine::RenderSystem>();
    ASSERT_TRUE(rs.AttachWindow(*window));
    rs.SetPresent(false);
    engine::UiOverlay overlay(h.world());
    rs.AddOverlaySource(overlay);
    camera->transform().SetPosition(kSpot + Vector3(0, 3, -7));
    camera->transform().LookAt(kSpot + Vector3(0, 0.5f, 2));
    h.StepFrames(1);
    const engine::Rect bar = UI::MenuDirector::instance->panelGame->topContainer->screenRect();
    engine::Transform& high = creatures.back()->transform();
    bool under = false;
    for (float y = 0; y < 40 && !under; y += 0.1f) {
        high.SetPosition(kSpot + Vector3(1.5f, y, 6));
        const Vector3 s = camera->WorldToScreenPoint(high.TransformPoint(homes.back()));
        under = s.y > bar.yMin() + bar.height * 0.3f && s.y < bar.yMax() - bar.height * 0.3f;
    }
    ASSERT_TRUE(under);
    h.StepSeconds(0.5f); // laid out and faded

    int drawn = 0;
    {
        const std::vector<Mask> masks = LabelPixels(rs, labels, "labels_crowded");
        for (size_t i = 0; i < masks.size(); ++i) {
            SCOPED_TRACE(creatures[i]->kwimboData->kwimboName);
            drawn += masks[i].count > 40 ? 1 : 0;
            EXPECT_EQ(InRect(masks[i], bar), 0) << "no label pixel on the top bar";
            for (size_t j = 0; j < i; ++j)
                EXPECT_LT(Shared(masks[i], masks[j]), 8) << "over " << creatures[j]->kwimboData->kwimboName;
        }
    }
    EXPECT_GE(drawn, 2) << "the nearer labels are still drawn";

    // The same frame with every label where its template puts it, fully drawn: the faults.
    layout->SetEnabled(false);
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i]->transform().SetLocalPosition(homes[i]);
        labels[i]->color.a = labels[i]->outlineColor.a = 1;
    }
    const std::vector<Mask> raw = LabelPixels(rs, labels, "labels_unmanaged");
    int onBar = 0, overlapping = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        onBar += InRect(raw[i], bar);
        for (size_t j = 0; j < i; ++j)
            overlapping += Shared(raw[i], raw[j]);
    }
    EXPECT_GT(onBar, 40) << "unmanaged, a label lies on the bar";
    EXPECT_GT(overlapping, 40) << "unmanaged, labels lie on each other";
    rs.RemoveOverlaySource(overlay);
    rs.DetachWindow();
}

INSTANTIATE_TEST_SUITE_P(Profiles, LabelScreenshot, ::testing::Values("phone", "notched-phone"),
                         [](const auto& info) { return std::string(info.param) == "phone" ? "Phone" : "NotchedPhone"; });

} // namespace
