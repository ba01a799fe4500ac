#pragma once
/// The view: a small state machine that switches between three virtual cameras (aiming behind
/// the player's creature, following a shot, the menu/ranking camera on its path), the orbit of
/// the aiming camera by horizontal drag, the shot camera's follow (turning to the splash while
/// the creature is under water), the spectator distance once the player has arrived, the swap
/// between the menu and the game sky, and the ranking fly-through along the dolly path with a
/// vertical-drag scroll in [0, 2] once it has finished.
///
/// One manager lives in the menu scene and is held by the match director. Its references are
/// set before the director wakes (build it under an inactive parent, e.g. with BuildCameraRig);
/// the director's ConfigureCamera completes the wiring.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <utility>

namespace engine {
class Camera;
class Material;
class TrackedDolly;
class VirtualCamera;
struct PointerEventData;
} // namespace engine

namespace Pobbin::Game {

class CameraManager : public engine::Component {
public:
    enum class CameraState { Menu = 0, Aiming = 1, Shoting = 2, Ranking = 3 };

    /// Path positions of the ranking camera: the menu view, the podiums, the end of the flight.
    static constexpr float kMenuPathPosition = 0.0f;
    static constexpr float kRankingMidPosition = 1.0f;
    static constexpr float kRankingEndPosition = 2.0f;

    /// The aiming camera's position target; created under this object by ConfigureCamera
    /// when not assigned.
    engine::Ref<engine::GameObject> cameraTrackerAim;
    /// The shot camera's position target; likewise.
    engine::Ref<engine::GameObject> cameraTrackerShot;
    /// Sky of the menu and ranking states; shared with RenderSettings while shown.
    std::shared_ptr<engine::Material> skyboxMenu;
    /// Sky while playing.
    std::shared_ptr<engine::Material> skyboxGame;
    /// The rendering camera the virtual cameras drive (its CameraDirection feeds the aim).
    engine::Ref<engine::Camera> mainCamera;
    /// Live in Aiming; follows cameraTrackerAim.
    engine::Ref<engine::VirtualCamera> aimVirtualCamera;
    /// Live in Shoting; follows cameraTrackerShot, looks at the creature or its splash.
    engine::Ref<engine::VirtualCamera> shotVirtualCamera;
    /// Live in Menu and Ranking; rides the ranking path on its TrackedDolly.
    engine::Ref<engine::VirtualCamera> rankingVirtualCamera;
    /// Index into the level's cameraObjectives; reset to 0 at every level set-up.
    int currentCameraPoint = 0;
    /// Shows the ranking panel (no delay) once the ranking flight has arrived and scrolling is
    /// allowed. The menu scene binds it to the HUD's ranking panel; empty: nothing is shown.
    std::function<void()> showRankingPanel;

    // --- operations ------------------------------------------------------------------------------
    /// Completes the wiring (called by the match director at its creation): the ranking
    /// camera's dolly, missing trackers, and the aim and shot cameras following their trackers.
    void ConfigureCamera();
    /// Level set-up: objective 0, the shot tracker behind the creature, then Aiming.
    void Setup();
    /// Switches state: the sky between game and menu, the live virtual camera, and per state
    /// the aim tracker placement, the menu path position or the ranking cinematic.
    void ChangeCamera(CameraState newState);
    /// Places `tracker` behind the player's creature, on the far side from the current
    /// camera objective: q + (-d.x * distance, height, -d.z * distance).
    void TrackCameraPosition(engine::GameObject& tracker);
    /// (distance, height) in metres: the spectator values once the player has reached the goal.
    std::pair<float, float> CameraPosition() const;
    /// (forward, right): the main camera's axes flattened onto the ground, unit length; zero
    /// vectors when there is no main camera.
    std::pair<engine::Vector3, engine::Vector3> CameraDirection() const;

    /// Hub's OnDrag: orbit in Aiming (a drag that did not begin on the creature), scroll along
    /// the ranking path in Ranking once the cinematic has finished.
    void OnDrag(const engine::PointerEventData& pointer);
    /// Hub's OnPlayerMoving: in Shoting, for the player, keeps the shot camera on the creature
    /// (or on its splash while it is under water).
    void CameraFollowCheckPoint(int kwimboId);

    /// Flight from the menu view through the podiums (3.25 s, 0.5 s pause, 2 s); then scrolling
    /// is allowed and the ranking panel shows.
    void SetRankingCinematicIn();
    /// Back to the menu view (0.25 s delay, 1.5 s), then Menu.
    void SetRankingCinematicOut();

    // --- read-only views -------------------------------------------------------------------------
    CameraState cameraState() const { return _cameraState; }
    bool canScroll() const { return _canScroll; }
    /// The ranking camera's path position (0 without a dolly).
    float rankingPathPosition() const;
    engine::TrackedDolly* rankingTrackedDolly() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetRankingPathPosition(float position);
    void ActivateOnly(engine::VirtualCamera* live);
    void KillRankingTween();

    bool _canScroll = false;
    CameraState _cameraState = CameraState::Menu;
    engine::Ref<engine::TrackedDolly> _rankingTrackedDolly;
    /// The running step of the ranking cinematic (in or out), killed before another starts.
    engine::Tween _rankingTween;
    bool _subscribed = false;
};

} // namespace Pobbin::Game
