/*
 * Turns a level template into static Bullet bodies. The constructor instantiates the level in a
 * temporary world, walks its transforms and converts each solid primitive to a box, convex hull or
 * triangle mesh, which one lambda places and gives its contact values. Those values are divided by
 * the square root of the creature's, and AddCreature() gives its balls that same root, so the two
 * must change together. Rail meshes keep their triangle data in members, because Bullet reads it
 * in place.
 */
#include "bench/support/BareLevel.h"

#include "engine/core/Clock.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Primitives.h"
#include "game/characters/PrimitiveBody.h"
#include "game/core/GameComponentTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

namespace benchsupport {
namespace {

using engine::Vector3;
using Pobbin::Game::PrimitiveBody;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}

} // namespace

BareLevel::BareLevel(const std::string& level, float probeRadius) : _bare(probeRadius) {
    const float sqrtCreatureFriction = std::sqrt(kCreatureFriction);
    const float sqrtCreatureBounce = std::sqrt(kCreatureBounce);
    auto addStatic = [&](std::unique_ptr<btCollisionShape> shape, const engine::Transform& t,
                         const PrimitiveBody& p) {
        // Example: a part with friction 0.4 averages to 0.5 with the creature's 0.6 and is stored
        // as 0.5 / 0.775 = 0.645; times the creature's 0.775 that is 0.5 again. Bounciness 1 is
        // stored as 1.291 and comes back as 1.
        const engine::Quaternion q = t.rotation();
        // Bullet multiplies the two values; these products equal what our materials combine
        // to against a creature (friction averaged, restitution by maximum).
        _bare.AddStatic(std::move(shape), btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position())),
                        (kCreatureFriction + p.friction) * 0.5f / sqrtCreatureFriction,
                        std::max(kCreatureBounce, p.bounciness) / sqrtCreatureBounce,
                        p.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    };
    engine::SimulatedClock clock;
    engine::World scratch(clock);
    Pobbin::Game::RegisterGameComponentTypes();
    auto made = engine::Template::Instantiate(level, nullptr);
    if (!made) return;
    std::vector<engine::Transform*> open{&made.object->transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        // Children are queued before the part itself is tested, so those under a skipped or empty
        // parent are still visited.
        for (engine::Transform* c : t->children())
            open.push_back(c);
        const PrimitiveBody* p = t->gameObject().GetComponent<PrimitiveBody>();
        if (!p || !p->solid || t->gameObject().tag == "Goal") continue;
        if (p->shape == "Box") {
            // Bullet takes half extents: a size of 4 x 1 x 2 becomes 2, 0.5, 1.
            addStatic(std::make_unique<btBoxShape>(Bt(p->size) * 0.5f), *t, *p);
        } else if (p->shape == "Cylinder" || p->shape == "Ramp") {
            auto mesh = p->shape == "Ramp" ? engine::Primitives::Ramp(p->size.x, p->size.z, p->size.y)
                                           : engine::Primitives::Cylinder(p->size.x * 0.5f, p->size.y);
            // Each corner once, in the order met, as our world builds its hulls.
            auto hull = std::make_unique<btConvexHullShape>();
            // Keyed on the exact bits of the coordinates, so only identical corners merge; nearly
            // equal ones both stay.
            std::set<std::array<uint32_t, 3>> seen;
            for (const engine::Vertex& v : mesh->vertices)
                if (seen.insert({std::bit_cast<uint32_t>(v.position.x), std::bit_cast<uint32_t>(v.position.y),
                                 std::bit_cast<uint32_t>(v.position.z)})
                        .second)
                    hull->addPoint(Bt(v.position), false);
            // Needed once after the loop, since the points were added with the bounds update
            // turned off.
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            addStatic(std::move(hull), *t, *p);
        } else if (p->shape == "Rail") {
            std::vector<Vector3> path;
            // Three floats make a point and an incomplete tail is dropped: 7 values give 2 points.
            for (size_t i = 0; i + 2 < p->points.size(); i += 3)
                path.push_back({p->points[i], p->points[i + 1], p->points[i + 2]});
            auto mesh = engine::Primitives::Rail(path, p->tubeRadius);
            // Growing the outer list moves the inner vectors but not their buffers, so pointers
            // given to earlier rails stay valid. This buffer must be complete before its address
            // is taken below.
            auto& verts = _vertexData.emplace_back();
            for (const engine::Vertex& v : mesh->vertices)
                verts.insert(verts.end(), {v.position.x, v.position.y, v.position.z});
            auto& idx = _indexData.emplace_back(mesh->indices.begin(), mesh->indices.end());
            _meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3), idx.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), verts.data(),
                static_cast<int>(3 * sizeof(btScalar))));
            addStatic(std::make_unique<btBvhTriangleMeshShape>(_meshes.back().get(), true), *t, *p);
        }
    }
    // Reached whenever the template loaded, even if no part of it was solid.
    _ok = true;
}

btRigidBody& BareLevel::AddCreature(const btVector3& position, const btVector3& velocity) {
    // The square roots: two creatures meeting combine to the creatures' own values, as ours do.
    return _bare.AddBall(0.5f, position, velocity, std::sqrt(kCreatureFriction), std::sqrt(kCreatureBounce));
}

} // namespace benchsupport
