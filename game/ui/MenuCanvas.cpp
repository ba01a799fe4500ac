/*
 * Builds the menu scene's whole interface in code and returns pointers to its parts. The HUD, main
 * menu, tutorial and result panels are filled in under one main canvas that stays switched off
 * meanwhile, while notifications and the fade curtain are built apart from it. The director is
 * added last, handed its panels, and first wakes when the canvas is switched on. All panels draw
 * from the one atlas held by the atlas manager.
 */
#include "game/ui/MenuCanvas.h"

#include "game/ui/NameLabelLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UI.h"
#include "game/ui/HudButton.h"
#include "game/ui/MainMenuCanvas.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/NameLabelLayout.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/ResultPanels.h"
#include "game/ui/PanelNotifications.h"
#include "game/ui/PanelTutorial.h"
#include "game/ui/RankItem.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UiBuilder.h"

#include <string>

namespace Pobbin::Game::UI {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

using Builder = UiBuilder;

// Builds the in-game HUD and fills the panel's label, container and image fields as each element
// is made. The placements read as anchor min, anchor max, pivot, position and size, where a size
// along a stretched axis is added to the parent's.
PanelGame& BuildHud(Builder& b, RectTransform& canvas) {
    PanelGame& hud = b.Panel<PanelGame>(canvas, "PanelGame");
    RectTransform& surface = *hud.gameObject().GetComponent<RectTransform>();
    // The input surface: a clear image over the whole screen takes every press the
    // elements above it do not.
    surface.gameObject().AddComponent<engine::Image>().SetColor({1, 1, 1, 0});
    hud.typeOpen = TypeTransitions::Fade;
    hud.typeClose = TypeTransitions::None;
    hud.FadeTime = 0.3f;
    hud.iconAtlas = AtlasManager::Ensure(b.world).uiAtlas;

    // Visible elements go inside the safe area, while the input surface around it still covers the
    // full screen, so presses beside a notch count too.
    RectTransform& safe = b.SafeArea(surface);

    // Stretched across the safe area less 40 units, so 20 stay free on each side, and 170 high
    // starting 20 below the top.
    RectTransform& top = b.Rect(safe, "TopContainer", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 170});
    b.Sprite(top, "Panel", kBarColor);
    hud.topContainer = &top;
    RectTransform& level = b.Rect(top, "LevelText", {0, 0}, {0.5f, 1}, {0, 0.5f}, {40, 0}, {-40, 0});
    hud.levelText.text = &b.Text(level, 72, TextAnchor::MiddleLeft);
    RectTransform& score = b.Rect(top, "ScoreText", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-40, 0}, {-40, 0});
    hud.scoreText.text = &b.Text(score, 64, TextAnchor::MiddleRight, kGoldColor);
    // The live-ranking toggle, between the two labels.
    RectTransform& toggle =
        b.Rect(top, "RankingButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130});
    // The action holds a Ref rather than a bare pointer, so a press after the panel is gone finds
    // null and does nothing.
    b.SkinnedButton<HudButton>(toggle, FlexibleUIData::BUTTON_TYPES::Round, ButtonMode::Special, "",
                               [panel = engine::Ref<PanelGame>(&hud)] {
                                   if (PanelGame* p = panel.Get()) p->ShowInGameRanking();
                               },
                               "Star");

    RectTransform& center = b.Stretch(safe, "CenterContainer");
    // 210 is the bar's 20 offset plus its 170 height plus a 20 gap; change it together with the
    // bar.
    center.SetOffsetMax({0, -210}); // below the top bar
    hud.centerContainer = &center;
    RectTransform& round =
        b.Rect(center, "RoundCountDown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {800, 320});
    hud.roundCountDown.text = &b.Text(round, 240, TextAnchor::MiddleCenter, kGoldColor);
    RectTransform& time = b.Rect(center, "TimeText", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 240});
    hud.timeText.text = &b.Text(time, 200, TextAnchor::MiddleCenter);
    RectTransform& waiting =
        b.Rect(center, "WaitingText", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 120}, {1000, 140});
    hud.waitingText.text = &b.Text(waiting, 64, TextAnchor::MiddleCenter);
    // Set comes after the element is assigned, so the words reach the Text as well as the label.
    hud.waitingText.Set("Waiting for the others...");

    RectTransform& layout = b.Rect(center, "RankingLayout", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0},
                                   {620, 90.0f * kHudRankingRows});
    hud.rankingLayout = &layout;
    // Rows are 84 high at a pitch of 90, leaving gaps of 6: the row at index 2 starts 180 below
    // the layout's top and is named "RankItem3".
    for (int i = 0; i < kHudRankingRows; ++i) {
        const std::string name = "RankItem" + std::to_string(i + 1);
        RectTransform& row =
            b.Rect(layout, name.c_str(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -90.0f * i}, {0, 84});
        RankItem& item = BuildRankItem(b, row, 84);
        hud.rankItems.push_back(&item);
    }

    RectTransform& cursor =
        b.Rect(center, "CursorImage", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 160}, {150, 150});
    hud.cursorImage = &b.Sprite(cursor, "Hand", {1, 1, 1, 0.85f});
    return hud;
}

} // namespace

