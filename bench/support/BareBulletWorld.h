// The plain-library side of the physics benches: a Bullet dynamics world built and stepped
// directly, with static bodies, rolling balls and the balls' downward ground probes.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace benchsupport {

/// A bare Bullet world (default collision configuration, dynamic AABB tree broad-phase,
/// sequential impulse solver) with gravity -9.81 m/s² on y, AABBs updated only for moving
/// bodies and the split impulse for every penetration, as our layer sets it. Owns every shape and body added; removes them on destruction.
class BareBulletWorld {
public:
    /// `probeRadius`: radius in metres of the sphere ProbeBalls() sweeps.
    explicit BareBulletWorld(float probeRadius);
    ~BareBulletWorld();
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    /// The world itself, for settings a bench adds.
    btDiscreteDynamicsWorld& world() { return _world; }

    /// Adds a static body of `shape` at `at`; `flags` are added to its collision flags before
    /// it enters the world. Bullet multiplies the friction and restitution of a contact's pair.
    btRigidBody& AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& at, float friction,
                           float restitution = 0, int flags = 0);

    /// Adds a sphere of `radius` metres and mass 1 kg at `position`, moving at `velocity` (m/s),
    /// never deactivated and probed by ProbeBalls().
    btRigidBody& AddBall(float radius, const btVector3& position, const btVector3& velocity, float friction,
                         float restitution = 0, float angularDamping = 0);

    /// One step of `seconds`, no substeps.
    void Step(float seconds) { _world.stepSimulation(seconds, 0); }

    /// Sweeps the probe sphere `length` metres down from every ball, as the closest hit that
    /// leaves the ball itself and bodies without contact response out where Bullet picks the
    /// candidates. Returns how many probes hit something.
    int ProbeBalls(float length);

private:
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<btRigidBody*> _balls;
    btSphereShape _probe;
};

} // namespace benchsupport
