// A level's solid parts rebuilt directly in Bullet, for the benches that compare a level of
// ours against the plain library: the same shapes, placements and contact values.
#pragma once

#include "bench/support/BareBulletWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

/// Creature restitution, combined by maximum with the level's (bumpers stay at 1).
inline constexpr float kCreatureBounce = 0.6f;
/// The creatures' friction; Bullet multiplies it with a static body's.
inline constexpr float kCreatureFriction = 0.6f;

/// The statics of level template `level` ("Levels/SunnySteps"), read from a throwaway
/// instance (its goal left out), in a bare world whose balls ProbeBalls() sweeps from.
/// `ok()` is false when the template did not load.
class BareLevel {
public:
    BareLevel(const std::string& level, float probeRadius);
    bool ok() const { return _ok; }
    BareBulletWorld& bare() { return _bare; }

    /// A creature: a ball of radius 0.5 m whose friction and restitution are the square roots
    /// of the creatures' (the level's side carries the rest of the combined value).
    btRigidBody& AddCreature(const btVector3& position, const btVector3& velocity);

private:
    // The rails' triangle data, which their shapes read; outlives the world's bodies.
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> _meshes;
    std::vector<std::vector<btScalar>> _vertexData;
    std::vector<std::vector<int>> _indexData;
    BareBulletWorld _bare;
    bool _ok = false;
};

} // namespace benchsupport
