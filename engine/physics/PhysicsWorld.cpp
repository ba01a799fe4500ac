/*
 * Runs the game's colliders inside a Bullet dynamics world and keeps transforms and bodies in
 * agreement. Add builds a Body (shape, rigid body, remembered pose) for a collider, and Rebuild
 * replaces it in place when its shape, scale or layer changes. PreFixedStep comes before each
 * step's game code; FixedStep then takes over moved transforms, steps Bullet once, writes poses
 * back and compares the touching pairs with the previous step's to queue enter and exit events.
 * DeliverEvents drains that queue into component callbacks, which may themselves add or remove
 * colliders. PostUpdate shows blended poses between steps, and the ray, sweep and overlap queries
 * read the same Bullet world through one shared filter.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HullShape.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <set>

namespace engine {

using namespace physics_detail;

namespace physics_detail {

// --- material combination (Bullet asks per new contact point) --------------------------------

namespace {

// The callbacks are process-wide: they serve the scratch worlds too, whose objects carry their
// material directly.
const PhysicsMaterial* MaterialOf(const btCollisionObject* o) {
    // A scratch object's user pointer is the material itself, not a Body, so this test has to come
    // before Body::Of reads the pointer.
    if (o->getUserIndex() == kScratchObject) return static_cast<const PhysicsMaterial*>(o->getUserPointer());
    const Body* b = Body::Of(o);
    return b ? &b->collider->material() : nullptr;
}

// With both materials known, the values come from the colliders at the moment Bullet asks. The
// friction that Add stores on the rigid body counts only in the fallback below.
btScalar CombineFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial* ma = MaterialOf(o0);
    const PhysicsMaterial* mb = MaterialOf(o1);
    if (!ma || !mb) return btMin(o0->getFriction() * o1->getFriction(), btScalar(10)); // Bullet's own rule
    return PhysicsMaterial::Combine(ma->friction, ma->frictionCombine, mb->friction, mb->frictionCombine);
}

// Works like CombineFriction. The fallback is the plain product, so 0.5 against 0.5 gives 0.25.
btScalar CombineRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    const PhysicsMaterial* ma = MaterialOf(o0);
    const PhysicsMaterial* mb = MaterialOf(o1);
    if (!ma || !mb) return o0->getRestitution() * o1->getRestitution();
    return PhysicsMaterial::Combine(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine);
}

} // namespace

// --- exact distances to primitive shapes, for "does the query start inside it" ----------------

bool SignedDistance(const btCollisionShape* shape, const btVector3& p, btScalar& distance,
                    btVector3& normal) {
    // The point p is in the shape's own frame. The distance is negative inside and the normal is a
    // unit vector pointing out of the shape. On a false result neither output has been set.
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btScalar len = p.length();
        // At the centre there is no direction to normalise, so straight up stands in and the
        // division by zero is avoided.
        normal = len > btScalar(1e-6) ? p / len : btVector3(0, 1, 0);
        distance = len - r;
        return true;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        // Each part of q tells how far p lies beyond the face on that axis, negative while within
        // it. For half extents of 1 and p = (0.5, 0.9, 0), q is (-0.5, -0.1, -1).
        const btVector3 q(btFabs(p.x()) - h.x(), btFabs(p.y()) - h.y(), btFabs(p.z()) - h.z());
        // The largest part belongs to the nearest face. In the example it is -0.1, so p is inside,
        // the axis is y, the normal is (0, 1, 0) and the distance is -0.1. One part at or above 0
        // makes this 0 and leads to the outside case.
        const btScalar inside = btMin(btMax(q.x(), btMax(q.y(), q.z())), btScalar(0));
        if (inside < 0) {
            const int axis = q.x() >= q.y() && q.x() >= q.z() ? 0 : (q.y() >= q.z() ? 1 : 2);
            normal.setZero();
            normal[axis] = p[axis] >= 0 ? 1 : -1;
            distance = inside;
            return true;
        }
        const btVector3 closest(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                                btClamped(p.z(), -h.z(), h.z()));
        const btVector3 d = p - closest;
        distance = d.length();
        normal = distance > btScalar(1e-6) ? d / distance : btVector3(0, 1, 0);
        return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCapsuleShape*>(shape);
        const int axis = c->getUpAxis();
        const btScalar hh = c->getHalfHeight();
        btVector3 onAxis(0, 0, 0);
        // A capsule is a sphere swept along a segment, so the nearest point of the segment turns
        // this into the sphere case. With a half height of 1, a radius of 0.5 and p 2 up the axis,
        // the clamp gives 1 and the distance is 1 - 0.5 = 0.5.
        onAxis[axis] = btClamped(p[axis], -hh, hh);
        const btVector3 d = p - onAxis;
        const btScalar len = d.length();
        normal = len > btScalar(1e-6) ? d / len : btVector3(0, 1, 0);
        distance = len - c->getRadius();
        return true;
    }
    default:
        if (!shape->isConvex()) return false; // a surface: nothing to be inside of
        {
            // Every other convex shape is measured by GJK and EPA against a sphere of radius 0 at
            // p, which amounts to the point itself.
            btGjkEpaSolver2::sResults r;
            distance = btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(shape),
                                                       btTransform::getIdentity(), r);
            normal = r.normal.length2() > 0 ? r.normal : btVector3(0, 1, 0);
            // Outside the shape, the normal is the direction from the nearest surface point to p.
            // The solver's own normal stays in use only when p is inside or both points coincide.
            if (distance > 0 && (p - r.witnesses[0]).length2() > 0)
                normal = (p - r.witnesses[0]).normalized();
            return true;
        }
    }
}

// Sorts a sphere against one object: its centre inside, reaching in from outside, clear of it, or
// Unknown for a surface without an interior. The outputs normal and point are in world space and
// are written only for Overlapping, so callers must not read them for another result.
StartState StartOf(const btCollisionObject& o, const btVector3& center, btScalar radius, btVector3& normal,
                   btVector3& point) {
    const btTransform& t = o.getWorldTransform();
    // The test runs in the object's frame. The shape already contains the world scale, so
    // distances there are still metres.
    const btVector3 local = t.invXform(center);
    btScalar distance;
    btVector3 n;
    if (const HullShape* hull = HullShape::Of(o.getCollisionShape())) {
        // Clear of the sphere, inside the hull, or straight above a face: told by the hull's
        // face and edge planes. Reaching an edge or a corner: GJK answers. Distances are to the
        // surface rounded by the margin, as GJK's; the slack covers rounding.
        constexpr btScalar kSlack = 1e-4f;
        const HullShape::FaceDistance f = hull->DistanceAboveFaces(local);
        if (f.distance - hull->getMargin() > radius + kSlack) return StartState::Clear;
        if (f.distance < -kSlack && hull->solid()) return StartState::Inside;
        // An exact face distance needs no GJK run; only the margin comes off. A face distance of
        // 0.3 with a margin of 0.005 leaves 0.295.
        if (f.exact) {
            distance = f.distance - hull->getMargin();
            n = f.normal;
        } else if (hull->DistanceAboveEdges(local) - hull->getMargin() > radius + kSlack) {
            return StartState::Clear;
        } else if (!SignedDistance(o.getCollisionShape(), local, distance, n)) {
            return StartState::Unknown;
        }
    } else if (!SignedDistance(o.getCollisionShape(), local, distance, n)) {
        return StartState::Unknown;
    }
    // Inside is about the centre alone. A sphere of radius 0.5 whose centre is 0.3 above the
    // surface is Overlapping, and one at 0.6 is Clear.
    if (distance < 0) return StartState::Inside;
    if (distance > radius) return StartState::Clear;
    normal = t.getBasis() * n;
    // Going back from the centre along the normal by the distance lands on the surface: a centre
    // at height 1.3 with distance 0.3 gives a point at height 1.
    point = t(local - n * distance);
    return StartState::Overlapping;
}

// Turns the start state into what a sweep should do with the object. The output facing is written
// only when the sphere overlaps at the start.
SweepStart SweepStartOf(const btCollisionObject& o, const btVector3& origin, btScalar radius,
                        const btVector3& direction, btVector3& normal, btVector3& point, btScalar& facing) {
    switch (StartOf(o, origin, radius, normal, point)) {
    case StartState::Inside:
        return SweepStart::Skip;
    case StartState::Overlapping:
        // Already reaching into it: a hit at distance 0 if the sweep moves into it, none if it
        // moves along or away (a wall beside a ground probe).
        facing = normal.dot(direction);
        // Both vectors are unit length, so facing is -1 for a head-on move and 0 along the
        // surface. The limit of -0.1 also skips sweeps that dip into the surface by less than
        // about 6 degrees, so sliding along a wall does not count as hitting it.
        return facing > btScalar(-0.1) ? SweepStart::Skip : SweepStart::Touch;
    // Clear and Unknown both go on to the real sweep. For a concave mesh, that sweep is the first
    // true test.
    default:
        return SweepStart::Sweep;
    }
}

// --- the Bullet world ------------------------------------------------------------------------

/// Broad-phase pair filter: the layer matrix, and no pairs that could never report anything.
struct PairFilter final : btOverlapFilterCallback {
    // The filter uses this without a null test, so it has to be set before the first body enters
    // the world.
    const PhysicsWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The Bullet side of a PhysicsWorld together with the state that outlasts a single step: the
// bodies, the touching pairs and the event queue.
struct WorldImpl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four parts it is given, so it is built once they exist and destroyed
    // before them. Keep this order when adding members.
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    // These pointers do not own anything: each Body belongs to its Collider, and Remove, Forget or
    // the world's destructor has to take it out of here first.
    std::vector<Body*> bodies; ///< in the world, in order of entry
    /// The kinematic and dynamic ones among `bodies`, in the same order: the step's per-body
    /// work never touches the level's static geometry. Rebuilt after bodies enter or leave.
    std::vector<Body*> movers;
    bool moversStale = false;
    // Starts at 1 because a serial of 0 marks a Body that has not been given one yet.
    uint32_t nextSerial = 1;
    float stepLength = 0.02f;      ///< the step the drag factors were computed for
    double lastStepFrameStart = 0; ///< game time at the start of the last stepping frame

    // The entries hold raw Body pointers. Remove and Forget erase the pairs of a leaving body, so
    // none is left pointing at it.
    std::vector<Pair> pairs; ///< touching after the last step, by key
    // Collects the new pairs during ScanContacts and then trades places with pairs, so both
    // vectors keep their storage from step to step.
    std::vector<Pair> scan;
    std::vector<ContactEvent> events;
    // Events before this index have been handed out; those from it onwards are still waiting and
    // can be cancelled.
    size_t nextEvent = 0;
    bool delivering = false;
    // There is one buffer per world, changed even by const queries, so two multi-hit sweeps on the
    // same world must not overlap in time.
    mutable std::vector<RaycastHit> hits; ///< scratch of the multi-hit sweep

    static const std::vector<Body*>& BodiesOf(const PhysicsWorld& w) { return w._impl->bodies; }

    /// Not to be held across anything that adds, removes or rebuilds a body.
    const std::vector<Body*>& Movers() {
        // Rebuilt on demand, so adding a hundred colliders in a row costs one pass over the bodies
        // instead of a hundred.
        if (moversStale) {
            movers.clear();
            for (Body* b : bodies)
                if (b->motion != Motion::Static) movers.push_back(b);
            moversStale = false;
        }
        return movers;
    }

    static bool PairAllowed(const PhysicsWorld& w, const Body& a, const Body& b) {
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
        // Without a dynamic body nothing can be pushed, so such a pair matters only for trigger
        // events. A kinematic door against a static wall is dropped, while the same door against a
        // trigger zone is kept.
        if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic && !a.trigger && !b.trigger)
            return false;
        if (!w.LayersCollide(a.layer, b.layer)) return false;
        // Static colliders riding on a body (its object's other colliders, its children's)
        // never touch that body.
        auto rides = [](const Body& s, const Body& on) {
            return s.motion == Motion::Static && on.motion != Motion::Static &&
                   s.collider->transform().IsChildOf(on.collider->transform());
        };
        // The broad phase hands over the two bodies in no set order, so both directions are
        // tested.
        return !rides(a, b) && !rides(b, a);
    }
};

// Once a filter callback is installed, Bullet asks it in place of its own group and mask test, so
// this alone decides which pairs are formed. An object without a Body gets no pairs.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Body* a = Body::Of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body* b = Body::Of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return WorldImpl::PairAllowed(*owner, *a, *b);
}

// Converts a drag that scales velocity by (1 - drag * dt) each step into Bullet's damping, which
// scales it by (1 - damping) ^ dt. With drag 5 and dt 0.02 the factor is 0.9, the damping is 1 -
// 0.9 ^ 50, about 0.9948, and Bullet's step gives 0.9 again.
btScalar DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0;
    const float factor = 1.0f - drag * dt;
    // A drag this strong stops the body within one step: drag 60 at 0.02 s gives a factor of -0.2.
    // Full damping is returned, as a negative base has no real power here.
    if (factor <= 0.0f) return 1;
    return btScalar(1.0f - std::pow(factor, 1.0f / dt));
}

const std::vector<Body*>& BodiesOf(const PhysicsWorld& world) {
    return WorldImpl::BodiesOf(world);
}

} // namespace physics_detail

// --- construction ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _world(World::CurrentOrNull()), _impl(std::make_unique<WorldImpl>()) {
    (void)physics_detail::BulletRecycler(); // links the recycler in, installed before main
    // Every layer starts out colliding with every other one. Bit b of entry a stands for the pair
    // of layers a and b.
    for (uint32_t& m : _layerMasks)
        m = ~0u;
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    // The owner is set before the filter is handed to the pair cache, since the first pair to be
    // judged already needs it.
    _impl->filter.owner = this;
    btDiscreteDynamicsWorld& d = _impl->dynamics;
    d.getPairCache()->setOverlapFilterCallback(&_impl->filter);
    d.setGravity(ToBt(_gravity));
    // Static geometry never moves by itself; moved colliders get their bounds updated explicitly.
    d.setForceUpdateAllAabbs(false);
    d.getSolverInfo().m_solverMode |= SOLVER_USE_WARMSTARTING;
    // Push bodies out of a penetration (a hard landing sinks a step's travel into the ground)
    // within a few steps, as other engines do, instead of Bullet's slow default; the split
    // impulse corrects positions only, so no energy is added.
    d.getSolverInfo().m_erp2 = 0.8f;
    // Bullet uses the split impulse only for contacts deeper than this threshold. At 0 it covers
    // all penetrating contacts, so the strong correction above never turns into speed.
    d.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    _impl->pairs.reserve(64);
    _impl->movers.reserve(64);
    _impl->scan.reserve(64);
    _impl->events.reserve(64);
    _impl->hits.reserve(32);
}

// Colliders own their Bodies and may live longer than the world, so each Body is marked as outside
// it. A later Remove or Forget then returns early instead of reaching into a dead world. No exit
// events are sent.
PhysicsWorld::~PhysicsWorld() {
    for (Body* b : _impl->bodies) {
        _impl->dynamics.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->world = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    PhysicsWorld& p = world.GetOrAddSystem<PhysicsWorld>();
    // The constructor took whichever world was current at the time, which may be another one or
    // none, so the real owner is set here.
    p._world = &world;
    return p;
}

size_t PhysicsWorld::colliderCount() const {
    return _impl->bodies.size();
}

// --- settings ----------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(Vector3 gravity) {
    _gravity = gravity;
    _impl->dynamics.setGravity(ToBt(gravity));
    // Bodies with a Rigidbody carry the flag that shuts out world gravity, so the call above does
    // not reach them. Dynamic ones that use gravity get the new value one by one, and the others
    // keep zero.
    for (Body* b : _impl->bodies)
        if (b->motion == Motion::Dynamic && b->rigidbody() && b->rigidbody()->useGravity())
            b->body->setGravity(ToBt(gravity));
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("Physics: layer numbers must be 0..31");
        return;
    }
    if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        // Both entries change together to keep the matrix symmetric. Ignoring layers 3 and 5
        // clears bit 5 of entry 3 and bit 3 of entry 5.
        _layerMasks[layerA] &= ~bitB;
        _layerMasks[layerB] &= ~bitA;
    } else {
        _layerMasks[layerA] |= bitB;
        _layerMasks[layerB] |= bitA;
    }
    // The broad phase filters pairs only when they first overlap: put the affected colliders
    // back so their pairs are judged again.
    std::vector<Body*> affected;
    // The bodies are gathered first because Rebuild takes each one out of the list and puts it
    // back, which would upset a loop running over that list.
    for (Body* b : _impl->bodies)
        if (b->layer == layerA || b->layer == layerB) affected.push_back(b);
    for (Body* b : affected)
        Rebuild(*b->collider);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers out of range count as not ignored, in line with IgnoreLayerCollision refusing to
    // change them.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !LayersCollide(layerA, layerB);
}

// --- bodies ------------------------------------------------------------------------------------

namespace {

float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

/// The points of packed xyz triples `xyz`, each once (the same bits), in the order they first
/// appear.
std::vector<btScalar> DistinctPoints(const std::vector<btScalar>& xyz) {
    // Comparing bits gives a strict order even for NaN, and it keeps 0.0 and -0.0 as two points.
    // The cast to 32 bits requires a single-precision btScalar.
    std::set<std::array<uint32_t, 3>> seen;
    std::vector<btScalar> out;
    out.reserve(xyz.size());
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const std::array<uint32_t, 3> bits{std::bit_cast<uint32_t>(xyz[i]),
                                           std::bit_cast<uint32_t>(xyz[i + 1]),
                                           std::bit_cast<uint32_t>(xyz[i + 2])};
        // The insert succeeds only for bits not met before. A cube stored with four corners for
        // each of its six faces goes from 24 points to 8.
        if (seen.insert(bits).second) out.insert(out.end(), {xyz[i], xyz[i + 1], xyz[i + 2]});
    }
    return out;
}

/// Builds the collision shape of `c` at world scale `s` into `b`.
void BuildShape(Body& b, Collider& c, Vector3 s, bool needsConvex) {
    // Add calls this while the body is outside the dynamics world, which matters because the shape
    // and mesh data Bullet points at are replaced here.
    b.meshInterface.reset();
    // Sizes take the absolute scale, as a mirrored object is just as large. Mesh vertices below
    // use the signed scale, so they are mirrored too.
    const Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    switch (c.shape()) {
    case ColliderShape::Sphere: {
        auto& sc = static_cast<SphereCollider&>(c);
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
        // becomes 1. The lower limit keeps a zero radius or scale from producing an empty shape.
        b.shape = std::make_unique<btSphereShape>(std::max(1e-4f, sc.radius() * MaxAbs(s)));
        break;
    }
    case ColliderShape::Box: {
        auto& bc = static_cast<BoxCollider&>(c);
        const Vector3 h = Vector3::Scale(bc.size(), as) * 0.5f;
        auto box = std::make_unique<btBoxShape>(
            btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
        // Keep the rounding margin inside even thin boxes.
        const float minHalf = std::min({h.x, h.y, h.z});
        // Bullet's default margin is 0.04, so boxes with a half extent from 0.08 up keep it. Below
        // that the margin is half the thinnest half extent: 0.05 gives 0.025. The outer size of
        // the box does not change.
        if (minHalf < 0.08f) box->setMargin(std::max(1e-4f, minHalf * 0.5f));
        b.shape = std::move(box);
        break;
    }
    case ColliderShape::Capsule: {
        auto& cc = static_cast<CapsuleCollider&>(c);
        const int axis = std::clamp(cc.direction(), 0, 2);
        const float axisScale = as[axis];
        // The radius follows the larger of the two scales across the axis, and the height follows
        // the scale along it.
        const float radialScale = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
        const float r = std::max(1e-4f, cc.radius() * radialScale);
        // Bullet expects the length of the straight part without the caps. A height of 2 with
        // radius 0.5 gives 1, and a height below twice the radius gives 0, which leaves a sphere.
        const float cylinder = std::max(0.0f, cc.height() * axisScale - 2.0f * r);
        if (axis == 0)
            b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 2)
            b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else
            b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    }
    case ColliderShape::Mesh: {
        auto& mc = static_cast<MeshCollider&>(c);
        const auto& verts = mc.vertices();
        const auto& tris = mc.triangles();
        b.meshVertices.clear();
        for (Vector3 v : verts) {
            // The scale goes into the vertices because a Bullet pose holds only rotation and
            // translation. That is why a change of scale needs a Rebuild.
            b.meshVertices.push_back(v.x * s.x);
            b.meshVertices.push_back(v.y * s.y);
            b.meshVertices.push_back(v.z * s.z);
        }
        bool convex = mc.convex();
        if (!convex && needsConvex) {
            Log::Warning(
                "Physics: a concave mesh collider on a dynamic body or trigger uses its convex hull (" +
                c.gameObject().name + ")");
            convex = true;
        }
        size_t validTris = 0;
        b.meshIndices.clear();
        // Leftover indices at the end that do not fill a triangle are ignored.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const int i0 = tris[i], i1 = tris[i + 1], i2 = tris[i + 2];
            const int n = static_cast<int>(verts.size());
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue; // skip bad indices
            b.meshIndices.insert(b.meshIndices.end(), {i0, i1, i2});
            ++validTris;
        }
        // A convex hull needs only points, so a missing triangle list is a problem for concave
        // meshes alone.
        if (verts.empty() || (!convex && validTris == 0)) {
            // Nothing to collide with yet (a mesh is usually set right after AddComponent).
            if (!verts.empty())
                Log::Warning("Physics: mesh collider without valid triangles (" + c.gameObject().name + ")");
            // A tiny sphere stands in, because the body needs some shape before it can enter the
            // world.
            b.shape = std::make_unique<btSphereShape>(1e-4f);
            break;
        }
        if (convex) {
            // Each corner once: a render mesh repeats a corner for every face that meets there,
            // and every support query of the hull visits every point it holds.
            const std::vector<btScalar> corners = DistinctPoints(b.meshVertices);
            auto hull = std::make_unique<HullShape>(corners.data(), static_cast<int>(corners.size() / 3),
                                                    static_cast<int>(3 * sizeof(btScalar)));
            hull->setMargin(0.005f);
            b.shape = std::move(hull);
        } else {
            // Bullet keeps pointers into these arrays instead of copying them. They live in the
            // Body for that reason and must not be resized while the shape is in use.
            b.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(validTris), b.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(verts.size()), b.meshVertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshInterface.get(), true);
        }
        break;
    }
    }
    // Kept so that SyncTransforms can notice a new world scale and have the shape built again.
    b.scale = s;
    b.centerOffset = ToBt(Vector3::Scale(c.center(), s));
}

void ApplyRigidbodySettings(Body& b, Rigidbody& rb, const PhysicsWorld& w, float dt) {
    btRigidBody& body = *b.body;
    const RigidbodyConstraints c = rb.constraints();
    ApplyConstraints(body, c);
    body.setDamping(DampingFor(rb.drag(), dt), DampingFor(rb.angularDrag(), dt));
    // Without this flag Bullet would put the world's gravity on the body in addRigidBody and in
    // its own setGravity, undoing useGravity = false. It therefore has to be set before the body
    // is added.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() && b.motion == Motion::Dynamic ? ToBt(w.gravity()) : btVector3(0, 0, 0));
}

} // namespace

// Calling this for a collider already in the world does nothing, so a changed collider has to go
// through Rebuild. Nearly everything set below is set anew on purpose, as the Body and its
// btRigidBody may be reused from an earlier stay with another kind of motion.
void PhysicsWorld::Add(Collider& collider) {
    if (!collider._body) collider._body = std::make_unique<Body>();
    Body& b = *collider._body;
    if (b.inWorld) return;
    b.collider = &collider;
    // The serial stays with the Body when it leaves and returns, so the order within a pair and
    // its key do not change across a Rebuild.
    if (b.serial == 0) b.serial = _impl->nextSerial++;
    b.trigger = collider.isTrigger();
    // Limits the layer to 0..31, so it can index the layer matrix and shift a 32-bit mask.
    b.layer = collider.gameObject().layer & 31;
    Rigidbody* rb = collider.GetComponent<Rigidbody>();
    // A Rigidbody on its way out counts as gone, which makes the collider static geometry.
    if (rb && rb->_destroying) rb = nullptr;
    // The first simulated collider keeps the Rigidbody; a later one on the same object gets a
    // warning and becomes static.
    if (rb && rb->_collider && rb->_collider != &collider && rb->_collider->isSimulated()) {
        Log::Warning("Physics: a Rigidbody moves one collider; another collider on " +
                     collider.gameObject().name + " stays static geometry that follows the object");
        rb = nullptr;
    }
    b.attached = rb;
    b.motion = !rb ? Motion::Static : (rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic);

    Transform& t = collider.transform();
    // The shape has to exist before the inertia is computed from it. Dynamic bodies and triggers
    // ask for a convex one, so a kinematic mesh that is no trigger stays concave.
    BuildShape(b, collider, t.lossyScale(), b.motion == Motion::Dynamic || b.trigger);
    Remember(b, t);
    const btTransform pose = PoseOf(b, b.syncedPosition, b.syncedRotation);

    // Bullet treats mass 0 as immovable, so a dynamic body never gets less than 1e-6, while static
    // and kinematic ones get exactly 0.
    const btScalar mass = b.motion == Motion::Dynamic ? btScalar(std::max(rb->mass(), 1e-6f)) : btScalar(0);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
        info.m_startWorldTransform = pose;
        b.body = std::make_unique<btRigidBody>(info);
        // This link is how contacts and queries, which see only Bullet objects, find their way
        // back to the Body.
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(b.shape.get());
        b.body->setMassProps(mass, inertia);
        b.body->setWorldTransform(pose);
    }
    btRigidBody& body = *b.body;
    // Bullet derives a kinematic body's velocity from the difference between this pose and the
    // current one. Making them equal keeps the entry from looking like a huge move.
    body.setInterpolationWorldTransform(pose);
    body.setFriction(collider.material().friction);
    body.setRestitution(collider.material().bounciness);
    // Besides bits left from an earlier stay, this clears the static flag Bullet sets by itself
    // for mass 0, which a kinematic body must not carry.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                  btCollisionObject::CF_STATIC_OBJECT);
    if (b.motion == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts of a trigger are still found, so events work, but the solver does not push anything
    // apart.
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    if (rb) {
        rb->_collider = &collider;
        ApplyRigidbodySettings(b, *rb, *this, _impl->stepLength);
        if (b.motion == Motion::Dynamic) {
            // Takes up the velocity kept on the Rigidbody, such as the one Remove saved. The
            // factor is 0 on frozen axes, so no motion along them comes back.
            body.setLinearVelocity(ToBt(rb->_velocity) * body.getLinearFactor());
            body.setAngularVelocity(ToBt(rb->_angularVelocity) * body.getAngularFactor());
        }
    } else {
        // A reused body may still carry the frozen axes and damping of a Rigidbody it no longer
        // has.
        body.setLinearFactor(btVector3(1, 1, 1));
        body.setAngularFactor(btVector3(1, 1, 1));
        body.setDamping(0, 0);
    }
    // The world-space inertia depends on the rotation, and setting the transform alone does not
    // bring it up to date.
    body.updateInertiaTensor();
    // Bullet sorts the body into its lists by the collision flags at this moment, so they have to
    // be final before this call.
    _impl->dynamics.addRigidBody(&body);
    // Static bodies sleep and cost the step little. Movers are never put to sleep, so a new
    // velocity or force takes effect without waking them first.
    if (b.motion == Motion::Static)
        body.forceActivationState(ISLAND_SLEEPING);
    else
        body.forceActivationState(DISABLE_DEACTIVATION);
    b.previousPose = pose;
    b.velocityBeforeStep = body.getLinearVelocity();
    b.hasTarget = b.writeTarget = false;
    b.inWorld = true;
    b.world = this;
    // The body always goes to the end of the list; Rebuild relies on this when it moves it back to
    // its old place.
    _impl->bodies.push_back(&b);
    _impl->moversStale = true;
}

// Takes a collider out and tells its partners. The callbacks can run before this returns, so the
// caller has to expect game code to have changed things by then.
void PhysicsWorld::Remove(Collider& collider) {
    Body* b = collider._body.get();
    if (!b || !b->inWorld) return;
    if (Rigidbody* rb = b->rigidbody(); rb && b->motion == Motion::Dynamic) {
        // Bullet's velocity is saved on the Rigidbody so that a later Add can continue the motion.
        rb->_velocity = FromBt(b->body->getLinearVelocity());
        rb->_angularVelocity = FromBt(b->body->getAngularVelocity());
    }
    if (Rigidbody* rb = b->rigidbody()) rb->_collider = nullptr;
    _impl->dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->world = nullptr;
    std::erase(_impl->bodies, b);
    _impl->moversStale = true;

    // End its contacts: a pair whose enter is still queued just never happened; every other
    // pair gets its exit now.
    WorldImpl& w = *_impl;
    for (size_t i = 0; i < w.pairs.size();) {
        Pair& p = w.pairs[i];
        if (p.a != b && p.b != b) {
            ++i;
            continue;
        }
        bool enterQueued = false;
        // Only events not handed out yet are searched. If the enter is still waiting, neither side
        // has heard of the contact, and an exit would come without its enter.
        for (size_t e = w.nextEvent; e < w.events.size(); ++e) {
            ContactEvent& ev = w.events[e];
            if (ev.key == p.key && !ev.cancelled &&
                (ev.kind == EventKind::TriggerEnter || ev.kind == EventKind::CollisionEnter)) {
                ev.cancelled = true;
                enterQueued = true;
            }
        }
        if (!enterQueued) {
            ContactEvent ev{};
            ev.kind = p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
            ev.key = p.key;
            ev.a = Ref<Collider>(p.a->collider);
            ev.b = Ref<Collider>(p.b->collider);
            w.events.push_back(ev);
        }
        // The index is not advanced after erasing, since the next pair has moved into this
        // position.
        w.pairs.erase(w.pairs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // If a callback caused the removal, this returns at once and the delivery already running
    // sends the new exits.
    DeliverEvents();
}

// The silent counterpart of Remove: no velocity is saved, no exit is queued, no callback runs, and
// waiting events that involve the collider are cancelled, exits included.
void PhysicsWorld::Forget(Collider& collider) {
    Body* b = collider._body.get();
    if (!b || !b->inWorld) return;
    if (Rigidbody* rb = b->rigidbody()) rb->_collider = nullptr;
    _impl->dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->world = nullptr;
    std::erase(_impl->bodies, b);
    _impl->moversStale = true;
    std::erase_if(_impl->pairs, [b](const Pair& p) { return p.a == b || p.b == b; });
    for (size_t e = _impl->nextEvent; e < _impl->events.size(); ++e)
        if (_impl->events[e].a.Get() == &collider || _impl->events[e].b.Get() == &collider)
            _impl->events[e].cancelled = true;
}

// Leaves the pair list alone, unlike Remove. A contact that still exists at the next scan
// therefore causes neither an exit nor a second enter.
void PhysicsWorld::Rebuild(Collider& collider) {
    Body* b = collider._body.get();
    if (!b || !b->inWorld) return;
    // Keep the body's own pose and motion across the rebuild, unless game code has moved the
    // transform since the last step (then the new transform pose is taken, as a teleport).
    Transform& t = collider.transform();
    const bool movedByGame = t.position() != b->syncedPosition || t.rotation() != b->syncedRotation;
    const btTransform pose = b->body->getWorldTransform();
    const btVector3 v = b->body->getLinearVelocity(), av = b->body->getAngularVelocity();
    const Motion before = b->motion;
    // Remembered before the body is erased, because Add puts it at the end of the list.
    const size_t index =
        static_cast<size_t>(std::find(_impl->bodies.begin(), _impl->bodies.end(), b) - _impl->bodies.begin());
    _impl->dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    std::erase(_impl->bodies, b);
    _impl->moversStale = true;
    Add(collider);
    // Keep the world's order stable: the body goes back to its place.
    _impl->bodies.pop_back();
    _impl->bodies.insert(
        _impl->bodies.begin() + static_cast<std::ptrdiff_t>(std::min(index, _impl->bodies.size())), b);
    _impl->moversStale = true;
    // The transform of an interpolating body shows a blended pose that trails the simulated one.
    // Movers therefore go back to their own pose instead of the one Add read from the transform.
    if (before != Motion::Static && b->motion != Motion::Static && !movedByGame) {
        Vector3 p;
        Quaternion q;
        ObjectPose(*b, pose, p, q);
        const btTransform again = PoseOf(*b, p, q);
        b->body->setWorldTransform(again);
        b->body->setInterpolationWorldTransform(again);
        b->previousPose = again;
        _impl->dynamics.updateSingleAabb(b->body.get());
    }
    // Replaces the velocity Add took from the Rigidbody's fields with the one the body had just
    // before the rebuild.
    if (before == Motion::Dynamic && b->motion == Motion::Dynamic) {
        b->body->setLinearVelocity(v);
        b->body->setAngularVelocity(av);
    }
}

void PhysicsWorld::ApplySettings(Collider& collider) {
    Body* b = collider._body.get();
    if (!b || !b->inWorld || !b->rigidbody()) return;
    // The damping depends on the step length, so the length in use now is passed along.
    ApplyRigidbodySettings(*b, *b->rigidbody(), *this, _impl->stepLength);
    // Frozen axes take effect on the current motion too.
    b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
    b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
}

// Moves the body to its transform with no trace of a journey: both Bullet poses and previousPose
// are equal, so no velocity is derived and nothing is blended, and a waiting target is dropped.
// The body's own velocity is left as it is.
void PhysicsWorld::Teleport(Collider& collider) {
    Body* b = collider._body.get();
    if (!b || !b->inWorld) return;
    Transform& t = collider.transform();
    Remember(*b, t);
    const btTransform pose = PoseOf(*b, b->syncedPosition, b->syncedRotation);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->previousPose = pose;
    b->hasTarget = false;
    _impl->dynamics.updateSingleAabb(b->body.get());
}

static void WriteBack(Body& b, const btTransform& pose);

/// True when only an ancestor moved the transform and one of the moving ancestors is a
/// kinematic body in the world.
static bool MovedByKinematicAncestor(const Body& b, const Transform& t) {
    // If the parent and the local pose are the same as at the last sync, any change of the world
    // pose must have come from further up.
    if (t.parent() != b.syncedParent || !(t.localPosition() == b.syncedLocalPosition) ||
        !(t.localRotation() == b.syncedLocalRotation))
        return false;
    for (const Transform* a = t.parent(); a; a = a->parent())
        for (const auto& c : a->gameObject().components())
            if (const auto* col = dynamic_cast<const Collider*>(c.get()))
                if (const Rigidbody* rb = col->attachedRigidbody(); rb && rb->isKinematic()) return true;
    return false;
}

// --- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms(bool restoreInterpolated, float moveSeconds) {
    // Runs twice per step: from PreFixedStep with restoreInterpolated set, ahead of the
    // physics-step code, and from FixedStep without it, to pick up everything that has moved by
    // then.
    WorldImpl& w = *_impl;
    // Goes by index because Rebuild erases and reinserts the body. It returns to the same
    // position, so no body is skipped or visited twice.
    for (size_t i = 0; i < w.bodies.size(); ++i) {
        Body& b = *w.bodies[i];
        // Before the physics-step code only the bodies that need it now: interpolating ones
        // (put back at their simulated pose below) and kinematic ones (frame-code moves set
        // their velocity). Everything else is taken over right before the step.
        if (restoreInterpolated && b.motion != Motion::Kinematic &&
            !(b.motion == Motion::Dynamic && b.interpolates()))
            continue;
        Collider& c = *b.collider;
        GameObject& go = c.gameObject();
        if ((go.layer & 31) != b.layer) {
            Rebuild(c); // its pairs are judged again under the new layer
            continue;
        }
        Transform& t = go.transform();
        // The cheap tests come first, so an untouched object is passed over before its world scale
        // and pose are computed.
        if (!t.hasChanged || UntouchedSinceSync(b, t)) continue;
        if (!(t.lossyScale() == b.scale)) {
            Rebuild(c); // the shape is rebuilt at the new scale
            continue;
        }
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (p == b.syncedPosition && q == b.syncedRotation) continue;
        // Moved by game code, or carried by a moving parent, since we last wrote it. A dynamic
        // body under a kinematic body is carried by contact with it instead (friction with its
        // velocity); following the hierarchy as well would move it twice.
        if (b.motion == Motion::Dynamic && MovedByKinematicAncestor(b, t)) continue;
        // Remembering the pose before it is applied keeps the next sync from taking the same move
        // over again.
        Remember(b, t);
        const btTransform pose = PoseOf(b, p, q);
        btRigidBody& body = *b.body;
        body.setWorldTransform(pose);
        if (b.motion != Motion::Kinematic) {
            // A teleport: no velocity is derived from the jump, nothing is blended across it.
            body.setInterpolationWorldTransform(pose);
            b.previousPose = pose;
        } else if (moveSeconds > 0.0f) {
            // A kinematic body keeps its last step's pose as the start, so the step derives the
            // velocity that lets it push and carry what touches it. Moves made by frame code
            // (tweens) cover the frames since the last step, not one step: rescale the start
            // so the derived velocity is the move over the time it really took.
            const btTransform& from = body.getInterpolationWorldTransform();
            // Say the object moved 1 m in 0.1 s of frames and a step is 0.02 s: k is 0.2, the
            // start lies 0.2 m behind, and the step derives 0.2 / 0.02 = 10 m/s, the true speed.
            // The limits 0.1 and 10 keep a very short or long gap from distorting it without
            // bound.
            const btScalar k = btClamped(btScalar(w.stepLength / moveSeconds), btScalar(0.1), btScalar(10));
            btTransform start;
            start.setOrigin(pose.getOrigin() - (pose.getOrigin() - from.getOrigin()) * k);
            start.setRotation(pose.getRotation().slerp(from.getRotation(), k));
            body.setInterpolationWorldTransform(start);
        }
        // Static bounds are not refreshed by the step, so without this call queries and pairs
        // would go on using the old place.
        w.dynamics.updateSingleAabb(&body);
    }
    if (!restoreInterpolated) return;
    // Puts interpolating bodies back at their simulated pose, so the physics-step code sees where
    // they really are and not the blend PostUpdate showed.
    for (Body* b : w.Movers()) {
        if (b->motion != Motion::Dynamic || !b->interpolates()) continue;
        Transform& t = b->collider->transform();
        if (UntouchedSinceSync(*b, t)) {
            if (b->atSimulatedPose) continue; // already where the simulation left it
        } else if (t.position() != b->syncedPosition || t.rotation() != b->syncedRotation) {
            continue; // moved by game code
        }
        WriteBack(*b, b->body->getWorldTransform());
        b->atSimulatedPose = true;
    }
}

static void WriteBack(Body& b, const btTransform& pose) {
    Vector3 p;
    Quaternion q;
    ObjectPose(b, pose, p, q);
    Transform& t = b.collider->transform();
    t.SetPositionAndRotation(p, q);
    // The pose is remembered after it is set, so the next sync does not mistake this write for a
    // move by game code.
    Remember(b, t);
}

// Damping is computed for one particular step length, so a new length means computing it again for
// every body with a Rigidbody. A length of zero or less is ignored.
void PhysicsWorld::UseStepLength(float dt) {
    WorldImpl& w = *_impl;
    if (dt <= 0.0f || dt == w.stepLength) return;
    w.stepLength = dt;
    for (Body* b : w.bodies)
        if (Rigidbody* rb = b->rigidbody())
            b->body->setDamping(DampingFor(rb->drag(), dt), DampingFor(rb->angularDrag(), dt));
}

void PhysicsWorld::PreFixedStep(float dt) {
    // Game time covered by the frames whose updates ran since the previous step.
    float moveSeconds = 0.0f;
    if (_world) {
        const TimeState& t = _world->time();
        const double frameStart = t.time - t.deltaTime;
        // The span runs between the starts of two stepping frames: 1.00 s and then 1.02 s give
        // 0.02 s. A second step within the same frame gets 0, and SyncTransforms then does no
        // rescaling.
        moveSeconds = static_cast<float>(frameStart - _impl->lastStepFrameStart);
        _impl->lastStepFrameStart = frameStart;
    }
    UseStepLength(dt);
    SyncTransforms(true, moveSeconds);
}

// Makes one full step. Callbacks run last, after poses are written and both loops over the movers
// are done, so they see the new positions and are free to add or remove colliders.
void PhysicsWorld::FixedStep(float dt) {
    WorldImpl& w = *_impl;
    if (dt <= 0.0f) return;
    UseStepLength(dt);
    // With 0 as the time, a kinematic move made by the physics-step code counts as made within
    // this one step.
    SyncTransforms(false, 0.0f);
    // Static bodies keep a zero velocity and never take a target.
    for (Body* b : w.Movers()) {
        btRigidBody& body = *b->body;
        // The solver is about to change the velocities, and collision events report the speed from
        // before the impact.
        b->velocityBeforeStep = body.getLinearVelocity();
        if (b->motion == Motion::Dynamic) b->previousPose = body.getWorldTransform();
        if (b->hasTarget) {
            // Only the current pose changes here. The interpolation pose stays at the old place,
            // and the difference gives the kinematic body the velocity with which it pushes
            // others.
            body.setWorldTransform(b->target);
            w.dynamics.updateSingleAabb(&body);
            b->hasTarget = false;
            // The transform is written after the step, in the loop below.
            b->writeTarget = true;
        }
    }

    // With 0 substeps Bullet makes exactly one step of length dt and keeps no leftover time;
    // dividing frames into steps is up to the caller.
    w.dynamics.stepSimulation(dt, 0);

    for (Body* b : w.Movers()) {
        if (b->motion == Motion::Dynamic) {
            WriteBack(*b, b->body->getWorldTransform());
            b->atSimulatedPose = true;
        } else if (b->writeTarget) {
            b->writeTarget = false;
            WriteBack(*b, b->body->getWorldTransform());
        }
    }
    ScanContacts();
    DeliverEvents();
}

void PhysicsWorld::PostUpdate() {
    if (!_world) return;
    const TimeState& time = _world->time();
    // The share of a step that has built up since the last one: 0.005 s left over at 0.02 s per
    // step gives 0.25, a quarter of the way from the previous pose to the current one. What is
    // shown thus trails the simulation by up to one step.
    const float alpha =
        time.fixedDeltaTime > 0 ? std::clamp(time.fixedAccumulator / time.fixedDeltaTime, 0.0f, 1.0f) : 1.0f;
    for (Body* b : _impl->Movers()) {
        if (b->motion != Motion::Dynamic || !b->interpolates()) continue;
        Transform& t = b->collider->transform();
        if (t.position() != b->syncedPosition || t.rotation() != b->syncedRotation)
            continue; // moved by game code
        const btTransform& now = b->body->getWorldTransform();
        btTransform blended;
        blended.setOrigin(b->previousPose.getOrigin().lerp(now.getOrigin(), alpha));
        blended.setRotation(b->previousPose.getRotation().slerp(now.getRotation(), alpha));
        // Only the transform gets the blend; the Bullet body stays at its simulated pose, which
        // SyncTransforms restores before the next step.
        WriteBack(*b, blended);
    }
}

// --- contacts ----------------------------------------------------------------------------------

void PhysicsWorld::ScanContacts() {
    WorldImpl& w = *_impl;
    // Builds the sorted list of pairs touching now and compares it with the last one, to find
    // which contacts began and which ended.
    w.scan.clear();
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold for pairs whose bounds merely overlap; without a contact point
        // they are not touching.
        if (m->getNumContacts() == 0) continue;
        Body* a = Body::Of(m->getBody0());
        Body* b = Body::Of(m->getBody1());
        if (!a || !b || !a->inWorld || !b->inWorld) continue;
        // Putting the lower serial first gives a pair the same key and the same sides in every
        // step, whichever order Bullet has them in.
        if (a->serial > b->serial) std::swap(a, b);
        w.scan.push_back({PairKey(*a, *b), a, b, m, a->trigger || b->trigger});
    }
    // The comparison below needs both lists in key order with each key once. Sorting also brings
    // equal keys together, which unique requires.
    std::sort(w.scan.begin(), w.scan.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    w.scan.erase(std::unique(w.scan.begin(), w.scan.end(),
                             [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 w.scan.end());

    auto queue = [&](const Pair& p, bool enter) {
        ContactEvent ev{};
        ev.kind = p.trigger ? (enter ? EventKind::TriggerEnter : EventKind::TriggerExit)
                            : (enter ? EventKind::CollisionEnter : EventKind::CollisionExit);
        ev.key = p.key;
        ev.a = Ref<Collider>(p.a->collider);
        ev.b = Ref<Collider>(p.b->collider);
        // The velocity of b as seen from a, before the step. MakeCollision turns the sign for b's
        // side.
        ev.relativeVelocity = FromBt(p.b->velocityBeforeStep - p.a->velocityBeforeStep);
        // Only a collision enter carries contact points. Exits have no manifold, since the
        // pointers are cleared after each scan.
        if (enter && !p.trigger && p.manifold) {
            const btPersistentManifold& m = *p.manifold;
            // The pair is ordered by serial and the manifold by Bullet, so the two can disagree.
            // The normal is turned where needed so that it points towards a.
            const bool aIsBody0 = Body::Of(m.getBody0()) == p.a;
            btVector3 impulse(0, 0, 0);
            // Contact points beyond the room in the event are left out, of its impulse sum as
            // well.
            const int count = std::min(m.getNumContacts(), Collision::MaxContacts);
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& pt = m.getContactPoint(k);
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 normal = aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                ContactPoint& cp = ev.contacts[k];
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
                cp.normal = FromBt(normal);
                cp.separation = pt.getDistance();
                cp.thisCollider = p.a->collider;
                cp.otherCollider = p.b->collider;
                impulse += normal * pt.getAppliedImpulse();
            }
            ev.contactCount = count;
            ev.impulseOnA = FromBt(impulse);
        }
        w.events.push_back(ev);
    };

    // Walks both sorted lists together. With keys 3 and 5 before and 5 and 8 now, 3 gets an exit,
    // 5 is passed over as unchanged, and 8 gets an enter.
    size_t i = 0, j = 0;
    while (i < w.pairs.size() || j < w.scan.size()) {
        if (j == w.scan.size() || (i < w.pairs.size() && w.pairs[i].key < w.scan[j].key)) {
            queue(w.pairs[i++], false);
        } else if (i == w.pairs.size() || w.scan[j].key < w.pairs[i].key) {
            queue(w.scan[j++], true);
        } else {
            ++i;
            ++j;
        }
    }
    w.pairs.swap(w.scan);
    // Bullet may free or reuse a manifold before the next scan, so the kept pairs must not hold on
    // to it.
    for (Pair& p : w.pairs)
        p.manifold = nullptr;
}

namespace {

void SendTrigger(Collider& receiver, Collider& other, bool enter) {
    GameObject& go = receiver.gameObject();
    // Goes by index and reads the size again each time, because a callback may add components and
    // move the vector's storage.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void SendCollision(Collider& receiver, const Collision& collision, bool enter) {
    GameObject& go = receiver.gameObject();
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (enter)
            c->OnCollisionEnter(collision);
        else
            c->OnCollisionExit(collision);
    }
}

Collision MakeCollision(const ContactEvent& ev, Collider& self, Collider& other, bool selfIsA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    // The event is stored from a's point of view. For b the velocity, the impulse and each normal
    // are reversed, so both receivers get a normal pointing towards themselves.
    const float sign = selfIsA ? 1.0f : -1.0f;
    col.relativeVelocity = ev.relativeVelocity * sign;
    col.impulse = ev.impulseOnA * sign;
    col.contactCount = ev.contactCount;
    for (int k = 0; k < ev.contactCount; ++k) {
        ContactPoint cp = ev.contacts[k];
        cp.normal = cp.normal * sign;
        cp.thisCollider = &self;
        cp.otherCollider = &other;
        col.contacts[k] = cp;
    }
    return col;
}

} // namespace

void PhysicsWorld::DeliverEvents() {
    WorldImpl& w = *_impl;
    // A callback that removes a collider leads back here. Returning keeps events in their queued
    // order and avoids nested delivery.
    if (w.delivering) return; // the running delivery picks up what was queued
    w.delivering = true;
    while (w.nextEvent < w.events.size()) {
        const ContactEvent ev = w.events[w.nextEvent++]; // a copy: callbacks may queue more
        if (ev.cancelled) continue;
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        // The references go empty when a collider is destroyed, and an event that has lost a side
        // is dropped.
        if (!a || !b) continue;
        const bool enter = ev.kind == EventKind::TriggerEnter || ev.kind == EventKind::CollisionEnter;
        // An enter for a collider that left the world meanwhile is dropped (Remove cancels it).
        if (enter && (!a->isSimulated() || !b->isSimulated())) continue;
        if (ev.kind == EventKind::TriggerEnter || ev.kind == EventKind::TriggerExit) {
            SendTrigger(*a, *b, enter);
            // The first callback may have destroyed either collider, so both are looked up again
            // before the second side is told.
            if (Collider* b2 = ev.b.Get(); b2 && ev.a.Get()) SendTrigger(*b2, *a, enter);
        } else {
            SendCollision(*a, MakeCollision(ev, *a, *b, true), enter);
            if (ev.b.Get() && ev.a.Get()) SendCollision(*b, MakeCollision(ev, *b, *a, false), enter);
        }
    }
    // Cleared only once the queue is empty, so nextEvent stays a valid position while callbacks
    // append events or Remove cancels them.
    w.events.clear();
    w.nextEvent = 0;
    w.delivering = false;
}

// --- queries -----------------------------------------------------------------------------------

namespace {

/// The shared filter of every query: live collider, layer mask, triggers.
bool QueryAccepts(const Body* b, int layerMask, bool hitTriggers) {
    if (!b || !b->inWorld) return false;
    // Shifting as unsigned makes the mask -1 accept all 32 layers. A mask of 4 has only bit 2 set
    // and accepts layer 2 alone.
    if (((static_cast<uint32_t>(layerMask) >> b->layer) & 1u) == 0) return false;
    return hitTriggers || !b->trigger;
}

RaycastHit MakeHit(const Body& b, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = b.collider;
    h.rigidbody = b.collider->attachedRigidbody();
    h.transform = &b.collider->transform();
    return h;
}

/// Length for an unbounded query: far enough to leave everything in the world behind.
float ReachOf(const btDbvtBroadphase& broadphase, const btVector3& origin, float radius, float maxDistance) {
    // An infinite length would make the end point of the cast unusable, so it is replaced by the
    // distance to the farthest corner of the world's bounds. For bounds of ±100 seen from the
    // centre that is about 173.2, plus the radius and 1.
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    btScalar far = 0;
    for (int k = 0; k < 8; ++k) {
        const btVector3 corner((k & 1) ? hi.x() : lo.x(), (k & 2) ? hi.y() : lo.y(),
                               (k & 4) ? hi.z() : lo.z());
        far = btMax(far, (corner - origin).length());
    }
    return float(far) + radius + 1.0f;
}

struct RayQuery final : btCollisionWorld::ClosestRayResultCallback {
    int layerMask;
    bool hitTriggers;
    RayQuery(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!QueryAccepts(Body::Of(o), layerMask, hitTriggers)) return false;
        // The start is tested as a sphere of radius 0. A concave mesh answers Unknown, so the ray
        // is still tested against it.
        btVector3 n, p;
        // A ray starting inside a collider does not report it.
        return StartOf(*o, m_rayFromWorld, 0, n, p) != StartState::Inside;
    }
};

/// Sphere sweep filter: rejects, before any narrow-phase work, every collider the sphere
/// already overlaps at its start (the caster's own among them). Shallow start contacts are
/// collected as hits at distance 0 without a sweep.
struct SweepFilter {
    btVector3 origin;
    btVector3 direction; ///< unit
    btScalar radius;
    int layerMask;
    bool hitTriggers;
    RaycastHit* touches = nullptr; ///< room for hits at the start
    int touchCapacity = 0;
    mutable int touchCount = 0;
    mutable btScalar bestFacing = 0; ///< with one slot: keep the start hit met most head-on

    // Bullet asks this for each candidate before sweeping it. Besides filtering it records the
    // start hits, which is why the counters are mutable.
    bool Accept(btBroadphaseProxy* proxy) const {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = Body::Of(o);
        if (!QueryAccepts(b, layerMask, hitTriggers)) return false;
        btVector3 n, p;
        btScalar facing = 0;
        switch (SweepStartOf(*o, origin, radius, direction, n, p, facing)) {
        case SweepStart::Skip:
            return false;
        case SweepStart::Touch:
            // With several slots, start hits are kept in the order they are met until the slots
            // are full. With one slot, a lower facing takes it over: -0.9 replaces -0.3.
            if (touchCount < touchCapacity) {
                touches[touchCount++] = MakeHit(*b, p, n, 0.0f);
                if (touchCapacity == 1) bestFacing = facing;
            } else if (touchCapacity == 1 && facing < bestFacing) {
                touches[0] = MakeHit(*b, p, n, 0.0f);
                bestFacing = facing;
            }
            // A collider touched at the start is not swept as well, so it cannot be reported a
            // second time.
            return false;
        case SweepStart::Sweep:
            // With every slot holding a hit at distance 0, nothing swept can be reported: only
            // the start tests go on (a more head-on touch may still take the one slot).
            if (touchCapacity > 0 && touchCount >= touchCapacity) return false;
            break;
        }
        return true;
    }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    // This is a copy of the filter passed in. The touch count has to be read from here, while the
    // hits themselves go to the caller's array that both point at.
    SweepFilter filter;
    ClosestSweep(const btVector3& from, const btVector3& to, const SweepFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
};

struct AllSweep final : btCollisionWorld::ConvexResultCallback {
    SweepFilter filter;
    std::vector<RaycastHit>* out;
    float length;
    AllSweep(const SweepFilter& f, std::vector<RaycastHit>* o, float len) : filter(f), out(o), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const Body* b = Body::Of(r.m_hitCollisionObject);
        if (!b) return m_closestHitFraction;
        // Bullet may deliver the normal in the frame of the object that was hit, in which case it
        // is rotated into world space. The hit point is in world space already, whatever its name
        // says.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Hits are added only within the reserved capacity, so the sweep does not allocate here;
        // further ones are dropped.
        if (out->size() < out->capacity())
            out->push_back(MakeHit(*b, r.m_hitPointLocal, n, float(r.m_hitFraction) * length));
        return m_closestHitFraction; // keep every hit
    }
};

struct OverlapQuery final : btBroadphaseAabbCallback {
    const btDiscreteDynamicsWorld* world;
    btVector3 center;
    btScalar radius;
    int layerMask;
    bool hitTriggers;
    std::span<Collider*> out;
    int count = 0;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = Body::Of(o);
        if (!QueryAccepts(b, layerMask, hitTriggers)) return true;
        btVector3 n, p;
        StartState s = StartOf(*o, center, radius, n, p);
        // Surfaces without an interior cannot be settled by distance, so Bullet's contact test
        // decides for them.
        if (s == StartState::Unknown) s = ExactOverlap(*o) ? StartState::Overlapping : StartState::Clear;
        // Inside counts as overlapping. Once the caller's span is full, further colliders are
        // neither stored nor counted.
        if (s != StartState::Clear && count < static_cast<int>(out.size())) out[count++] = b->collider;
        return true;
    }
    bool ExactOverlap(const btCollisionObject& o) const {
        struct Any final : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // Bullet also reports points that are merely close; only a distance of 0 or less
                // means touching.
                if (cp.getDistance() <= 0) hit = true;
                return 0;
            }
        } any;
        btSphereShape sphere(radius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
        const_cast<btDiscreteDynamicsWorld*>(world)->contactPairTest(&probe,
                                                                     const_cast<btCollisionObject*>(&o), any);
        return any.hit;
    }
};

} // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    const Vector3 dir = direction.normalized();
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    const btVector3 from = ToBt(origin);
    const float length = ReachOf(_impl->broadphase, from, 0, maxDistance);
    const btVector3 to = from + ToBt(dir) * length;
    RayQuery q(from, to, layerMask, HitsTriggers(triggers));
    _impl->dynamics.rayTest(from, to, q);
    if (!q.hasHit()) return false;
    const Body* b = Body::Of(q.m_collisionObject);
    if (!b) return false;
    // Bullet gives the hit as a fraction of the segment: 0.25 of a length of 40 is 10 metres.
    hit = MakeHit(*b, q.m_hitPointWorld, q.m_hitNormalWorld, float(q.m_closestHitFraction) * length);
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) const {
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const btVector3 from = ToBt(origin);
    const float length = ReachOf(_impl->broadphase, from, radius, maxDistance);
    const btVector3 to = from + ToBt(dir) * length;
    RaycastHit touch[1];
    // With a single slot, the filter keeps the start hit that is met most head-on.
    SweepFilter f{from, ToBt(dir), radius, layerMask, HitsTriggers(triggers), touch, 1};
    ClosestSweep q(from, to, f);
    btSphereShape sphere(radius);
    _impl->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), q);
    // Looked at before the swept result, which may hold a farther collider that was swept before
    // the touch was found.
    if (q.filter.touchCount > 0) {
        hit = touch[0]; // touching at the start: nothing can be nearer
        return true;
    }
    if (!q.hasHit()) return false;
    const Body* b = Body::Of(q.m_hitCollisionObject);
    if (!b) return false;
    hit = MakeHit(*b, q.m_hitPointWorld, q.m_hitNormalWorld, float(q.m_closestHitFraction) * length);
    return true;
}

int PhysicsWorld::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                     std::span<RaycastHit> results, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers) const {
    const Vector3 dir = direction.normalized();
    if (results.empty() || dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return 0;
    const btVector3 from = ToBt(origin);
    const float length = ReachOf(_impl->broadphase, from, radius, maxDistance);
    const btVector3 to = from + ToBt(dir) * length;
    std::vector<RaycastHit>& hits = _impl->hits;
    hits.clear();
    // Room is made before the sweep, because AllSweep does not let the buffer grow. Later calls
    // reuse the storage.
    if (hits.capacity() < _impl->bodies.size()) hits.reserve(_impl->bodies.size());
    SweepFilter f{from,
                  ToBt(dir),
                  radius,
                  layerMask,
                  HitsTriggers(triggers),
                  results.data(),
                  static_cast<int>(results.size())};
    AllSweep q(f, &hits, length);
    btSphereShape sphere(radius);
    _impl->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), q);
    // The start hits were written straight into results and count first. All of them have distance
    // 0, so adding the swept hits by rising distance keeps the whole list in order.
    int count = q.filter.touchCount;
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        if (count >= static_cast<int>(results.size())) break;
        results[static_cast<size_t>(count++)] = h;
    }
    return count;
}

int PhysicsWorld::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                        int layerMask, QueryTriggerInteraction triggers) const {
    // A radius of 0 is allowed and tests a point; negative and NaN radii are refused.
    if (results.empty() || !(radius >= 0.0f)) return 0;
    OverlapQuery q;
    q.world = &_impl->dynamics;
    q.center = ToBt(center);
    q.radius = radius;
    q.layerMask = layerMask;
    q.hitTriggers = HitsTriggers(triggers);
    q.out = results;
    const btVector3 r(radius, radius, radius);
    // The broad phase only finds colliders whose bounds meet the sphere's box, and process then
    // tests each one. The results come in broad-phase order, not by distance.
    _impl->broadphase.aabbTest(q.center - r, q.center + r, q);
    return q.count;
}

} // namespace engine