// With a null `parent` the canvases stay root objects; otherwise the main and curtain canvases are
// both placed under it.
MenuPanels BuildMenuCanvas(engine::World& world, engine::Transform* parent) {
    // The panels tween from their first frame and take the pointer from the UI system.
    world.GetOrAddSystem<engine::TweenSystem>();
    world.GetOrAddSystem<engine::UiSystem>();

    MenuPanels out;
    out.atlas = AtlasManager::Ensure(world).uiAtlas;
    Builder b{world, out.atlas};

    RectTransform& canvas = engine::CreateCanvas(world, "Canvas");
    out.canvas = &canvas;
    engine::GameObject& canvasObject = canvas.gameObject();
    // Asleep while it is built: the director must find its panels set when it wakes.
    canvasObject.SetActive(false);
    if (parent) canvas.transform().SetParent(parent, false);

    out.panelGame = &BuildHud(b, canvas);
    out.panelMenu = &BuildMainMenu(b, canvas);
    out.panelTutorial = &BuildTutorialPanel(world, canvas, b.atlas);
    // The result panels take the HUD, so it has to be built before them.
    out.results = BuildResultPanels(b, canvas, *out.panelGame);
    // Messages show over every panel and under the curtain.
    out.panelNotifications = &BuildNotificationsPanel(world, parent, b.atlas, 50);

    // Sorting order 100 puts the curtain above the notifications' 50.
    RectTransform& fadeCanvas = engine::CreateCanvas(world, "CanvasFade", 0.0f, 100);
    if (parent) fadeCanvas.transform().SetParent(parent, false);
    out.fadeCanvas = &fadeCanvas;
    RectTransform& curtain = b.Stretch(fadeCanvas, "PanelFade");
    // Black and clear at rest; it lets presses through, so a clear curtain never blocks play.
    b.Sprite(curtain, nullptr, {0, 0, 0, 0});
    out.panelFade = &curtain.gameObject().AddComponent<PanelFade>();
    out.panelFade->backImage = curtain.gameObject().GetComponent<engine::Image>();
    out.panelFade->alpha = 0;

    // The creatures' name labels keep clear of every panel on this canvas.
    canvasObject.AddComponent<NameLabelLayout>().hud = canvasObject.GetComponent<engine::Canvas>();

    MenuDirector& director = canvasObject.AddComponent<MenuDirector>();
    director.canvasScaler = canvasObject.GetComponent<engine::CanvasScaler>();
    director.panelMenu = out.panelMenu;
    director.panelGame = out.panelGame;
    director.panelTutorial = out.panelTutorial;
    director.panelNotifications = out.panelNotifications;
    director.panelFade = out.panelFade;
    out.director = &director;
    // Must stay after the last director field is set. Under an inactive parent, the canvas goes on
    // sleeping until that parent is switched on.
    canvasObject.SetActive(true);
    return out;
}

} // namespace Pobbin::Game::UI
