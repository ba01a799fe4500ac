/*
 * Builds the loading screen in one pass, from the back to the front: background, logo, progress
 * bar, caption. The systems and the atlas are set up first, then the canvas and its panel. The
 * panel keeps a pointer to the slider so that progress can be shown later, and the caller gets the
 * panel and the canvas scaler.
 */
#include "game/ui/SplashCanvas.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UI.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/PanelSplash.h"
#include "game/ui/UiBuilder.h"

namespace Pobbin::Game::UI {

SplashPanels BuildSplashCanvas(engine::World& world) {
    world.GetOrAddSystem<engine::TweenSystem>();
    world.GetOrAddSystem<engine::UiSystem>();
    AtlasManager::Ensure(world);
    UiBuilder b{world};

    engine::RectTransform& canvas = engine::CreateCanvas(world, "CanvasSplash", 0.0f, kSplashSortingOrder);
    PanelSplash& splash = b.Panel<PanelSplash>(canvas, "PanelSplash");
    // Opens at once so the screen is covered from the start, and fades out over 0.4 s to reveal
    // the menu.
    splash.typeOpen = TypeTransitions::None;
    splash.typeClose = TypeTransitions::Fade;
    splash.FadeTime = 0.4f;
    engine::RectTransform& root = *splash.gameObject().GetComponent<engine::RectTransform>();
    // It covers the screen and takes every press while the game loads.
    b.Sprite(root, nullptr, kMenuSkyTop).SetRaycastTarget(true);
    b.Gradient(root, kMenuSkyBottom, kMenuSkyTop);
    engine::RectTransform& safe = b.SafeArea(root);
    b.Logo(safe, {0.5f, 0.5f}, {0, 260});

    // The bar: a dark rounded track with a gold fill the slider stretches to its value.
    engine::RectTransform& bar = b.At(safe, "ProgressBar", {0.5f, 0.5f}, {0, -260}, {760, 64});
    b.Sprite(bar, "Panel", kBarColor);
    engine::RectTransform& area = b.Stretch(bar, "FillArea");
    // Insets the fill by 10 on each side, so the 760 by 64 track leaves it 740 by 44 and a visible
    // rim.
    area.SetOffsetMin({10, 10});
    area.SetOffsetMax({-10, -10});
    engine::RectTransform& fill = b.Stretch(area, "Fill");
    b.Sprite(fill, "Panel", kGoldColor);
    auto& slider = bar.gameObject().AddComponent<engine::Slider>();
    // The slider only displays progress; the player must not be able to drag it.
    slider.interactable = false;
    slider.fillRect = &fill;
    slider.SetRange(0, 1);
    slider.SetValueWithoutNotify(0);
    splash.progressBar = &slider;
    engine::RectTransform& caption = b.At(safe, "Loading", {0.5f, 0.5f}, {0, -360}, {760, 90});
    b.ShadowText(caption, 56, engine::TextAnchor::MiddleCenter).SetText("Loading...");

    return {&splash, canvas.gameObject().GetComponent<engine::CanvasScaler>()};
}

} // namespace Pobbin::Game::UI
