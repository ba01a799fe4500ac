#pragma once
/// The first-run tutorial overlay. This is the part the match director relies on: shown on
/// the tutorial level, it waits for the greeting (1 s + 3 s + 3 s), then for 1.5 s of camera
/// dragging in total, then sets the game state to Game; the first throw closes it. The hand,
/// captions and toasts complete it.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEventData.h"

namespace Pobbin::Game::UI {

class PanelTutorial : public engine::Component {
public:
    void Show(float delay = 0);
    void Hide();

    /// Adds the frame's time to the drag timer; 1.5 s in total completes the camera step.
    void MoveCamera(const engine::PointerEventData& event);
    /// Any throw ends the overlay.
    void PlayerThrowed(int playerID);

    bool cameraRotated() const { return _cameraRotated; }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TutorialRoutine();

    float _dragTimer = 0;
    bool _cameraRotated = false;
    bool _subscribed = false;
};

} // namespace Pobbin::Game::UI
