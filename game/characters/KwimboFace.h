#pragma once
/// The creature's face and mood: eyes that look along the aim while aiming and along the motion
/// otherwise, a blink every few seconds (drawn from the run's seed), and a mouth by mood:
/// focused while aiming, an "O" in the air, dizzy for a while after a bumper, a grin at the
/// goal. It sits on the body's mesh node and draws through a child "Face" renderer of its own,
/// rebuilt only when the face changes.
///
/// It reads the KwimboController above it, if any; without one (a podium) the creature looks
/// ahead calmly unless SetMood says otherwise.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/CreatureFace.h"

#include <cstdint>
#include <memory>

namespace engine {
class Camera;
class Mesh;
class Transform;
class MeshRenderer;
} // namespace engine

namespace Pobbin::Game::Kwimbo {

class KwimboController;

enum class KwimboMood : uint8_t {
    Calm,     ///< resting: a small smile
    Focused,  ///< aiming: narrowed eyes, a straight mouth
    Airborne, ///< in the air: wide eyes, an "O"
    Dizzy,    ///< after a bumper: spiralling eyes, a wavy mouth
    Happy,    ///< at the goal: smiling eyes, a grin
};

class KwimboFace : public engine::Component {
public:
    /// Radius of the CreatureBody the face lies on, metres.
    float radius = 0.5f;
    /// Seconds between blinks, drawn evenly from this range.
    float blinkGapMin = 2.0f;
    float blinkGapMax = 5.0f;
    /// Seconds a blink takes, closed in the middle.
    float blinkLength = 0.18f;
    /// Seconds the creature stays dizzy after a bumper hit.
    float dizzySeconds = 2.5f;
    /// Seconds off the ground before the face shows it is flying (short hops stay calm).
    float airborneDelay = 0.15f;

    /// Shows `mood` for `seconds` over whatever the creature is doing (the goal grin of a
    /// celebration); a later call replaces it, and 0 seconds ends it.
    void SetMood(KwimboMood mood, float seconds);
    /// Starts the dizzy spell a bumper hit gives (the controller calls it).
    void MakeDizzy();

    KwimboMood mood() const { return _mood; }
    const engine::CreatureFacePose& pose() const { return _pose; }
    /// Blinks begun since the face woke.
    int blinks() const { return _blinks; }
    /// World position of eye 0 (left) or 1 (right), and of its pupil.
    engine::Vector3 EyeWorld(int eye) const;
    engine::Vector3 PupilWorld(int eye) const;
    /// The renderer drawing the face (null before Awake).
    engine::MeshRenderer* renderer() const;

    void Awake() override;
    void LateUpdate() override;

private:
    KwimboMood MoodNow(const KwimboController* c, float dt);
    engine::Vector3 GazeTarget(const KwimboController* c, const engine::Transform& face) const;
    float FaceYawTarget(const engine::Camera* camera) const;
    float NextRandom(uint32_t& state, float lo, float hi);

    std::shared_ptr<engine::Mesh> _mesh;
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::Ref<KwimboController> _controller;
    engine::CreatureFacePose _pose;
    engine::CreatureFacePose _builtPose;
    bool _built = false;
    KwimboMood _mood = KwimboMood::Calm;
    KwimboMood _heldMood = KwimboMood::Calm;
    float _heldFor = 0.0f;
    float _dizzyFor = 0.0f;
    float _airTime = 0.0f;
    bool _wasActive = false;
    bool _atGoal = false;
    // Blinks and glances each draw from a generator of their own, seeded from the run's seed.
    uint32_t _blinkRng = 1;
    uint32_t _glanceRng = 1;
    float _toBlink = 3.0f;
    float _blinkTime = -1.0f; ///< seconds into the current blink, or < 0 between blinks
    int _blinks = 0;
    float _toGlance = 2.0f;
    engine::Vector3 _glance{0, 0, 1};
    engine::Vector3 _gaze{0, 0, 1}; ///< world space, smoothed
    float _faceYaw = 0.0f;          ///< degrees the face is turned from the body's front
    bool _moving = false;
};

} // namespace Pobbin::Game::Kwimbo
