/*
 * Fills a Bullet world with static bodies and balls, then sweeps a sphere down from each ball.
 * Adding a body puts it and its shape in owning lists and hands Bullet raw pointers, so the
 * returned references stay good as the lists grow. Balls also go on a second, non-owning list,
 * which the probes walk. The probes start from the balls' current transforms, so they follow the
 * latest step.
 */
#include "bench/support/BareBulletWorld.h"

namespace benchsupport {
namespace {

/// The usual closest-hit sweep, leaving the caster and contact-less bodies out where Bullet
/// picks the candidates.
struct ProbeCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    ProbeCallback(const btVector3& from, const btVector3& to, const btCollisionObject* caster)
        : ClosestConvexResultCallback(from, to), self(caster) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The sweep starts at the caster's own centre, so without the first test the ball could be
        // its own closest hit. The base call keeps Bullet's group and mask filter.
        return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
               ClosestConvexResultCallback::needsCollision(proxy);
    }
};

} // namespace

BareBulletWorld::BareBulletWorld(float probeRadius) : _probe(probeRadius) {
    _world.setGravity(btVector3(0, -9.81f, 0));
    _world.setForceUpdateAllAabbs(false);
    // Our world's solver settings, so both do the same work: a penetration of any depth is
    // pushed out by the split impulse (Bullet's default leaves those under 4 cm to the
    // velocity solver).
    _world.getSolverInfo().m_solverMode |= SOLVER_USE_WARMSTARTING;
    _world.getSolverInfo().m_erp2 = 0.8f;
    _world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

BareBulletWorld::~BareBulletWorld() {
    // The body list is destroyed before the world, whose destructor would otherwise visit freed
    // bodies.
    for (auto& b : _bodies)
        _world.removeRigidBody(b.get());
}

btRigidBody& BareBulletWorld::AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& at,
                                        float friction, float restitution, int flags) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform = at;
    info.m_friction = friction;
    info.m_restitution = restitution;
    _shapes.push_back(std::move(shape));
    btRigidBody* body = _bodies.emplace_back(std::make_unique<btRigidBody>(info)).get();
    // Added with OR because zero mass has already set the static flag, which must survive.
    if (flags) body->setCollisionFlags(body->getCollisionFlags() | flags);
    _world.addRigidBody(body);
    return *body;
}

btRigidBody& BareBulletWorld::AddBall(float radius, const btVector3& position, const btVector3& velocity,
                                      float friction, float restitution, float angularDamping) {
    btCollisionShape* shape = _shapes.emplace_back(std::make_unique<btSphereShape>(radius)).get();
    btVector3 inertia;
    // For a sphere this is 0.4 * mass * radius²: radius 0.5 gives 0.1 on each axis. Left at zero,
    // contacts could not make the ball roll.
    shape->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), position);
    info.m_friction = friction;
    info.m_restitution = restitution;
    info.m_angularDamping = angularDamping;
    btRigidBody* body = _bodies.emplace_back(std::make_unique<btRigidBody>(info)).get();
    body->setLinearVelocity(velocity);
    _world.addRigidBody(body);
    body->forceActivationState(DISABLE_DEACTIVATION);
    _balls.push_back(body);
    return *body;
}

int BareBulletWorld::ProbeBalls(float length) {
    int hits = 0;
    for (btRigidBody* b : _balls) {
        const btVector3 from = b->getWorldTransform().getOrigin();
        // Measured from the centre: with length 0.2 and probe radius 0.4 the sweep reaches 0.6
        // down, 0.1 below a ball of radius 0.5.
        const btVector3 to = from - btVector3(0, length, 0);
        ProbeCallback cb(from, to, b);
        _world.convexSweepTest(&_probe, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb);
        hits += cb.hasHit();
    }
    return hits;
}

} // namespace benchsupport
