// The camera's and the drivers' per-frame and per-step work allocates nothing after warm-up.
#include "tests/game/presentation/CameraScene.h"

#include "engine/render/Renderer.h"
#include "game/presentation/ColorsManager.h"
#include "game/presentation/FollowAtHeight.h"
#include "game/presentation/KeyboardInput.h"
#include "game/presentation/OutlineManager.h"
#include "tests/support/AllocationCounter.h"

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace kwimbo_test {
namespace {

TEST(FramePathAlloc, FollowOrbitScrollAndDriversAllocateNothing) {
    CameraScene s;
    s.StartLevel();
    engine::GameObject& prop = s.h.world().CreateObject("Prop");
    prop.AddComponent<engine::MeshRenderer>();
    auto& outline = prop.AddComponent<OutlineManager>();
    auto& colors = s.h.world().CreateObject("Colors").AddComponent<ColorsManager>();
    auto& follow = s.h.world().CreateObject("Shadow").AddComponent<FollowAtHeight>();
    follow.target = &s.player->gameObject();
    KeyboardInput& keys = KeyboardInput::Of(s.h.world());
    // Runs the first frame of the new components before anything is counted.
    s.h.Step();

    // Calls the handlers and updates directly instead of stepping the harness, so the count covers
    // their work and not the rest of a frame.
    auto frame = [&](int i) {
        const float z = 0.1f * static_cast<float>(i);
        // Odd frames put the creature at 0.5 and even ones at -2.5, so it crosses the water height
        // of -1.5 on each call while z advances by 0.1.
        s.player->transform().SetPosition({0, i % 2 ? 0.5f : CameraScene::kWaterHeight - 1, z});
        EventsManager::CastPlayerMoving(0);
        EventsManager::CastOnDrag(Drag(3, 2));
        keys.KeyDown(KeyCode::A); // space writes a log line: a key press, not frame work
        colors.Update();
        outline.Update();
        follow.Update();
    };

    EventsManager::CastPlayerThrow(0); // Shoting: the follow on every moving step
    for (int i = 0; i < 4; ++i)
        frame(i); // warm-up
    // The counter is cumulative, so each check compares the difference across its own loop.
    auto before = testsupport::AllocationCount();
    for (int i = 0; i < 200; ++i)
        frame(i);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);

    // The state change and its four warm-up frames stay outside the counted loop.
    s.camera->ChangeCamera(State::Aiming); // orbit
    for (int i = 0; i < 4; ++i)
        frame(i);
    before = testsupport::AllocationCount();
    for (int i = 0; i < 200; ++i)
        frame(i);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
}

TEST(FramePathAlloc, RankingScrollAllocatesNothing) {
    CameraScene s;
    s.camera->ChangeCamera(State::Aiming);
    s.camera->ChangeCamera(State::Ranking);
    // Waits up to 7 seconds for scrolling to open, so the counted drags act on the path.
    ASSERT_TRUE(s.h.StepUntil([&] { return s.camera->canScroll(); }, 7.0f));
    EventsManager::CastOnDrag(Drag(0, 5));
    const auto before = testsupport::AllocationCount();
    // Even drags move by -40 and odd ones by 40, pushing the scroll both ways; its position must
    // still end between 0 and 2.
    for (int i = 0; i < 200; ++i)
        EventsManager::CastOnDrag(Drag(0, i % 2 ? 40.0f : -40.0f));
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_GE(s.camera->rankingPathPosition(), 0.0f);
    EXPECT_LE(s.camera->rankingPathPosition(), 2.0f);
}

} // namespace
} // namespace kwimbo_test
