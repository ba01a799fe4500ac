// Containers that dodge the screen's notches, and the UI atlas the panels draw from.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/ContainerFixRatio.h"

#include <gtest/gtest.h>

namespace {

using namespace Pobbin::Game;
using UI::ContainerFixRatio;

// Checks how a container's vertical anchors move to clear the screen notches, then how sprites are
// looked up through the atlas manager. Each FitCase row gives the flags, the anchor type, the
// notch heights in pixels and the anchors before and after. The test puts the notches on a
// GameManager, builds an inactive box and sets its flags, and only then activates it. The atlas
// test turns on the shared instance pointer, which the most recently added manager takes over.
struct FitCase {
    const char* name;
    bool changeTop, changeBottom;
    ContainerFixRatio::AnchorType type;
    int notchTop, notchBottom;
    float authoredMin, authoredMax; ///< the container's anchors' y as built
    float expectMin, expectMax;
};

TEST(ContainerFixRatio, ShiftsTheChosenEdgesByTheMeasuredNotchOnceHoweverOftenEnabled) {
    constexpr float H = 2400;
    // The type picks the notch and the flags pick the edges. With Top and both flags, 0.9 becomes
    // (2160 - 80) / 2400, about 0.867, and the 50 px bottom notch plays no part; with Bottom, 0.1
    // becomes (240 + 60) / 2400 = 0.125.
    const FitCase cases[] = {
        {"top edge below the top notch", true, false, ContainerFixRatio::AnchorType::Top, 80, 0, 0.0f, 1.0f, 0.0f,
         (2400 - 80) / H},
        {"a top bar moves down whole", true, true, ContainerFixRatio::AnchorType::Top, 80, 50, 0.9f, 1.0f,
         (0.9f * H - 80) / H, (H - 80) / H},
        {"bottom edge above the bottom notch", false, true, ContainerFixRatio::AnchorType::Bottom, 80, 60, 0.0f,
         0.5f, 60 / H, 0.5f},
        {"a bottom bar moves up whole", true, true, ContainerFixRatio::AnchorType::Bottom, 80, 60, 0.0f, 0.1f,
         60 / H, (0.1f * H + 60) / H},
        {"no flags, nothing moves", false, false, ContainerFixRatio::AnchorType::Top, 80, 60, 0.2f, 0.8f, 0.2f, 0.8f},
        {"no notch, nothing moves", true, true, ContainerFixRatio::AnchorType::Top, 0, 0, 0.2f, 0.8f, 0.2f, 0.8f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        ASSERT_TRUE(engine::Screen::UseProfile("phone"));
        // The height has to be H, because the expected anchors above are pixels divided by it.
        engine::Screen::SetSize(1080, static_cast<int>(H));
        GameManager& manager = h.world().CreateObject("GameManager").AddComponent<GameManager>();
        manager.notchTop = c.notchTop;
        manager.notchBottom = c.notchBottom;

        engine::RectTransform& canvas = engine::CreateCanvas(h.world(), "Canvas");
        engine::RectTransform& box = engine::CreateUiObject(h.world(), "Box", &canvas);
        box.SetAnchors({0.1f, c.authoredMin}, {0.9f, c.authoredMax});
        // Inactive before the component is added, so its first enable comes after the flags and
        // type are set.
        box.gameObject().SetActive(false);
        auto& fix = box.gameObject().AddComponent<ContainerFixRatio>();
        fix.changeTop = c.changeTop;
        fix.changeBottom = c.changeBottom;
        fix.anchorType = c.type;
        // The second enable must land on the same anchors; a shift added to the first one would
        // lower a top edge by 160 px instead of 80.
        for (int enable = 0; enable < 2; ++enable) {
            box.gameObject().SetActive(true);
            EXPECT_NEAR(box.anchorMin().y, c.expectMin, 1e-6f) << "enable " << enable;
            EXPECT_NEAR(box.anchorMax().y, c.expectMax, 1e-6f) << "enable " << enable;
            EXPECT_FLOAT_EQ(box.anchorMin().x, 0.1f);
            EXPECT_FLOAT_EQ(box.anchorMax().x, 0.9f);
            box.gameObject().SetActive(false);
        }
    }
    (void)engine::Screen::UseProfile("desktop");
}

TEST(AtlasManager, HandsOutUiSpritesByNameAndTheLatestManagerServes) {
    engine::Harness h;
    UI::AtlasManager& first = UI::AtlasManager::Ensure(h.world());
    EXPECT_EQ(&UI::AtlasManager::Ensure(h.world()), &first) << "one is enough";
    auto star = first.GetSprite(Structs::AtlasType::UI, "StarMain");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(first.GetSprite(Structs::AtlasType::UI, "NoSuchSprite"), nullptr);
    EXPECT_EQ(first.GetSprite(static_cast<Structs::AtlasType>(1), "StarMain"), nullptr) << "only the UI atlas";

    UI::AtlasManager& later = h.world().CreateObject("Later").AddComponent<UI::AtlasManager>();
    // This atlas is given no StarMain, so the null below shows that the lookup uses the later
    // manager's own atlas.
    later.uiAtlas = std::make_shared<engine::SpriteAtlas>("Other");
    EXPECT_EQ(UI::AtlasManager::instance, &later);
    EXPECT_EQ(later.GetSprite(Structs::AtlasType::UI, "StarMain"), nullptr);
    h.world().Destroy(later.gameObject());
    h.Step();
    // The pointer is cleared, not handed back to the first manager, although that one is still in
    // the world.
    EXPECT_EQ(UI::AtlasManager::instance, nullptr) << "a destroyed manager leaves no dangling instance";
}

} // namespace
