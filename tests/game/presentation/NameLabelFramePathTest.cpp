// The name labels' layout allocates nothing per frame once the round's creatures are known,
// while they crowd, move and the player aims.
#include "engine/core/Transform.h"
#include "engine/render/TextLabel.h"
#include "game/ui/NameLabelLayout.h"
#include "tests/game/opponents/RaceScene.h"
#include "tests/support/AllocationCounter.h"

namespace {

TEST(NameLabelFramePath, TheLayoutOfCrowdingLabelsAllocatesNothing) {
    engine::Harness h;
    Pobbin::Game::GameDirector& director = race_test::Boot(h);
    director.StartGameAtLevel(1);
    ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == Structs::GameState::Game; }, 10.0f));
    auto* layout = h.world().FindObjectOfType<Pobbin::Game::UI::NameLabelLayout>();
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(layout->entries().size(), 4u);
    std::vector<engine::Transform*> creatures;
    for (const auto& e : layout->entries())
        creatures.push_back(e.label->transform().parent());
    auto frame = [&](int n) {
        // Bunch up and spread out again, so labels step aside, fade and come back.
        for (size_t i = 0; i < creatures.size(); ++i)
            creatures[i]->SetPosition({static_cast<float>(i) * (n % 2 ? 0.4f : 3.0f), 0.5f, static_cast<float>(i)});
        layout->LateUpdate();
    };
    for (int n = 0; n < 4; ++n)
        frame(n);
    const unsigned long long before = testsupport::AllocationCount();
    for (int n = 0; n < 100; ++n)
        frame(n);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
}

} // namespace
