#include "game/characters/PrimitiveBody.h"

#include "game/characters/KwimboFace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <memory>

namespace Pobbin::Game {

namespace {

/// How far a course pad's drawn top stands above its collider (metres): well above the depth
/// buffer's resolution at race distances, far below a pixel.
constexpr float kPadLift = 0.01f;

// Any other name, misspelt ones included, gives Average without a log entry.
engine::PhysicsMaterialCombine CombineOf(const std::string& name) {
    if (name == "Minimum") return engine::PhysicsMaterialCombine::Minimum;
    if (name == "Multiply") return engine::PhysicsMaterialCombine::Multiply;
    if (name == "Maximum") return engine::PhysicsMaterialCombine::Maximum;
    return engine::PhysicsMaterialCombine::Average;
}

/// A collider of the mesh's own triangles (or their hull, for a convex shape).
void AddMeshCollider(engine::GameObject& go, const engine::Mesh& mesh, bool convex) {
    std::vector<engine::Vector3> vertices;
    // Copies the positions out, so the mesh itself stays whole for the renderer.
    vertices.reserve(mesh.vertices.size());
    for (const engine::Vertex& v : mesh.vertices)
        vertices.push_back(v.position);
    std::vector<int> triangles(mesh.indices.begin(), mesh.indices.end());
    auto& c = go.AddComponent<engine::MeshCollider>();
    c.SetConvex(convex);
    c.SetMesh(std::move(vertices), std::move(triangles));
}

} // namespace

void PrimitiveBody::Awake() {
    if (_built) return;
    engine::GameObject& go = gameObject();
    std::shared_ptr<engine::Mesh> mesh;
    bool hasCollider = solid;
    const float radius = size.x * 0.5f;
    // A piece that can move draws on its own, cut by its size on screen; static ones merge.
    const auto standIns = motion == "Static" ? engine::Primitives::StandIns::None : engine::Primitives::StandIns::BySize;

    // The body first, so the collider joins the world as its shape.
    if (motion == "Kinematic" || motion == "Dynamic") {
        auto& rb = go.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(motion == "Kinematic");
        rb.SetMass(mass);
        rb.SetDrag(drag);
        rb.SetAngularDrag(angularDrag);
    } else if (motion != "Static") {
        engine::Log::Error("PrimitiveBody: unknown motion \"" + motion + "\" on " + go.name);
    }

    engine::PhysicsMaterial material;
    material.friction = friction;
    material.bounciness = bounciness;
    material.bounceCombine = CombineOf(bounceCombine);

    if (shape == "Box") {
        // Patterned ground gets its lighter bevel: a tenth of the thinnest side, at most 12 cm.
        const float bevel = std::min(std::min({size.x, size.y, size.z}) * 0.1f, 0.12f);
        mesh = pattern > 0 ? engine::Primitives::BevelBox(size, bevel, engine::Color(1.2f, 1.2f, 1.16f))
                           : engine::Primitives::Box(size);
        if (hasCollider) go.AddComponent<engine::BoxCollider>(size);
    } else if (shape == "Sphere") {
        mesh = engine::Primitives::Sphere(radius, 24, 16, standIns);
        if (hasCollider) go.AddComponent<engine::SphereCollider>(radius);
    } else if (shape == "Ramp") {
        mesh = engine::Primitives::Ramp(size.x, size.z, size.y);
        if (hasCollider) AddMeshCollider(go, *mesh, true);
    } else if (shape == "Cylinder") {
        mesh = engine::Primitives::Cylinder(radius, size.y, 24, standIns);
        if (hasCollider) AddMeshCollider(go, *mesh, true);
        // A patterned cylinder is a pad of the course, its top level with the floor slabs it
        // joins: drawn a centimetre taller than it collides, so the two tops do not fight in
        // the depth buffer (streaks of the other colour across the pad).
        if (pattern > 0) mesh = engine::Primitives::Cylinder(radius, size.y + 2 * kPadLift, 24, standIns);
    } else if (shape == "Rail") {
        std::vector<engine::Vector3> path;
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            path.push_back({points[i], points[i + 1], points[i + 2]});
        mesh = engine::Primitives::Rail(path, tubeRadius);
        if (hasCollider) AddMeshCollider(go, *mesh, false);
    } else if (shape == "Creature") {
        mesh = engine::Primitives::CreatureBody(radius);
        // The face draws white over any skin and changes with mood: a renderer of its own.
        if (visible) go.AddComponent<Kwimbo::KwimboFace>().radius = radius;
        hasCollider = false;
    } else if (shape == "Flag") {
        mesh = engine::Primitives::FlagCloth({size.x, size.y});
        hasCollider = false;
    } else if (shape == "Water") {
        mesh = engine::Primitives::WaterPlane({size.x, size.z});
        hasCollider = false;
    } else {
        engine::Log::Error("PrimitiveBody: unknown shape \"" + shape + "\" on " + go.name);
        return;
    }
    if (hasCollider)
        if (engine::Collider* c = go.GetComponent<engine::Collider>()) {
            c->SetIsTrigger(isTrigger);
            c->SetMaterial(material);
        }
    if (visible && mesh) {
        auto tint = shape == "Water" ? std::make_shared<engine::Material>(engine::ShaderKind::Water, "Water")
                                     : engine::Material::Toon(color, go.name);
        if (shape == "Water") tint->SetColor(color);
        if (pattern > 0) tint->SetFloat("_Pattern", pattern);
        if (wave > 0) tint->SetFloat("_Wave", wave);
        // A cloth has no inside for an outline hull to grow from.
        if (shape == "Flag") tint->SetFloat("_Outline", 0.0f);
        auto& renderer = go.AddComponent<engine::MeshRenderer>(mesh, tint);
        // Level geometry draws merged with its like; one moved later simply leaves the merge.
        renderer.isStatic = motion == "Static" && shape != "Creature";
    }
    _built = true;
}

} // namespace Pobbin::Game
