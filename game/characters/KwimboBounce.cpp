#include "game/characters/KwimboBounce.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/KwimboController.h"
#include "game/characters/KwimboFace.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::Kwimbo {

namespace {
constexpr float kWobbleDegrees = 9.0f; // side to side while dizzy
constexpr float kWobbleHz = 2.2f;
constexpr float kStep = 1.0f / 240.0f; // the spring's own step: stable at any frame rate
} // namespace

void KwimboBounce::Kick(float amplitude) {
    // The knock deforms the body at once (a cartoon's squash has no wind-up); the spring
    // brings it back with an overshoot or two.
    if (amplitude > 0 ? amplitude <= _squash : amplitude >= _squash) return;
    _squash = amplitude;
    _speed = 0.0f;
}

void KwimboBounce::OnCollisionEnter(const engine::Collision& collision) {
    float impact = collision.relativeVelocity.magnitude();
    if (collision.contactCount > 0)
        impact = std::fabs(engine::Vector3::Dot(collision.relativeVelocity, collision.GetContact(0).normal));
    if (impact < minImpact) return;
    Kick(std::min(impact * squashPerSpeed, maxSquash));
}

void KwimboBounce::Update() {
    if (!_controller) _controller = gameObject().GetComponent<KwimboController>();
    KwimboController* c = _controller.Get();
    if (!c) return;
    if (!_face) _face = gameObject().GetComponentInChildren<KwimboFace>();
    const float dt = engine::Time::deltaTime();
    _time += dt;

    // A throw starts the creature moving: stretch with the launch speed.
    if (c->isMoving() && !_wasMoving)
        if (const engine::Rigidbody* rb = c->body.Get())
            Kick(-std::min(rb->velocity().magnitude() * stretchPerSpeed, maxStretch));
    _wasMoving = c->isMoving();

    const float k = std::max(stiffness, 1.0f), d = 2.0f * damping * std::sqrt(k);
    for (float left = dt; left > 0.0f; left -= kStep) {
        const float h = std::min(left, kStep);
        _speed += (-k * _squash - d * _speed) * h;
        _squash += _speed * h;
    }
    _squash = std::clamp(_squash, -maxStretch, maxSquash);

    engine::Animator* animator = c->animator.Get();
    if (!animator) return;
    engine::ClipPose overlay;
    const float y = 1.0f - _squash;
    const float xz = 1.0f / std::sqrt(std::max(y, 0.05f));
    overlay.scale = {xz, y, xz};
    overlay.position.y = -halfHeight * (1.0f - y); // the underside stays where it is
    if (const KwimboFace* face = _face.Get(); face && face->mood() == KwimboMood::Dizzy)
        overlay.eulerAngles.z = kWobbleDegrees * std::sin(2.0f * 3.14159265f * kWobbleHz * _time);
    animator->SetOverlay(overlay);
}

} // namespace Pobbin::Game::Kwimbo
