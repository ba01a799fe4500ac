// Level objects on the simulated clock: taps move every block on, walls slide for ever, bumpers
// punch, trampolines jump.
#include "CharacterWorld.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/Bumper.h"
#include "game/characters/Trampoline.h"

#include <gtest/gtest.h>

namespace kwimbo_test {
namespace {

using engine::Vector3;
using Pobbin::Game::Interactive::Block;
using Pobbin::Game::Interactive::Bumper;
using Pobbin::Game::Interactive::Trampoline;
using Pobbin::Game::Interactive::Wall;

// Allowed error for values that have settled. The wall checks sample a wall in motion and use
// wider margins, 0.05 and 0.2.
constexpr float kTol = 1e-3f;

/// A mover (Block or Wall) with its moving object and markers at `points`, built asleep.
template <class T> struct Mover {
    engine::GameObject* holder = nullptr;
    engine::GameObject* moving = nullptr;
    T* component = nullptr;

    // The component is added before its fields can be filled, so the holder is put to sleep first
    // and woken last. When it wakes, the moving object and the complete marker list are already in
    // place.
    Mover(CharacterWorld& w, const std::vector<Vector3>& points) {
        engine::World& world = w.h.world();
        holder = &world.CreateObject("Mover", &w.scene->transform());
        // The tests compare local positions, so a mover that mixed world and local coordinates
        // would be off by these 10 units.
        holder->transform().SetPosition({10, 0, 0}); // markers are local to the shared parent
        holder->SetActive(false);
        moving = &world.CreateObject("Moving", &holder->transform());
        component = &holder->AddComponent<T>();
        std::vector<engine::Ref<engine::GameObject>> markers;
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject& m = world.CreateObject("P" + std::to_string(i), &holder->transform());
            m.transform().SetLocalPosition(points[i]);
            markers.emplace_back(&m);
        }
        // Block and Wall name their moving object differently. The choice must be made at compile
        // time: with a plain if, both branches would be compiled and either type would need both
        // fields.
        if constexpr (std::is_same_v<T, Block>)
            component->cube = moving;
        else
            component->platform = moving;
        component->changesPosList = markers;
        holder->SetActive(true);
    }
    // Relative to the holder, the same space the markers are placed in, so a result can be
    // compared directly with the points given to the constructor.
    Vector3 local() const { return moving->transform().localPosition(); }
};

// The event goes out through the global EventsManager and names no target, so one call reaches
// both blocks of a test.
void Tap() {
    engine::PointerEventData tap;
    ::EventsManager::CastOnTap(tap);
}

// The blocks have three and two markers so that their indices wrap at different taps. Over three
// taps a goes 0, 1, 2, 0 and b goes 0, 1, 0, 1.
TEST(LevelObjects, EveryTapMovesEveryBlockToItsNextPositionInHalfASecond) {
    CharacterWorld w;
    Mover<Block> a(w, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    Mover<Block> b(w, {{0, 1, 0}, {0, 3, 0}});
    w.h.StepFrames(1);
    EXPECT_NEAR((a.local() - Vector3{0, 0, 0}).magnitude(), 0, kTol); // placed on the first marker
    EXPECT_NEAR((b.local() - Vector3{0, 1, 0}).magnitude(), 0, kTol);

    Tap();
    // Half of the half-second move. The middle of a's path is x = 1, and the bounds 0.5 and 1.5
    // leave room for easing. The next 0.3 s bring the total to 0.55 s, just past the end.
    w.h.StepSeconds(0.25f);
    EXPECT_GT(a.local().x, 0.5f);
    EXPECT_LT(a.local().x, 1.5f);
    w.h.StepSeconds(0.3f);
    EXPECT_NEAR(a.local().x, 2, kTol);
    EXPECT_NEAR(b.local().y, 3, kTol);
    EXPECT_EQ(a.component->posIndex(), 1);

    // A second tap during a move starts the next move from where the block stands.
    Tap();
    w.h.StepSeconds(0.25f);
    // a is now between x = 2 and x = 4. The bound of 2.2 proves that it has really left the second
    // marker before the next tap interrupts it.
    const float midway = a.local().x;
    EXPECT_GT(midway, 2.2f);
    Tap();
    // The index changes in the tap itself, before a frame runs: the second tap took a to 2 and
    // this one wraps it to 0.
    EXPECT_EQ(a.component->posIndex(), 0);
    EXPECT_EQ(b.component->posIndex(), 1); // b wrapped round to 0, then on to 1
    w.h.StepFrames(1);
    // If the interrupted move were still running, x would go on towards 4. The 0.05 only allows
    // for the single frame just stepped.
    EXPECT_LT(a.local().x, midway + 0.05f); // now heading back to the first marker
    w.h.StepSeconds(0.6f);
    EXPECT_NEAR(a.local().x, 0, kTol);
    EXPECT_NEAR(b.local().y, 3, kTol);
}

// With one marker the next position is the current one, so the index stays 0 and the block does
// not move.
TEST(LevelObjects, ABlockWithOnePositionStaysAndADisabledBlockIgnoresTaps) {
    CharacterWorld w;
    Mover<Block> one(w, {{1, 2, 3}});
    Mover<Block> off(w, {{0, 0, 0}, {5, 0, 0}});
    w.h.StepFrames(1);
    // Disabled only after the first frame, so the block already stands on its first marker and
    // just its answer to the tap is tested. A move would show as x = 5 after 0.6 s.
    off.component->SetEnabled(false);
    Tap();
    w.h.StepSeconds(0.6f);
    EXPECT_NEAR((one.local() - Vector3{1, 2, 3}).magnitude(), 0, kTol);
    EXPECT_EQ(one.component->posIndex(), 0);
    EXPECT_NEAR(off.local().x, 0, kTol);
}

TEST(LevelObjects, WallsSlideBetweenTheirPositionsForEver) {
    CharacterWorld w;
    Mover<Wall> wall(w, {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}});
    w.h.StepSeconds(1.0f);
    EXPECT_NEAR(wall.local().x, 3, 0.2f); // in-out sine: halfway at half time
    w.h.StepSeconds(1.05f);
    EXPECT_NEAR(wall.local().x, 6, 0.05f);
    w.h.StepSeconds(2.0f);
    EXPECT_NEAR(wall.local().z, 6, 0.05f);
    w.h.StepSeconds(2.0f);
    EXPECT_NEAR((wall.local() - Vector3{0, 0, 0}).magnitude(), 0, 0.05f); // wrapped to the first
    w.h.StepSeconds(20.0f);
    // By now 26.05 s have passed, more than four laps of three two-second legs, and the tween must
    // still be running.
    EXPECT_TRUE(wall.component->moveTween.IsActive());

    // Disabled, it stops where it is.
    wall.component->SetEnabled(false);
    // Read after disabling, so the comparison shows movement from that moment on. A wall still
    // sliding would cover about half a leg in the next second.
    const Vector3 at = wall.local();
    w.h.StepSeconds(1.0f);
    EXPECT_NEAR((wall.local() - at).magnitude(), 0, kTol);
}

// The second hit comes 0.05 s after the first. The punch must still run 0.1 s after that second
// hit and be over 0.2 s after it.
TEST(LevelObjects, BumperHitRestartsThePunchFromUnitScale) {
    CharacterWorld w;
    engine::GameObject& go = w.h.world().CreateObject("Bumper", &w.scene->transform());
    auto& bumper = go.AddComponent<Bumper>();
    auto& fx = w.h.world().CreateObject("VFX", &go.transform()).AddComponent<engine::ParticleSystem>();
    bumper.bumperVFX = &fx;
    bumper.OnHit();
    EXPECT_TRUE(fx.isPlaying());
    w.h.StepSeconds(0.05f);
    EXPECT_GT(std::abs(go.transform().localScale().x - 1.0f), 0.01f); // punching
    bumper.OnHit();
    // Compared exactly and before any frame runs: the hit itself puts the scale back to one.
    // Without that reset, a quick second hit would punch from an already stretched scale and leave
    // the bumper the wrong size.
    EXPECT_EQ(go.transform().localScale(), Vector3::one());
    w.h.StepSeconds(0.1f);
    EXPECT_TRUE(bumper.punchTween.IsActive()); // restarted: still running after the first's end
    w.h.StepSeconds(0.1f);
    EXPECT_FALSE(bumper.punchTween.IsActive());
    EXPECT_NEAR(go.transform().localScale().x, 1.0f, kTol);
    // The hit that interrupted a running punch counts as well.
    EXPECT_EQ(bumper.hitCount(), 2);
}

TEST(LevelObjects, TrampolineSetsInWaterAtCreationAndJumpsOnHit) {
    CharacterWorld w;
    engine::GameObject& holder = w.h.world().CreateObject("Holder", &w.scene->transform());
    holder.SetActive(false);
    engine::GameObject& go = w.h.world().CreateObject("Trampoline", &holder.transform());
    auto& anim = go.AddComponent<engine::Animator>();
    auto& t = go.AddComponent<Trampoline>();
    // Set while the holder sleeps, because the animator must show the flag as soon as the holder
    // wakes, with no frame stepped in between.
    t.inWater = true;
    t.animator = &anim;
    holder.SetActive(true);
    EXPECT_TRUE(anim.GetBool("inWater"));
    EXPECT_FALSE(anim.GetTrigger("doJump"));
    t.OnHit();
    EXPECT_TRUE(anim.GetTrigger("doJump"));
    // Consuming reports that the trigger was set and clears it, so one hit gives one jump.
    EXPECT_TRUE(anim.ConsumeTrigger("doJump"));
    EXPECT_FALSE(anim.GetTrigger("doJump"));
}

TEST(LevelObjects, PrimitivesBuildTheirMeshColliderAndBody) {
    struct Case {
        const char* shape;
        const char* motion;
        bool trigger;
        engine::ColliderShape collider; ///< Mesh also stands for "none" where `solid` is false
        bool solid;
    };
    const Case cases[] = {
        {"Box", "Static", false, engine::ColliderShape::Box, true},
        {"Box", "Kinematic", true, engine::ColliderShape::Box, true},
        {"Sphere", "Dynamic", false, engine::ColliderShape::Sphere, true},
        {"Sphere", "Static", false, engine::ColliderShape::Sphere, true},
        {"Ramp", "Static", false, engine::ColliderShape::Mesh, true},
        {"Cylinder", "Static", false, engine::ColliderShape::Mesh, true},
        {"Cylinder", "Kinematic", false, engine::ColliderShape::Mesh, true},
        {"Rail", "Static", false, engine::ColliderShape::Mesh, true},
        {"Creature", "Static", false, engine::ColliderShape::Mesh, false},
        {"Water", "Static", false, engine::ColliderShape::Mesh, false},
    };
    CharacterWorld w;
    for (const Case& k : cases) {
        engine::GameObject& holder = w.h.world().CreateObject("Holder", &w.scene->transform());
        holder.SetActive(false);
        engine::GameObject& go = w.h.world().CreateObject(k.shape, &holder.transform());
        auto& p = go.AddComponent<Pobbin::Game::PrimitiveBody>();
        p.shape = k.shape;
        p.size = {2, 1, 3};
        p.points = {0, 0, 0, 1, 0, 2, 2, 0, 5};
        p.motion = k.motion;
        p.isTrigger = k.trigger;
        p.bounciness = 0.7f;
        holder.SetActive(true);
        SCOPED_TRACE(k.shape);
        EXPECT_TRUE(p.built());
        const auto* renderer = go.GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // A round piece that moves draws on its own, with stand-ins for when it is small on
        // screen; a static one is merged and draws in full, so it builds none.
        const bool round = std::string(k.shape) == "Sphere" || std::string(k.shape) == "Cylinder";
        if (round) { EXPECT_EQ(!renderer->mesh->lods.empty(), std::string(k.motion) != "Static") << k.motion; }
        engine::Collider* c = go.GetComponent<engine::Collider>();
        ASSERT_EQ(c != nullptr, k.solid);
        if (c) {
            EXPECT_EQ(c->shape(), k.collider);
            EXPECT_EQ(c->isTrigger(), k.trigger);
            EXPECT_EQ(c->material().bounciness, 0.7f);
            EXPECT_TRUE(c->isSimulated());
        }
        engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
        EXPECT_EQ(rb != nullptr, std::string(k.motion) != "Static");
        if (rb) { EXPECT_EQ(rb->isKinematic(), std::string(k.motion) == "Kinematic"); }
        w.h.world().Destroy(holder);
    }
    // The sphere's collider radius is half the size's x; a box takes the whole size.
    engine::GameObject& holder = w.h.world().CreateObject("Holder", &w.scene->transform());
    holder.SetActive(false);
    auto& box =
        w.h.world().CreateObject("B", &holder.transform()).AddComponent<Pobbin::Game::PrimitiveBody>();
    box.size = {2, 1, 3};
    auto& ball =
        w.h.world().CreateObject("S", &holder.transform()).AddComponent<Pobbin::Game::PrimitiveBody>();
    ball.shape = "Sphere";
    ball.size = {3, 3, 3};
    auto& bad =
        w.h.world().CreateObject("X", &holder.transform()).AddComponent<Pobbin::Game::PrimitiveBody>();
    bad.shape = "Torus";
    holder.SetActive(true);
    EXPECT_EQ(box.gameObject().GetComponent<engine::BoxCollider>()->size(), (Vector3{2, 1, 3}));
    EXPECT_EQ(ball.gameObject().GetComponent<engine::SphereCollider>()->radius(), 1.5f);
    EXPECT_FALSE(bad.built());
    EXPECT_TRUE(w.h.log().Contains("unknown shape \"Torus\""));
}

// A round pad at a bend has its top level with the floor slabs it joins. It collides there, but
// draws a little higher, so the two tops do not fight in the depth buffer (streaks of the
// slab's colour across the pad).
TEST(LevelObjects, ACoursePadDrawsAboveTheSlabItJoinsAndCollidesLevelWithIt) {
    CharacterWorld w;
    engine::GameObject& holder = w.h.world().CreateObject("Holder", &w.scene->transform());
    holder.SetActive(false);
    auto make = [&](const char* shape, Vector3 size) -> engine::GameObject& {
        engine::GameObject& go = w.h.world().CreateObject(shape, &holder.transform());
        auto& p = go.AddComponent<Pobbin::Game::PrimitiveBody>();
        p.shape = shape;
        p.size = size;
        p.pattern = 2.0f;
        return go;
    };
    engine::GameObject& slab = make("Box", {10, 2.2f, 20});
    engine::GameObject& pad = make("Cylinder", {10, 2.2f, 10});
    pad.transform().SetPosition({0, 0, 9});
    holder.SetActive(true);
    w.h.Step();
    auto drawnTop = [](const engine::GameObject& go) {
        float top = -1e9f;
        for (const engine::Vertex& v : go.GetComponent<engine::MeshRenderer>()->mesh->vertices)
            top = std::max(top, go.transform().TransformPoint(v.position).y);
        return top;
    };
    engine::RaycastHit onPad, onSlab;
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 12}, Vector3::down(), onPad, 20.0f));
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, -5}, Vector3::down(), onSlab, 20.0f));
    EXPECT_EQ(onPad.transform, &pad.transform());
    EXPECT_EQ(onSlab.transform, &slab.transform());
    // Level within the convex hull's collision margin (6 mm), as before the pads drew higher.
    EXPECT_NEAR(onPad.point.y, onSlab.point.y, 0.007f);
    EXPECT_NEAR(drawnTop(slab), 1.1f, kTol);
    // A 24-bit depth buffer with the race camera's near plane resolves about 2 mm at 100 m.
    EXPECT_GE(drawnTop(pad) - drawnTop(slab), 0.005f);
    EXPECT_LE(drawnTop(pad) - drawnTop(slab), 0.02f);
}

} // namespace
} // namespace kwimbo_test
