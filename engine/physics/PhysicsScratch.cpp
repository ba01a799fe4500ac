/*
 * Keeps a private Bullet world holding copies of the static and kinematic colliders of a live
 * PhysicsWorld, in which one probe sphere can be moved without disturbing the live bodies. Create
 * makes the copies once and numbers them by their place in `objects`; that number is what hits,
 * entered lists and TagOf exchange. Refresh then only moves copies to their originals' poses. A
 * trial runs PlaceProbe, then any forces, then Step, which simulates and works out which copies
 * the probe began to touch. SphereCast asks the same copies without needing a probe.
 */
#include "engine/physics/PhysicsScratch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/HullShape.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using namespace physics_detail;

namespace {

/// One copied collider. Its address is stable (held by unique_ptr): Bullet keeps pointers to
/// the shape and the material.
struct ScratchObject {
    // Empty once the original is destroyed, so Refresh tests it before each use.
    Ref<Collider> live; ///< the original, for Refresh only
    std::string tag;
    int layer = 0;
    bool trigger = false;
    PhysicsMaterial material;
    // Members are destroyed in reverse order: the body goes first, then its shape, the mesh
    // interface and last the arrays that interface points into. Keep this order when adding
    // members.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
};

/// A copy of a live shape that shares nothing with it; nullptr for a kind we cannot copy.
std::unique_ptr<btCollisionShape> CopyShape(const Body& live, ScratchObject& into) {
    const btCollisionShape& s = *live.shape;
    switch (s.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
    case BOX_SHAPE_PROXYTYPE: {
        const auto& b = static_cast<const btBoxShape&>(s);
        // The constructor takes the full half extents and subtracts the margin itself. With a half
        // extent of 0.5 and a margin of 0.04 the inner box is 0.46 and the outside stays 0.5;
        // passing the inner size would shrink the copy.
        auto box = std::make_unique<btBoxShape>(b.getHalfExtentsWithMargin());
        box->setMargin(b.getMargin());
        return box;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(s);
        // Bullet's capsule constructors want the whole distance between the two cap centres, while
        // the getter returns half of it: a half height of 0.5 becomes 1.0, and the radius comes on
        // top at both ends.
        const btScalar r = c.getRadius(), h = 2 * c.getHalfHeight();
        if (c.getUpAxis() == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (c.getUpAxis() == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
        const auto& h = static_cast<const btConvexHullShape&>(s);
        // Built as a HullShape rather than a plain Bullet hull, so that the copy gets its own face
        // planes and HullShape::Of recognises it. The stride is a whole btVector3 because its
        // fourth component lies between the points.
        auto hull = std::make_unique<HullShape>(&h.getUnscaledPoints()->getX(), h.getNumPoints(),
                                                static_cast<int>(sizeof(btVector3)));
        hull->setMargin(h.getMargin());
        return hull;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        if (live.meshIndices.empty() || live.meshVertices.empty()) return nullptr;
        // The arrays are filled before the interface is made, since it keeps raw pointers into
        // them; resizing either later would leave the shape reading freed memory. Three indices
        // make a triangle and three scalars a vertex: 36 indices and 24 scalars give 12 triangles
        // and 8 vertices.
        into.meshVertices = live.meshVertices;
        into.meshIndices = live.meshIndices;
        into.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(into.meshIndices.size() / 3), into.meshIndices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(into.meshVertices.size() / 3),
            into.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        return std::make_unique<btBvhTriangleMeshShape>(into.meshInterface.get(), true);
    }
    default:
        return nullptr;
    }
}

/// Bullet's solver sizes its work arrays to each step's contacts, growing them exactly to every
/// new most: room for a rolling sphere's worst contacts (a mesh gives many) is made up front, so
/// a trial meeting more contacts than any before does not allocate mid-frame.
struct RoomySolver final : btSequentialImpulseConstraintSolver {
    static constexpr int kContacts = 256;
    // These pools are protected members of Bullet's solver, hence the derived class.
    RoomySolver() {
        m_tmpSolverBodyPool.reserve(8);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverNonContactConstraintPool.reserve(8);
        // Friction may take two directions per contact, so 256 contacts need room for 512 rows.
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(2 * kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderNonContactConstraintPool.reserve(8);
        m_orderFrictionConstraintPool.reserve(2 * kContacts);
        m_tmpConstraintSizesPool.reserve(8);
    }
};

} // namespace

// The world is declared after the parts it refers to, and the bodies after the world. Members die
// in reverse, so bodies would be freed while the world still lists them; the destructor therefore
// takes them out first.
struct PhysicsScratch::Impl {
    /// Pairs only between the probe and what its layer touches; the copies never meet each other.
    struct ProbeFilter final : btOverlapFilterCallback {
        const Impl* owner = nullptr;
        // With this callback set, Bullet asks it instead of comparing collision groups and masks.
        // It reads `probe` and the probe's layer, so both must be in place before the probe's body
        // is added.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const btCollisionObject* other =
                a == owner->probe.get() ? b : (b == owner->probe.get() ? a : nullptr);
            if (!other) return false;
            const int index = other->getUserIndex2();
            return index >= 0 && owner->Touches(index);
        }
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    RoomySolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    ProbeFilter filter;

    std::vector<std::unique_ptr<ScratchObject>> objects;
    // Bit b of entry a is set when layers a and b collide.
    uint32_t layerMasks[32] = {};
    btVector3 gravity{0, -9.81f, 0};

    std::unique_ptr<btSphereShape> probeShape;
    std::unique_ptr<btRigidBody> probe;
    ScratchProbeDesc probeDesc;
    float dampingStep = 0; ///< the step the probe's damping was computed for

    // Indices into `objects`. After a step `touching` is sorted and free of duplicates, and
    // `entered` holds those in it that were absent from `touchingBefore`.
    std::vector<int> touching, touchingBefore, entered;

    bool Touches(int index) const {
        const ScratchObject& o = *objects[static_cast<size_t>(index)];
        // For a probe on layer 8 and a copy on layer 3 this reads bit 3 of layerMasks[8]. The & 31
        // keeps index and shift in range.
        return (layerMasks[probeDesc.layer & 31] >> (o.layer & 31)) & 1u;
    }

    // The body must leave the world before it is freed, and must be freed before the shape it
    // points to.
    void RemoveProbe() {
        if (!probe) return;
        dynamics.removeRigidBody(probe.get());
        probe.reset();
        probeShape.reset();
    }

    ~Impl() {
        RemoveProbe();
        for (auto& o : objects)
            dynamics.removeRigidBody(o->body.get());
    }
};

PhysicsScratch::PhysicsScratch() : _impl(std::make_unique<Impl>()) {
    (void)physics_detail::BulletRecycler(); // links the recycler in, installed before main
}

// Defaulted here, where Impl is complete, because deleting it needs the full type.
PhysicsScratch::~PhysicsScratch() = default;

std::unique_ptr<PhysicsScratch> PhysicsScratch::Create(const PhysicsWorld& live, const ScratchDesc& desc) {
    std::unique_ptr<PhysicsScratch> scratch(new PhysicsScratch());
    Impl& w = *scratch->_impl;
    w.filter.owner = &w;
    // Set before any body is added, since adding one already looks for overlapping pairs.
    w.dynamics.getPairCache()->setOverlapFilterCallback(&w.filter);
    // Gravity is read once; Refresh does not follow a later change in the live world.
    w.gravity = ToBt(live.gravity());
    w.dynamics.setGravity(w.gravity);
    // Each step then updates the boxes of active bodies only. The copies sleep, so whoever moves
    // one must update its box, as Refresh does.
    w.dynamics.setForceUpdateAllAabbs(false);
    // The live world's solver settings, so the probe moves as a live body would.
    w.dynamics.getSolverInfo().m_solverMode |= SOLVER_USE_WARMSTARTING;
    // The share of an overlap corrected per step: at 0.8 an overlap of 10 mm shrinks to about 2 mm
    // after one.
    w.dynamics.getSolverInfo().m_erp2 = 0.8f;
    // At a threshold of 0 every overlapping contact is pushed apart by split impulses, which shift
    // the body without adding the push to its velocity.
    w.dynamics.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (!live.GetIgnoreLayerCollision(a, b)) w.layerMasks[a] |= 1u << b;

    const std::vector<Body*>& bodies = BodiesOf(live);
    w.objects.reserve(bodies.size());
    for (const Body* b : bodies) {
        // Dynamic bodies are not copied, so the probe passes through them.
        if (b->motion == Motion::Dynamic || !b->shape || !b->body) continue;
        // The unsigned cast makes the shift well defined for a negative mask such as -1, which
        // selects every layer.
        if (((static_cast<uint32_t>(desc.layerMask) >> (b->layer & 31)) & 1u) == 0) continue;
        if (std::find(desc.exclude.begin(), desc.exclude.end(), b->collider) != desc.exclude.end()) continue;
        auto o = std::make_unique<ScratchObject>();
        // The object exists before its shape because a mesh copy stores its arrays in it.
        o->shape = CopyShape(*b, *o);
        if (!o->shape) {
            Log::Warning("PhysicsScratch: a collider of a kind it cannot copy is left out (" +
                         b->collider->gameObject().name + ")");
            continue;
        }
        o->live = Ref<Collider>(b->collider);
        // Copied, so TagOf still answers after the original is gone.
        o->tag = b->collider->gameObject().tag;
        o->layer = b->layer;
        o->trigger = b->trigger;
        o->material = b->collider->material();
        // Mass 0 makes the body immovable; without a motion state Bullet takes the pose from the
        // start transform.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, o->shape.get());
        info.m_startWorldTransform = b->body->getWorldTransform();
        o->body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *o->body;
        body.setUserIndex(kScratchObject);
        body.setUserPointer(&o->material);
        // Equals the position the object gets in the push_back below. Colliders left out have
        // already hit `continue`, so they use up no number: if the second of three is skipped, the
        // third becomes 1.
        body.setUserIndex2(static_cast<int>(w.objects.size()));
        body.setFriction(o->material.friction);
        body.setRestitution(o->material.bounciness);
        int flags = body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
        // Triggers still produce contact manifolds, so Step can report them as entered, but they
        // do not push the probe.
        if (o->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        w.dynamics.addRigidBody(&body);
        body.forceActivationState(ISLAND_SLEEPING);
        w.objects.push_back(std::move(o));
    }
    // Room for 16 touched colliders, so that ordinary steps do not allocate.
    w.touching.reserve(16);
    w.touchingBefore.reserve(16);
    w.entered.reserve(16);
    return scratch;
}

// Updates poses only: shapes, layers, tags and materials stay as Create copied them, and colliders
// added to the live world since then do not appear.
void PhysicsScratch::Refresh() {
    Impl& w = *_impl;
    for (auto& o : w.objects) {
        const Collider* c = o->live.Get();
        // A copy whose original is destroyed or out of the world keeps its last pose and still
        // collides.
        if (!c || !c->_body || !c->_body->inWorld || !c->_body->body) continue;
        const btTransform& pose = c->_body->body->getWorldTransform();
        btTransform& mine = o->body->getWorldTransform();
        if (pose.getOrigin() == mine.getOrigin() && pose.getRotation() == mine.getRotation()) continue;
        o->body->setWorldTransform(pose);
        o->body->setInterpolationWorldTransform(pose);
        // The copy sleeps, so no step would do this; with a stale box the broad phase would keep
        // finding it at its old place.
        w.dynamics.updateSingleAabb(o->body.get());
    }
}

// Fills `out` only for a simulated sphere; on false it is left untouched.
bool PhysicsScratch::ProbeOf(const Rigidbody& body, ScratchProbeDesc& out) {
    const Collider* c = body.collider();
    if (!c || c->shape() != ColliderShape::Sphere || !c->isSimulated()) return false;
    // The radius the live shape is built with: the largest axis of the world scale.
    const Vector3 s = c->transform().lossyScale();
    // Signs are dropped: radius 0.5 under a scale of (1, -2, 0.5) gives 1.0.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    out.radius = std::max(1e-4f, static_cast<const SphereCollider*>(c)->radius() * scale);
    out.mass = body.mass();
    out.drag = body.drag();
    out.angularDrag = body.angularDrag();
    out.useGravity = body.useGravity();
    out.constraints = body.constraints();
    out.material = c->material();
    out.layer = c->gameObject().layer & 31;
    return true;
}

size_t PhysicsScratch::colliderCount() const {
    return _impl->objects.size();
}

// An index out of range, such as -1, gives an empty static string, so the reference is valid
// either way.
const std::string& PhysicsScratch::TagOf(int collider) const {
    static const std::string none;
    if (collider < 0 || collider >= static_cast<int>(_impl->objects.size())) return none;
    return _impl->objects[static_cast<size_t>(collider)]->tag;
}

bool PhysicsScratch::IsTrigger(int collider) const {
    if (collider < 0 || collider >= static_cast<int>(_impl->objects.size())) return false;
    return _impl->objects[static_cast<size_t>(collider)]->trigger;
}

// --- the probe ---------------------------------------------------------------------------------

void PhysicsScratch::PlaceProbe(const ScratchProbeDesc& desc, Vector3 position, Quaternion rotation,
                                Vector3 velocity) {
    Impl& w = *_impl;
    // Every trial starts the same way: no contact, cached pair or warm-start impulse carries
    // over from the last one. A probe of the same size stays in the world with its contacts
    // cleaned away, so trials allocate nothing (taking a body out and back in makes a new
    // broad-phase proxy each time).
    const float radius = std::max(1e-4f, desc.radius);
    // Compares the clamped radius: a requested 0 is stored as 1e-4 and matches again on the next
    // call.
    const bool reuse = w.probe && w.probeShape && w.probeShape->getRadius() == radius;
    if (w.probe && !reuse) {
        w.dynamics.removeRigidBody(w.probe.get());
        w.probe.reset();
        w.probeShape.reset();
    }
    if (!w.probeShape) w.probeShape = std::make_unique<btSphereShape>(radius);
    w.probeDesc = desc;
    // Kept above zero because Bullet takes mass 0 to mean a static body.
    const btScalar mass = std::max(desc.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    w.probeShape->calculateLocalInertia(mass, inertia);
    const btTransform start(ToBt(rotation), ToBt(position));
    if (!w.probe) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, w.probeShape.get(), inertia);
        w.probe = std::make_unique<btRigidBody>(info);
    }
    btRigidBody& body = *w.probe;
    body.setMassProps(mass, inertia);
    body.setWorldTransform(start);
    body.setInterpolationWorldTransform(start);
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    body.setUserIndex(kScratchObject);
    // Points to the stored copy, since the caller's `desc` may not outlive this call.
    body.setUserPointer(&w.probeDesc.material);
    // Negative marks the probe as no copy; the sweep filter rejects such an index.
    body.setUserIndex2(-1);
    body.setFriction(desc.material.friction);
    body.setRestitution(desc.material.bounciness);
    const RigidbodyConstraints c = desc.constraints;
    ApplyConstraints(body, c);
    // Keeps addRigidBody from giving the body the world's gravity, so that useGravity alone
    // decides below.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A provisional step length; Step recomputes the damping if its dt differs. A drag of 0.5 over
    // 0.02 s keeps 0.99 of the velocity.
    w.dampingStep = 0.02f;
    body.setDamping(DampingFor(desc.drag, w.dampingStep), DampingFor(desc.angularDrag, w.dampingStep));
    body.updateInertiaTensor();
    if (reuse) {
        // Drops the contacts held by the probe's cached pairs, before its box moves to the new
        // place.
        w.dynamics.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &w.dispatcher);
        w.dynamics.updateSingleAabb(&body);
    } else {
        w.dynamics.addRigidBody(&body);
    }
    // Comes after setMassProps because Bullet stores gravity as a force, acceleration times mass.
    body.setGravity(desc.useGravity ? w.gravity : btVector3(0, 0, 0));
    // A probe that slows down would otherwise fall asleep and stop responding in the middle of a
    // trial.
    body.forceActivationState(DISABLE_DEACTIVATION);
    // The factor is 0 on frozen axes: with X frozen, (3, 0, 2) becomes (0, 0, 2).
    body.setLinearVelocity(ToBt(velocity) * body.getLinearFactor());
    // With nothing remembered, whatever the probe touches in its first step counts as entered.
    w.touching.clear();
    w.touchingBefore.clear();
    w.entered.clear();
}

bool PhysicsScratch::hasProbe() const {
    return _impl->probe != nullptr;
}

Vector3 PhysicsScratch::probePosition() const {
    return _impl->probe ? FromBt(_impl->probe->getWorldTransform().getOrigin()) : Vector3::zero();
}

Vector3 PhysicsScratch::probeVelocity() const {
    return _impl->probe ? FromBt(_impl->probe->getLinearVelocity()) : Vector3::zero();
}

void PhysicsScratch::SetProbeVelocity(Vector3 velocity) {
    if (btRigidBody* b = _impl->probe.get()) b->setLinearVelocity(ToBt(velocity) * b->getLinearFactor());
}

void PhysicsScratch::AddProbeForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = _impl->probe.get();
    if (!b) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
    // Forces add up until the next step, which applies and then clears them; the impulse and
    // velocity modes below act at once.
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Multiplies by the mass to cancel Bullet's later division: 3 m/s² on 2 kg is a force of 6
        // N.
        b->applyCentralForce(f * (btScalar(1) / b->getInvMass()));
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Written directly, so the axis factor that Bullet's force and impulse calls apply must be
        // applied here.
        b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
        break;
    }
}

