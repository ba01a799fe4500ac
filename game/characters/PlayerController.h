#pragma once
/// The human player's creature with slingshot aiming: press on the creature, pull away and let
/// go. The pull's screen direction, turned into the camera's frame and reversed, is the launch
/// direction; its length is the force. While the finger is down an indicator turns around the
/// creature, its arrow coloured by the force, and a 16-point line runs along the ground ahead.
/// A press that does not start on the creature does not aim (the camera orbits instead).
///
/// Pointer input arrives through the hub's OnPress, OnDrag and OnRelease (raised by the HUD).
/// The indicator's objects are references into the creature's template; any may be absent.
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/characters/KwimboController.h"
#include "game/characters/NodePart.h"
#include "game/core/ColorGradient.h"

#include <array>

namespace engine {
class Camera;
class LineRenderer;
class SpriteRenderer;
struct PointerEventData;
} // namespace engine

namespace Pobbin::Game::Kwimbo {

class PlayerController : public KwimboController {
public:
    /// The collision layer the press hit test looks for: the player's creature carries it.
    static constexpr int kPlayerLayer = 9;
    /// Points of the path line.
    static constexpr int kPathPoints = 16;
    /// The arrow's length and width at the lightest pull, as shares of their full-force size:
    /// the arrow grows with the pull.
    static constexpr float kArrowLeastLength = 0.35f;
    static constexpr float kArrowLeastWidth = 0.7f;

    /// The aim arrow; its colour shows the force.
    NodePart<engine::SpriteRenderer> arrowSprite;
    /// Force fraction 0..1 -> arrow colour.
    ColorGradient arrowColor;
    /// Tip of the aim arrow; turns with playerAim (a child of it).
    engine::Ref<engine::GameObject> arrowHead;
    /// Arrow marks, tilted down to the ground ahead.
    engine::Ref<engine::GameObject> playerArrows;
    /// The aim indicator, active only while the player aims.
    engine::Ref<engine::GameObject> playerAim;
    /// The path line.
    NodePart<engine::LineRenderer> arrowLine;
    /// Layers the path line climbs over; by default every layer but the creatures' own, so the
    /// line does not climb over the creature it starts from.
    int collisionsMask = ~((1 << 2) | (1 << kPlayerLayer));

    /// The current press began on the creature.
    bool KwimboPressed() const { return _kwimboPressed; }

    /// The base subscriptions, then OnPress, OnDrag and OnRelease.
    void OnEnable() override;
    void OnDisable() override;
    /// The base placement, then no press in progress and the indicator hidden.
    void Setup(const engine::Transform& initialPosition) override;
    /// The base work, then the aim while a press on the creature is being dragged.
    void CheckAim() override;

    void OnPress(const engine::PointerEventData& pointer);
    void OnDrag(const engine::PointerEventData& pointer);
    void OnRelease(const engine::PointerEventData& pointer);

    /// The camera the press hit test and the aim use: the camera manager's main camera (else
    /// the scene's camera tagged "MainCamera"), or null.
    static engine::Camera* AimCamera();
    /// Launch direction for a drag `drag` (pixels, y up) seen from a camera whose horizontal
    /// axes are `forward` and `right`, on ground whose normal is `groundUp`: opposite to the
    /// drag, of unit length (zero for an empty drag).
    static engine::Vector3 AimDirection(engine::Vector2 drag, engine::Vector3 forward, engine::Vector3 right,
                                        engine::Vector3 groundUp);
    /// Heading of the indicator in degrees [0, 360) about the vertical for that drag and camera
    /// forward; on level ground it equals the heading of AimDirection.
    static float AimYaw(engine::Vector2 drag, engine::Vector3 cameraForward);

    /// Screen position where the press began and the latest one (pixels).
    engine::Vector2 clickReference() const { return _clickReference; }
    engine::Vector2 currentClick() const { return _currentClick; }
    bool onPress() const { return _onPress; }
    bool isAiming() const { return _isAiming; }
    /// The path line's points as last computed.
    const std::array<engine::Vector3, kPathPoints>& pathPoints() const { return _path; }

private:
    void Aim();
    /// Scales the arrow to the force and returns the world position of its tip.
    engine::Vector3 GrowArrow(float force);
    bool PressHitsCreature(engine::Vector2 screen) const;
    void ShowIndicator(bool show);

    bool _onPress = false;
    bool _kwimboPressed = false;
    engine::Vector2 _clickReference;
    engine::Vector2 _currentClick;
    std::array<engine::Vector3, kPathPoints> _path{};
    /// The arrow's scale as authored, which the pull scales down from.
    engine::Vector3 _arrowFullScale{1, 1, 1};
    bool _arrowScaleKnown = false;
    bool _handlersSubscribed = false;
};

} // namespace Pobbin::Game::Kwimbo
