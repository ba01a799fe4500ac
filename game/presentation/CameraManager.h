#pragma once
/// The view. This is the part the match director uses: the camera state machine and the
/// placement of the aiming and shot trackers behind the player's creature, facing the level's
/// camera objective. Virtual cameras, blends, skies, orbit and the ranking path complete it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <utility>

namespace Pobbin::Game {

class CameraManager : public engine::Component {
public:
    enum class CameraState { Menu = 0, Aiming = 1, Shoting = 2, Ranking = 3 };

    /// The aiming camera's position target; created under this object by ConfigureCamera
    /// when not assigned.
    engine::Ref<engine::GameObject> cameraTrackerAim;
    /// The shot camera's position target; likewise.
    engine::Ref<engine::GameObject> cameraTrackerShot;
    /// Index into the level's cameraObjectives; reset to 0 at every level set-up.
    int currentCameraPoint = 0;

    /// Prepares the trackers (called by the match director at its creation).
    void ConfigureCamera();
    /// Places `tracker` behind the player's creature, on the far side from the current
    /// camera objective: q + (-d.x * distance, height, -d.z * distance).
    void TrackCameraPosition(engine::GameObject& tracker);
    /// (distance, height): the spectator values once the player has reached the goal.
    std::pair<float, float> CameraPosition() const;
    void ChangeCamera(CameraState newState);

    CameraState cameraState() const { return _cameraState; }

private:
    CameraState _cameraState = CameraState::Menu;
};

} // namespace Pobbin::Game