// --- stepping ----------------------------------------------------------------------------------

void PhysicsScratch::Step(float dt) {
    Impl& w = *_impl;
    // Cleared before the early return, so a call that simulates nothing reports no new contacts.
    w.entered.clear();
    if (!w.probe || dt <= 0.0f) return;
    if (dt != w.dampingStep) {
        w.dampingStep = dt;
        w.probe->setDamping(DampingFor(w.probeDesc.drag, dt), DampingFor(w.probeDesc.angularDrag, dt));
    }
    // Zero substeps makes Bullet take a single step of exactly dt instead of saving up time for
    // fixed ones.
    w.dynamics.stepSimulation(dt, 0);

    // Swapping keeps both buffers' memory for reuse.
    w.touchingBefore.swap(w.touching);
    w.touching.clear();
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        // Overlapping boxes alone can leave a manifold without contact points.
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other = m->getBody0() == w.probe.get() ? m->getBody1() : m->getBody0();
        if (other == w.probe.get()) continue;
        w.touching.push_back(other->getUserIndex2());
    }
    // set_difference needs sorted input, and a copy must count once however many manifolds it has.
    // From {2, 5} before to {2, 7} now, only 7 has entered.
    std::sort(w.touching.begin(), w.touching.end());
    w.touching.erase(std::unique(w.touching.begin(), w.touching.end()), w.touching.end());
    std::set_difference(w.touching.begin(), w.touching.end(), w.touchingBefore.begin(),
                        w.touchingBefore.end(), std::back_inserter(w.entered));
}

