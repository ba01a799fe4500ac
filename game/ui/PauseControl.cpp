#include "game/ui/PauseControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GameDirector.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerManager.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelPause.h"

namespace Pobbin::Game::UI {

using State = Structs::GameState;

bool PauseControl::Playing() const {
    const GameDirector* director = GameDirector::instance;
    if (!director) return false;
    const State s = director->GameState();
    if (s != State::CountDown && s != State::Game && s != State::Tutorial) return false;
    const PanelGame* hud = panelGame.Get();
    return hud && hud->gameObject().activeInHierarchy() && hud->isShowing;
}

void PauseControl::StopClock(bool stop) {
    GameManager* manager = GameManager::instance;
    if (manager) {
        if (manager->isPaused != stop) manager->DoPause();
    } else {
        engine::Time::SetTimeScale(stop ? 0.0f : 1.0f);
    }
}

bool PauseControl::Open() {
    PanelPause* panel = panelPause.Get();
    if (_paused || !panel || !Playing()) return false;
    _paused = true;
    StopClock(true);
    panel->Show(0);
    return true;
}

void PauseControl::Pause() {
    if (!Open()) return;
    // Whatever the profile holds unsaved is written now, as on leaving the application.
    if (PlayerManager::instance) PlayerManager::instance->OnApplicationPause(true);
    (void)engine::PlayerPrefs::Save(); // failures are logged by the store
}

void PauseControl::LateUpdate() {
    if (!_paused) return;
    const PanelPause* panel = panelPause.Get();
    if (panel && panel->isShowing) return;
    _paused = false;
    StopClock(false);
}

void PauseControl::OnApplicationPause(bool paused) {
    // The engine's own pause callbacks save the profile and the analytics; the level waits
    // behind the pause panel until the player resumes it.
    if (paused) Open();
}

void PauseControl::OnDestroy() {
    if (_paused) StopClock(false);
}

} // namespace Pobbin::Game::UI
