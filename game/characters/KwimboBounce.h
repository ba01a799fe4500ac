#pragma once
/// The creature's body language on top of its animation clips: a springy squash when it hits
/// the ground or a wall (deeper the harder the knock), a stretch along its height at launch,
/// and a wobble while its face is dizzy. Sits on the creature's root beside its
/// KwimboController and bends the model through the animator's overlay.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
}

namespace Pobbin::Game::Kwimbo {

class KwimboController;
class KwimboFace;

class KwimboBounce : public engine::Component {
public:
    /// Squash fraction per m/s of impact along the contact normal, and its limit.
    float squashPerSpeed = 0.025f;
    float maxSquash = 0.22f;
    /// Stretch fraction per m/s of launch speed, and its limit.
    float stretchPerSpeed = 0.02f;
    float maxStretch = 0.25f;
    /// Knocks softer than this (m/s) leave the body alone: rolling over seams stays smooth.
    float minImpact = 1.5f;
    /// Spring of the squash: 1/s^2 stiffness and the damping ratio (below 1 it overshoots).
    float stiffness = 260.0f;
    float damping = 0.3f;
    /// Half-height of the body (metres): squashes keep its underside on the ground.
    float halfHeight = 0.5f;

    /// Current squash fraction: positive squashed, negative stretched.
    float squash() const { return _squash; }

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Kick(float squashSpeed);
    engine::Ref<KwimboController> _controller;
    engine::Ref<KwimboFace> _face;
    float _squash = 0.0f;
    float _speed = 0.0f; ///< of the squash, 1/s
    float _time = 0.0f;
    bool _wasMoving = false;
};

} // namespace Pobbin::Game::Kwimbo
