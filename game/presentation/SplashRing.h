#pragma once
/// A ring that spreads over the water where something fell in, then fades: flat on the
/// surface, growing from `startRadius` to `endRadius` metres over `duration` seconds (easing
/// out) while its alpha falls to nothing. One transparent quad with a generated ring texture,
/// so a splash costs one draw while it lasts and none after.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"

namespace Pobbin::Game {

class SplashRing : public engine::Component {
public:
    float duration = 0.9f;   ///< seconds
    float startRadius = 0.35f; ///< metres
    float endRadius = 1.9f;  ///< metres
    engine::Color color{1.0f, 1.0f, 1.0f, 0.85f};

    /// Starts the ring on the water surface at `where`; restarts one still spreading.
    void Play(engine::Vector3 where);
    /// Whether a ring is spreading now.
    bool isPlaying() const { return _age >= 0.0f; }
    /// The ring's radius now, metres (0 when none is spreading).
    float radius() const;
    /// Its opacity now, 0..1 of `color`'s alpha.
    float opacity() const;
    /// The ring's quad (shown only while spreading).
    const engine::SpriteRenderer* renderer() const { return _ring.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    engine::Ref<engine::SpriteRenderer> _ring;
    float _age = -1.0f;
};

} // namespace Pobbin::Game
