#include "game/ui/PanelMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/PlayerManager.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"

#include <charconv>

namespace Pobbin::Game::UI {

void PanelMenu::Awake() {
    PanelTransitions::Awake();
    if (UITools::FlexibleUIButton* button = playButton.Get()) button->OnClickEvent().AddListener([this] { PlayButton(); });
}

void PanelMenu::Setup() {
    UpdateCoinsLabel(0);
}

void PanelMenu::UpdateCoinsLabel(int) {
    char buffer[16];
    const int coins = PlayerManager::instance ? PlayerManager::instance->Coins() : 0;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, coins).ptr;
    goldText.Set(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void PanelMenu::Show(float delay) {
    PanelTransitions::Show(delay);
    UpdateCoinsLabel(0);
    UITools::FlexibleUIButton* button = playButton.Get();
    if (!button) return;
    _playTween.Kill();
    button->transform().SetLocalScale({0, 0, 0});
    button->interactable = false;
    _playTween = engine::Tween::Scale(button->transform(), engine::Vector3::one(), 0.2f)
                     .SetDelay(0.2f)
                     .SetEase(engine::Ease::OutBack)
                     .OnComplete([this] {
                         if (UITools::FlexibleUIButton* b = playButton.Get()) b->interactable = true;
                     });
}

void PanelMenu::PlayButton() {
    // One game per press: the button takes no second press while the curtain falls.
    if (UITools::FlexibleUIButton* button = playButton.Get()) button->interactable = false;
    auto start = [] {
        if (GameDirector::instance) GameDirector::instance->StartGame();
    };
    PanelFade* fade = MenuDirector::instance ? MenuDirector::instance->panelFade.Get() : nullptr;
    if (fade)
        fade->DoFade(1.0f, start);
    else
        start();
}

void PanelMenu::OnEnable() {
    if (_subscribed) return;
    EventsManager::OnGoldUpdated.Subscribe(this, &PanelMenu::UpdateCoinsLabel);
    _subscribed = true;
}

void PanelMenu::OnDisable() {
    if (_subscribed) {
        EventsManager::OnGoldUpdated.Unsubscribe(this, &PanelMenu::UpdateCoinsLabel);
        _subscribed = false;
    }
    if (_playTween.IsActive()) _playTween.Kill(true); // a menu hidden mid-pop keeps a usable button
}

} // namespace Pobbin::Game::UI