// The span views a buffer that the next Step or PlaceProbe rewrites.
std::span<const int> PhysicsScratch::enteredColliders() const {
    return _impl->entered;
}

// --- queries -----------------------------------------------------------------------------------

namespace {

/// The live sweep's rules (see PhysicsWorld::SphereCast) over the copies.
struct ScratchSweep final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* probe;
    const std::vector<std::unique_ptr<ScratchObject>>* objects;
    btVector3 origin, direction;
    btScalar radius;
    int layerMask;
    bool hitTriggers;
    bool touched = false;
    btScalar bestFacing = 0;
    ScratchHit touch;

    ScratchSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}

    // Does more than filter: colliders already touched at the start are recorded here in `touch`
    // and kept out of the sweep, so the query fields must be set before the sweep runs.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == probe) return false;
        const int index = o->getUserIndex2();
        if (index < 0 || index >= static_cast<int>(objects->size())) return false;
        const ScratchObject& so = *(*objects)[static_cast<size_t>(index)];
        if (((static_cast<uint32_t>(layerMask) >> (so.layer & 31)) & 1u) == 0) return false;
        if (so.trigger && !hitTriggers) return false;
        btVector3 n, p;
        btScalar facing = 0;
        switch (SweepStartOf(*o, origin, radius, direction, n, p, facing)) {
        case SweepStart::Skip:
            return false;
        case SweepStart::Touch: {
            auto* self = const_cast<ScratchSweep*>(this); // the filter records what it meets
            // Facing is normal · direction, so the lowest is the most head-on: -0.9 replaces -0.2.
            if (!self->touched || facing < self->bestFacing) {
                self->touched = true;
                self->bestFacing = facing;
                self->touch = {FromBt(p), FromBt(n), 0.0f, index};
            }
            return false;
        }
        case SweepStart::Sweep:
            // Touching at the start already: nothing swept can be nearer.
            if (touched) return false;
            break;
        }
        return true;
    }
};

} // namespace

