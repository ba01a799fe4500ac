/*
 * Builds three hidden overlay panels (final ranking, pause, level result) as object trees under
 * one canvas and wires them to the HUD. A builder per panel creates the rects, stores pointers to
 * the widgets that the panel class drives later, and binds each button to a method of that class.
 * BuildResultPanels runs the builders, gives the HUD its panel links, switches the panels off and
 * then adds the pause control with its button. The HUD's top container has to exist before that
 * call, or no pause button is made.
 */
#include "game/ui/ResultPanels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/ui/HudButton.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelPause.h"
#include "game/ui/PanelRanking.h"
#include "game/ui/PauseControl.h"
#include "game/ui/RankItem.h"
#include "game/ui/UiBuilder.h"

#include <string>

namespace Pobbin::Game::UI {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using Text = FlexibleUIData::TEXT_TYPES;
using Shape = FlexibleUIData::BUTTON_TYPES;

const Color kDim{0.03f, 0.04f, 0.1f, 0.55f};
const Color kCard{0.16f, 0.2f, 0.42f, 0.94f};

/// A full-screen dim layer that also takes every press, so nothing under the panel is touched.
void Backdrop(UiBuilder& b, RectTransform& panel) {
    // Created before the card, so the card, a later child of the same panel, lies over the dim
    // layer and its buttons stay reachable.
    RectTransform& dim = b.Stretch(panel, "Backdrop");
    // Images from the builder ignore presses by default, so the layer has to be made a raycast
    // target explicitly.
    b.Sprite(dim, nullptr, kDim).SetRaycastTarget(true);
}

/// A dimmed overlay panel with a card in the middle; the card is returned.
template <class P>
RectTransform& CardPanel(UiBuilder& b, P& panel, TypeTransitions close, engine::Vector2 at,
                         engine::Vector2 size) {
    panel.typeOpen = TypeTransitions::Punch;
    panel.typeClose = close;
    panel.FadeTime = 0.3f;
    RectTransform& root = *panel.gameObject().template GetComponent<RectTransform>();
    Backdrop(b, root);
    // All anchors and the pivot are at the centre, so `at` is the card's offset from the middle of
    // the screen: {0, 40} raises it by 40 units.
    RectTransform& card = b.Rect(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    b.Sprite(card, "Panel", kCard);
    return card;
}

// Button callbacks outlive the builder, so they capture this handle rather than a raw reference,
// and test Get() for null before each call.
template <class P> engine::Ref<P> RefOf(P& p) {
    return engine::Ref<P>(&p);
}

// Has no backdrop or card, unlike the other two panels, so the podiums behind it stay visible.
PanelRanking& BuildRanking(UiBuilder& b, RectTransform& canvas) {
    PanelRanking& panel = b.Panel<PanelRanking>(canvas, "PanelRanking");
    panel.typeOpen = TypeTransitions::Fade;
    panel.typeClose = TypeTransitions::Fade;
    panel.FadeTime = 0.3f;
    RectTransform& safe = b.SafeArea(*panel.gameObject().GetComponent<RectTransform>());
    RectTransform& title = b.Rect(safe, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-80, 160});
    b.SkinnedText(title, Text::Head, "Final ranking");

    // The standings under the title, clear of the podiums' labels below them.
    constexpr int kRows = 6;
    // The step exceeds the height by 8, which is the gap between rows. Row 5 starts 420 units down
    // and ends at 496, inside the 504-unit container.
    constexpr float kRowHeight = 76, kRowStep = 84;
    RectTransform& rows = b.Rect(safe, "Standings", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -240}, {620, kRowStep * kRows});
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "RankItem" + std::to_string(i + 1);
        RectTransform& row = b.Rect(rows, name.c_str(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -kRowStep * i}, {0, kRowHeight});
        // Pushed top row first, the order ShowStandings needs to match row i with entry i.
        panel.rankItems.push_back(&BuildRankItem(b, row, kRowHeight));
        // Rows start inactive, so one without a standings entry shows no placeholder text.
        row.gameObject().SetActive(false);
    }
    panel.iconAtlas = b.atlas;

    auto ref = RefOf(panel);
    // Centres at -250 and 250 with a width of 440 leave 60 units between the two buttons.
    RectTransform& play = b.Rect(safe, "PlayButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-250, 170}, {440, 180});
    panel.playButton = &b.SkinnedButton(play, Shape::Rectangle, ButtonMode::Default, "Play again", [ref] {
        if (PanelRanking* p = ref.Get()) p->PlayAgain();
    });
    RectTransform& home = b.Rect(safe, "HomeButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {250, 170}, {440, 180});
    panel.homeButton = &b.SkinnedButton(home, Shape::Rectangle, ButtonMode::Free, "Home", [ref] {
        if (PanelRanking* p = ref.Get()) p->ReturnHome();
    });
    panel.homeButton->soundTapType = SoundTapType::UIBack;
    return panel;
}

PanelPause& BuildPause(UiBuilder& b, RectTransform& canvas) {
    PanelPause& panel = b.Panel<PanelPause>(canvas, "PanelPause");
    RectTransform& card = CardPanel(b, panel, TypeTransitions::None, {0, 0}, {760, 980});
    RectTransform& title = b.Rect(card, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-60, 170});
    b.SkinnedText(title, Text::Head, "Paused");

    auto ref = RefOf(panel);
    struct Row {
        const char* name;
        const char* label;
        ButtonMode mode;
        void (PanelPause::*action)();
    };
    // The array is local to this function, so the callback below copies the member pointer out of
    // it instead of referring to the row.
    const Row rows[] = {{"ResumeButton", "Resume", ButtonMode::Default, &PanelPause::Resume},
                        {"RetryButton", "Retry", ButtonMode::Special, &PanelPause::RetryLevel},
                        {"HomeButton", "Home", ButtonMode::Free, &PanelPause::ReturnHome}};
    for (int i = 0; i < 3; ++i) {
        // The tops fall at -270, -485 and -700. With a height of 180 that leaves gaps of 35, and
        // the last button ends 100 units above the bottom of the 980-unit card.
        RectTransform& rt = b.Rect(card, rows[i].name, {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                   {0, -270.0f - 215.0f * static_cast<float>(i)}, {540, 180});
        auto& button = b.SkinnedButton(rt, Shape::Rectangle, rows[i].mode, rows[i].label, [ref, action = rows[i].action] {
            if (PanelPause* p = ref.Get()) (p->*action)();
        });
        // Index 1 is Retry, which keeps the widget's own tap sound. The test depends on the order
        // of `rows`, so reordering the table moves the back sound too.
        if (i != 1) button.soundTapType = SoundTapType::UIBack;
    }
    return panel;
}

PanelGameOver& BuildGameOver(UiBuilder& b, RectTransform& canvas) {
    PanelGameOver& panel = b.Panel<PanelGameOver>(canvas, "PanelGameOver");
    RectTransform& card = CardPanel(b, panel, TypeTransitions::Fade, {0, 40}, {900, 1120});

    // The win and lose icons share one centre, and would overlap if both were active.
    RectTransform& win = b.Rect(card, "WinIcon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -150}, {220, 220});
    panel.winIcon = &b.Sprite(win, "StarMain", kGoldColor);
    RectTransform& lose = b.Rect(card, "LoseIcon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -150}, {200, 200});
    panel.loseIcon = &b.Sprite(lose, "Circle", {0.95f, 0.4f, 0.42f, 1});
    // The mark is a child of the lose icon, so it appears and disappears with it.
    RectTransform& loseMark = b.Stretch(lose, "Mark");
    b.SkinnedText(loseMark, Text::Head, "!");

    RectTransform& stars = b.Rect(card, "Stars", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -380}, {700, 200});
    panel.starsContainer = &stars.gameObject();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        // The centres are at -220, 0 and 220, leaving 40 units between stars 180 wide; the middle
        // one sits 20 higher.
        RectTransform& star = b.Rect(stars, name.c_str(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {-220.0f + 220.0f * static_cast<float>(i), i == 1 ? 20.0f : 0.0f},
                                     {180, 180});
        panel.starsList.push_back(&b.Sprite(star, "Star", kGoldColor));
    }
    // Centred at the same height as the stars, so this text takes their place rather than joining
    // them.
    RectTransform& tutorial = b.Rect(card, "TutorialText", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -380}, {-60, 160});
    panel.tutorialText.text = &b.SkinnedText(tutorial, Text::Title, "");
    RectTransform& score = b.Rect(card, "FinalScore", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -560}, {-60, 120});
    panel.finalScore.text = &b.SkinnedText(score, Text::Title, "Score: 0");

    auto ref = RefOf(panel);
    RectTransform& retry = b.Rect(card, "RetryButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 330}, {560, 170});
    panel.retryButton = &b.SkinnedButton(retry, Shape::Rectangle, ButtonMode::Special, "Retry", [ref] {
        if (PanelGameOver* p = ref.Get()) p->RetryLevel();
    });
    RectTransform& next = b.Rect(card, "NextLevelButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {150, 120}, {440, 170});
    panel.nextLevelButton = &b.SkinnedButton(next, Shape::Rectangle, ButtonMode::Default, "Next level", [ref] {
        if (PanelGameOver* p = ref.Get()) p->NextLevel();
    });
    // Home spans -390 to -110 and Next level -70 to 370, a gap of 40; Retry sits above both,
    // starting 40 units over their top edge.
    RectTransform& home = b.Rect(card, "HomeButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-250, 120}, {280, 170});
    panel.homeButton = &b.SkinnedButton(home, Shape::Rectangle, ButtonMode::Free, "Home", [ref] {
        if (PanelGameOver* p = ref.Get()) p->ReturnHome();
    });
    panel.homeButton->soundTapType = SoundTapType::UIBack;
    return panel;
}

} // namespace

// The returned pointers are plain links; the panels belong to objects under the canvas. Pause is
// built last, so it lies above the other two.
ResultPanels BuildResultPanels(UiBuilder& b, RectTransform& canvas, PanelGame& hud) {
    ResultPanels out;
    out.panelRanking = &BuildRanking(b, canvas);
    out.panelGameOver = &BuildGameOver(b, canvas);
    out.panelPause = &BuildPause(b, canvas);
    hud.panelRanking = out.panelRanking;
    hud.panelPause = out.panelPause;
    hud.panelGameOver = out.panelGameOver;
    // They start hidden; the HUD's Show hides them again whenever a level starts.
    for (PanelTransitions* p : {static_cast<PanelTransitions*>(out.panelRanking),
                                static_cast<PanelTransitions*>(out.panelPause),
                                static_cast<PanelTransitions*>(out.panelGameOver)})
        p->gameObject().SetActive(false);

    // Placed on the canvas because the pause panel's own object has just been switched off.
    out.pauseControl = &canvas.gameObject().AddComponent<PauseControl>();
    out.pauseControl->panelPause = out.panelPause;
    out.pauseControl->panelGame = &hud;

    // The HUD's pause button: round, under the top bar at the right, inside the safe area.
    if (engine::RectTransform* top = hud.topContainer.Get()) {
        // Anchored to the bar's bottom right corner with its own top right as pivot, so it hangs
        // 24 units below the bar, flush with its right edge.
        RectTransform& pause = b.Rect(*top, "PauseButton", {1, 0}, {1, 0}, {1, 1}, {0, -24}, {140, 140});
        b.SkinnedButton<HudButton>(pause, Shape::Round, ButtonMode::Free, "II",
                            [control = engine::Ref<PauseControl>(out.pauseControl)] {
                                if (PauseControl* c = control.Get()) c->Pause();
                            });
    }
    return out;
}

} // namespace Pobbin::Game::UI
