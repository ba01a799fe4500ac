/*
 * Sizes a blob shadow from the object's PrimitiveBody, or from a unit cube when it has none; an
 * invisible body gets no shadow.
 */
#include "game/characters/MoverShadow.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "game/characters/PrimitiveBody.h"

#include <algorithm>

namespace Pobbin::Game {

void AddMoverShadow(engine::GameObject& go) {
    if (go.GetComponent<engine::BlobShadow>()) return;
    engine::Vector3 size = engine::Vector3::one();
    if (const PrimitiveBody* body = go.GetComponent<PrimitiveBody>()) {
        if (!body->visible) return;
        size = body->shape == "Box" ? body->size : engine::Vector3(body->size.x, body->size.y, body->size.x);
    }
    auto& shadow = go.AddComponent<engine::BlobShadow>();
    // A little wider than the box, so a soft rim shows round its foot.
    const float depth = std::max(size.z, 0.1f);
    // The radius follows depth and the stretch is width over depth: a 4 by 1 box gets 0.6 and 4.
    shadow.radius = 0.6f * depth;
    shadow.stretch = std::max(size.x, 0.1f) / depth;
    shadow.bottomOffset = 0.5f * size.y;
}

} // namespace Pobbin::Game