// Writes `hit` only when it returns true. The copies stand where Create or the last Refresh put
// them.
bool PhysicsScratch::SphereCast(Vector3 origin, float radius, Vector3 direction, ScratchHit& hit,
                                float maxDistance, int layerMask, bool hitTriggers) const {
    const Vector3 dir = direction.normalized();
    // The negated comparisons also turn away NaN.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    // An infinite length would give a sweep end that is not finite, so it is cut to 10 km.
    const float length = std::isfinite(maxDistance) ? maxDistance : 1.0e4f;
    const btVector3 from = ToBt(origin);
    const btVector3 to = from + ToBt(dir) * length;
    ScratchSweep q(from, to);
    q.probe = _impl->probe.get();
    q.objects = &_impl->objects;
    q.origin = from;
    q.direction = ToBt(dir);
    q.radius = radius;
    q.layerMask = layerMask;
    q.hitTriggers = hitTriggers;
    btSphereShape sphere(radius);
    _impl->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), q);
    // Looked at before the swept result, because a collider tested before the touch was found may
    // have left a hit in `q`.
    if (q.touched) {
        hit = q.touch; // touching at the start: nothing can be nearer
        return true;
    }
    if (!q.hasHit() || !q.m_hitCollisionObject) return false;
    const btVector3 n = q.m_hitNormalWorld;
    hit.point = FromBt(q.m_hitPointWorld);
    hit.normal = FromBt(n.length2() > 0 ? n.normalized() : n);
    // The fraction is of the whole sweep: 0.25 of 8 m is 2 m travelled.
    hit.distance = float(q.m_closestHitFraction) * length;
    hit.collider = q.m_hitCollisionObject->getUserIndex2();
    return true;
}

} // namespace engine
