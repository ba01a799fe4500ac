#pragma once
// A small world with physics and helpers that build level-like pieces.
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

/// Records the contact callbacks its object receives as "Kind:OtherName".
class ContactLog : public Component {
public:
    std::vector<std::string> calls;
    std::vector<std::string> otherTags;
    Collision lastEnter;
    bool hasEnter = false;

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", *c.collider);
        if (!hasEnter) lastEnter = c;
        hasEnter = true;
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

private:
    void Add(const char* kind, Collider& other) {
        calls.push_back(std::string(kind) + ":" + other.gameObject().name);
        otherTags.push_back(other.gameObject().tag);
    }
};

struct PhysicsFixture : ::testing::Test {
    SimulatedClock clock;
    World world{clock};
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            world.Tick();
        }
    }
    void Seconds(float s, float dt = 0.02f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

    /// A static box whose top face is at `top`.y.
    GameObject& Box(const std::string& name, Vector3 top, Vector3 size = {20, 1, 20}) {
        GameObject& go = world.CreateObject(name);
        go.transform().SetPosition(top - Vector3{0, size.y * 0.5f, 0});
        go.AddComponent<BoxCollider>(size);
        return go;
    }
    /// A dynamic sphere (collider added first, then the body, as level prefabs do).
    GameObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        GameObject& go = world.CreateObject(name);
        go.transform().SetPosition(position);
        go.AddComponent<SphereCollider>(radius);
        go.AddComponent<Rigidbody>();
        return go;
    }
    static Rigidbody& Body(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
};

} // namespace physics_test
