/*
 * Runs the main menu: it animates the logo and play button in, keeps the coin label current and
 * passes presses on to the game director and the other panels. Awake connects the play button and
 * Setup prepares the level list, while each Show restarts both pops from zero scale. The two tween
 * handles are shared between Show, the completion callbacks and OnDisable, so that whatever is
 * running can be stopped.
 */
#include "game/ui/PanelMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "engine/ui/Image.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/common/TorvikUtils.h"
#include "game/core/PlayerManager.h"
#include "game/presentation/Podium.h"
#include "game/presentation/RankingScene.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/PanelLevelSelector.h"
#include "game/ui/PanelSettings.h"

#include <charconv>

namespace Pobbin::Game::UI {

void PanelMenu::Awake() {
    PanelTransitions::Awake();
    if (UITools::FlexibleUIButton* button = playButton.Get()) button->OnClickEvent().AddListener([this] { PlayButton(); });
}

void PanelMenu::Setup() {
    if (PanelLevelSelector* selector = panelLevelSelector.Get()) selector->Setup();
    UpdateCoinsLabel(0);
}

// Reads the total from PlayerManager rather than adding up changes, so callers can pass 0 just to
// refresh and a missed event leaves no lasting error. Without a PlayerManager it shows 0.
void PanelMenu::UpdateCoinsLabel(int) {
    char buffer[16];
    const int coins = PlayerManager::instance ? PlayerManager::instance->Coins() : 0;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, coins).ptr;
    goldText.Set(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void PanelMenu::Show(float delay) {
    if (PanelLevelSelector* selector = panelLevelSelector.Get()) selector->Hide();
    PanelTransitions::Show(delay);
    UpdateCoinsLabel(0);
    engine::Image* logoImage = logo.Get();
    UITools::FlexibleUIButton* button = playButton.Get();
    if (logoImage) logoImage->transform().SetLocalScale({0, 0, 0});
    if (button) {
        button->transform().SetLocalScale({0, 0, 0});
        // Blocks presses while the button is still growing; the pop's completion callback switches
        // it back on.
        button->interactable = false;
    }
    if (_logoTween.IsActive()) _logoTween.Kill();
    if (logoImage)
        _logoTween = engine::Tween::Scale(logoImage->transform(), engine::Vector3::one(), 0.2f)
                         .SetDelay(0.2f)
                         .SetEase(engine::Ease::OutBack)
                         .OnComplete([this] {
                             // The logo is looked up again because it may have gone since the pop
                             // began. Storing the endless loop in the same handle lets a later
                             // Show or OnDisable stop it.
                             engine::Image* l = logo.Get();
                             if (!l) return;
                             // Breathes for as long as the menu stays: 1 -> 1.2 -> 1 ...
                             _logoTween = engine::Tween::Scale(l->transform(), {1.2f, 1.2f, 1.2f}, 3.0f)
                                              .SetEase(engine::Ease::InOutSine)
                                              .SetLoops(-1, engine::LoopType::Yoyo);
                         });
    // Killed without completing: completion would run the old callback and make the button
    // pressable before its new pop.
    _playTween.Kill();
    if (button)
        _playTween = engine::Tween::Scale(button->transform(), engine::Vector3::one(), 0.2f)
                         .SetDelay(0.2f)
                         .SetEase(engine::Ease::OutBack)
                         .OnComplete([this] {
                             if (UITools::FlexibleUIButton* b = playButton.Get()) b->interactable = true;
                             TorvikUtils::Log("Main menu ready");
                         });
}

void PanelMenu::PlayButton() {
    // One game per press: the button takes no second press while the curtain falls.
    if (UITools::FlexibleUIButton* button = playButton.Get()) button->interactable = false;
    // Captures nothing, so the curtain can run it even if this menu has gone by then. With no fade
    // panel the game starts at once.
    auto start = [] {
        if (GameDirector::instance) GameDirector::instance->StartGame();
    };
    PanelFade* fade = MenuDirector::instance ? MenuDirector::instance->panelFade.Get() : nullptr;
    if (fade)
        fade->DoFade(1.0f, start);
    else
        start();
}

void PanelMenu::MoveKwimbo() {
    GameDirector* director = GameDirector::instance;
    RankingScene* ranking = director ? director->rankingScene.Get() : nullptr;
    if (Podium* podium = ranking ? ranking->menuPodium.Get() : nullptr) podium->DoJumpAnim();
}

void PanelMenu::PlayDevButton() {
    if (PanelLevelSelector* selector = panelLevelSelector.Get()) selector->Show(0);
}

void PanelMenu::SettingsButton() {
    if (PanelSettings* settings = panelSettings.Get()) settings->Show(0);
}

void PanelMenu::OnEnable() {
    // The flag keeps the subscription single if OnEnable runs twice, and OnDisable unsubscribes
    // only when it is set.
    if (_subscribed) return;
    EventsManager::OnGoldUpdated.Subscribe(this, &PanelMenu::UpdateCoinsLabel);
    _subscribed = true;
}

void PanelMenu::OnDisable() {
    if (_subscribed) {
        EventsManager::OnGoldUpdated.Unsubscribe(this, &PanelMenu::UpdateCoinsLabel);
        _subscribed = false;
    }
    // Stopped without completing, unlike the play button's tween below: completing the pop would
    // run its callback and start the endless breathing loop on a hidden menu.
    if (_logoTween.IsActive()) _logoTween.Kill();
    if (_playTween.IsActive()) _playTween.Kill(true); // a menu hidden mid-pop keeps a usable button
}

} // namespace Pobbin::Game::UI
