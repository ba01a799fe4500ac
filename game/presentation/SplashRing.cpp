#include "game/presentation/SplashRing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game {

namespace {

constexpr int kTexture = 64;       // pixels a side
constexpr float kPixelsPerUnit = 32; // the sprite is 2 m across: its scale is the radius
constexpr float kAboveWater = 0.03f; // metres, so the ring never sinks into the waves' mean

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// A soft white ring touching the texture's edge, shared by every splash.
const std::shared_ptr<engine::Sprite>& RingSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = std::make_shared<engine::Texture2D>(kTexture, kTexture, engine::Color(1, 1, 1, 0));
        texture->name = "SplashRing";
        for (int y = 0; y < kTexture; ++y)
            for (int x = 0; x < kTexture; ++x) {
                const float dx = (x + 0.5f) / kTexture * 2 - 1, dy = (y + 0.5f) / kTexture * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Brightest at 0.86 of the radius, soft inside, crisp outside.
                const float a = r < 0.86f ? Smooth(0.55f, 0.86f, r) : 1.0f - Smooth(0.86f, 0.97f, r);
                texture->SetPixel(x, y, engine::Color(1, 1, 1, a));
            }
        texture->Apply();
        return engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, kPixelsPerUnit, "SplashRing");
    }();
    return sprite;
}

} // namespace

void SplashRing::Awake() {
    // The ring lies on the water (its quad turned to face up) and is shown only while spreading.
    engine::GameObject& ring = world().CreateObject("Ring", &transform());
    ring.transform().SetRotation(engine::Quaternion::Euler({90, 0, 0}));
    auto& renderer = ring.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = RingSprite();
    renderer.SetEnabled(false);
    _ring = &renderer;
}

void SplashRing::OnDestroy() {
    // The ring is a child of this object and goes with it.
    _ring = nullptr;
}

void SplashRing::Play(engine::Vector3 where) {
    engine::SpriteRenderer* ring = _ring.Get();
    if (!ring) return;
    ring->transform().SetPositionAndRotation({where.x, where.y + kAboveWater, where.z},
                                             engine::Quaternion::Euler({90, 0, 0}));
    _age = 0.0f;
    ring->SetEnabled(true);
    Show();
}

float SplashRing::radius() const {
    if (!isPlaying()) return 0.0f;
    const float t = std::clamp(_age / std::max(duration, 1e-3f), 0.0f, 1.0f);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    return startRadius + (endRadius - startRadius) * eased;
}

float SplashRing::opacity() const {
    if (!isPlaying()) return 0.0f;
    const float t = std::clamp(_age / std::max(duration, 1e-3f), 0.0f, 1.0f);
    return 1.0f - t * t;
}

void SplashRing::Show() {
    engine::SpriteRenderer* ring = _ring.Get();
    if (!ring) return;
    const float r = radius();
    ring->transform().SetLocalScale({r, r, 1});
    ring->color = {color.r, color.g, color.b, color.a * opacity()};
}

void SplashRing::Update() {
    if (!isPlaying()) return;
    _age += engine::Time::deltaTime();
    if (_age >= duration) {
        _age = -1.0f;
        if (engine::SpriteRenderer* ring = _ring.Get()) ring->SetEnabled(false);
        return;
    }
    Show();
}

} // namespace Pobbin::Game
