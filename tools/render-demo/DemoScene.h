#pragma once
// A level-like sample scene for the render demo and the render benchmark, built as the game
// builds its levels: sky, water, patterned ground with ramps, bumpers, trampolines, rails and a
// goal arch (static, so drawn merged), the world round the course (a ring of far hills, islets
// with trees, rocks) baked into one mesh, creatures with their face, outlines, names and
// shadows, and the player's aim arrow and path line.
#include "engine/core/Core.h"
#include "engine/render/CreatureFace.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace demo {

using namespace engine;

/// Bobs a creature up and down and turns it a little, so the frame at a given time differs.
class Bobbing final : public Component {
public:
    // Radians added to the time angle; the builder gives creature i a phase of 0.9 * i, so
    // neighbours are out of step.
    float phase = 0;
    // The lowest point of the bob, which only ever adds 0 to 0.6 to it.
    float baseHeight = 0;
    void Update() override {
        Vector3 p = transform().position();
        // The angle is computed from the time rather than accumulated, so the pose does not depend
        // on the frame rate.
        const float t = Time::time() * 2.2f + phase;
        // fabs folds the sine into hops: a full cycle takes about 2.86 s, so one hop takes about
        // 1.43 s.
        p.y = baseHeight + std::fabs(std::sin(t)) * 0.6f;
        transform().SetPosition(p);
        // The yaw swings between 155 and 205 degrees at half the bob's angular rate.
        transform().SetEulerAngles({0, 180.0f + std::sin(t * 0.5f) * 25.0f, 0}); // facing the camera
    }
};

inline Color Hex(unsigned rgb, float a = 1.0f) {
    // Takes 0xRRGGBB with alpha apart: 0xFF9F5A gives 1.0, about 0.62 and about 0.35.
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

/// The published palette, as a scene's colour manager would set it each frame.
inline void PublishPalette() {
    Shader::SetGlobalColor("_ShadeCol", Hex(0x3A2E7A, 0.42f));
    Shader::SetGlobalColor("_DarkColor", Hex(0xA49BE0));
    Shader::SetGlobalColor("_TopColor", Hex(0xFFF7E0, 0.3f));
    Shader::SetGlobalColor("_OutlineCol2", Hex(0xFFFFFF));
    Shader::SetGlobalColor("_BrightColor", Hex(0xFFFFFF, 0.5f));
    Shader::SetGlobalFloat("_GeneralWidth", 0.03f);
    Shader::SetGlobalFloat("_GeneralWidth2", 0.075f);
    Shader::SetGlobalFloat("_Brightness", 1.05f);
}

/// An arrow pointing up the texture (+Y), white on clear, for the aim sprite.
inline std::shared_ptr<Texture2D> ArrowTexture() {
    auto t = std::make_shared<Texture2D>(64, 128, Color::clear());
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of columns 0 to 63, so the arrow comes out symmetric.
            const float cx = std::fabs(x - 31.5f);
            // Columns 22 to 41 pass, a shaft 20 pixels wide.
            const bool shaft = y < 80 && cx < 10;
            // The head spans all 64 columns at row 72 (55 * 0.58 = 31.9) and narrows to two at row
            // 126. It overlaps the shaft in rows 72 to 79, so no gap can show.
            const bool head = y >= 72 && cx < (127 - y) * 0.58f;
            if (shaft || head) t->SetPixel(x, y, Color::white());
        }
    t->Apply();
    return t;
}

struct DemoScene {
    Camera* camera = nullptr;
    // In build order, so the player is at index 0.
    std::vector<GameObject*> creatures;
    LineRenderer* pathLine = nullptr;
};

inline GameObject& Solid(World& w, const char* name, std::shared_ptr<Mesh> mesh,
                         std::shared_ptr<Material> mat, Vector3 pos, Vector3 euler = {},
                         Vector3 scale = Vector3::one()) {
    GameObject& go = w.CreateObject(name);
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles(euler);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat)).isStatic = true; // level geometry
    return go;
}

/// Builds the scene into `w` with `creatureCount` creatures (1..8); the first is the player.
inline DemoScene BuildDemoScene(World& w, int creatureCount = 6) {
    DemoScene scene;
    PublishPalette();
    RenderSettings::skybox = Material::Sky(Hex(0xD9F1FF), Hex(0xBFE8FF), Hex(0x5AA8F5), "Sky Game");
    RenderSettings::sunDirection = Vector3(0.5f, -0.75f, 0.45f).normalized();

    GameObject& camGo = w.CreateObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0.0f, 7.5f, -10.5f});
    camGo.transform().LookAt({0.0f, 0.0f, 7.0f});
    scene.camera = &camGo.AddComponent<Camera>();
    scene.camera->fieldOfView = 55.0f;

    // Water all around, below the ground.
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    water->SetColor(Hex(0x7FE3F0, 0.88f));
    water->SetColor("_DeepColor", Hex(0x2E8BD8, 0.9f));
    Solid(w, "Water", Primitives::WaterPlane({400, 400}), water, {0, -1.5f, 0});

    // The level: ground strips, ramps, bumpers, trampolines, walls, blocks, rails and the goal.
    auto grass = Material::Toon(Hex(0x8EE06A), "Grass");
    auto path = Material::Toon(Hex(0xFFE7B0), "Path");
    auto rampMat = Material::Toon(Hex(0xFF9F5A), "Ramp");
    auto bumper = Material::Toon(Hex(0xFF5E7E), "Bumper");
    auto tramp = Material::Toon(Hex(0x4FC3FF), "Trampoline");
    auto wall = Material::Toon(Hex(0xB58CFF), "Wall");
    auto block = Material::Toon(Hex(0xFFD34F), "Block");
    auto rail = Material::Toon(Hex(0xFFFFFF), "Rail");
    auto goal = Material::Toon(Hex(0xFFCF3A), "Goal");
    auto box = Primitives::Box();
    // Floors as the game makes them: two-shade tiles and a lighter bevel along the top edges.
    grass->SetFloat("_Pattern", 2.0f);
    auto floor = [](Vector3 size) { return Primitives::BevelBox(size, 0.1f, Color(1.2f, 1.2f, 1.16f)); };
    Solid(w, "Ground", floor({9, 2.2f, 16}), grass, {0, -1.1f, 4});
    Solid(w, "Ground 2", floor({8, 2.2f, 10}), grass, {1.5f, -1.1f, 19});
    Solid(w, "Path", box, path, {0, 0.0f, 4}, {}, {3.2f, 0.02f, 15});
    Solid(w, "Ramp", Primitives::Ramp(3, 4, 1.2f), rampMat, {0, 0, 10.5f});
    Solid(w, "Ramp 2", Primitives::Ramp(2.5f, 3, 0.9f), rampMat, {3, 0, 16}, {0, -30, 0});
    auto cylinder = Primitives::Cylinder(0.5f, 1, 24);
    for (int i = 0; i < 3; ++i)
        Solid(w, "Bumper", cylinder, bumper, {-2.8f + i * 0.5f, 0.5f, 5.0f + i * 2.5f}, {}, {1.1f, 1, 1.1f});
    Solid(w, "Trampoline", cylinder, tramp, {2.6f, 0.15f, 6}, {}, {1.8f, 0.3f, 1.8f});
    Solid(w, "Trampoline 2", cylinder, tramp, {-1.5f, 0.15f, 17}, {}, {2.2f, 0.3f, 2.2f});
    Solid(w, "Wall", box, wall, {-3.2f, 0.6f, 13}, {0, 15, 0}, {2.2f, 1.2f, 0.5f});
    Solid(w, "Wall 2", box, wall, {4.6f, 0.6f, 21}, {0, -20, 0}, {2.2f, 1.2f, 0.5f});
    for (int i = 0; i < 4; ++i)
        Solid(w, "Block", box, block, {-0.9f + i * 0.6f, 0.3f, 14.5f}, {0, 10.0f * i, 0},
              {0.55f, 0.6f, 0.55f});
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<Vector3> pts{{side * 4.4f, 0.45f, -3.5f},
                                       {side * 4.6f, 0.5f, 2},
                                       {side * 4.2f, 0.55f, 7},
                                       {side * 3.4f, 0.5f, 11.5f}};
        Solid(w, "Rail", Primitives::Rail(pts, 0.09f), rail, {});
        for (const Vector3& p : pts)
            Solid(w, "Rail post", cylinder, rail, p - Vector3(0, 0.25f, 0), {}, {0.12f, 0.5f, 0.12f});
    }
    Solid(w, "Goal post L", cylinder, goal, {-0.4f, 1.2f, 23}, {}, {0.4f, 2.4f, 0.4f});
    Solid(w, "Goal post R", cylinder, goal, {3.4f, 1.2f, 23}, {}, {0.4f, 2.4f, 0.4f});
    Solid(w, "Goal top", box, goal, {1.5f, 2.5f, 23}, {}, {4.4f, 0.45f, 0.45f});

    // The world round the course, as a level's scenery: a ring of far hills half under the
    // water, islets with trees, rocks; matte, baked into one mesh when the level starts.
    {
        struct Piece {
            std::shared_ptr<Mesh> mesh;
            Vector3 at;
            unsigned colour;
        };
        std::vector<Piece> pieces;
        const float hills[][4] = {
            {7.8f, -10.7f, 134, 50.9f},     {51.6f, -8.9f, 113.6f, 41.4f},  {80.7f, -10.4f, 71.7f, 49.3f},
            {97.6f, -10.6f, 50.6f, 50.6f},  {91.4f, -6.6f, -10, 28.1f},     {74.3f, -7.7f, -52.9f, 34.2f},
            {21.5f, -6.7f, -53.8f, 28.8f},  {-9.7f, -11.1f, -63.5f, 53.4f}, {-37.6f, -8.6f, -44.9f, 39.4f},
            {-75.6f, -8.7f, -26.1f, 39.8f}, {-85.3f, -7.7f, 15.4f, 34.2f},  {-76.4f, -7.9f, 59.2f, 35.8f},
            {-58.9f, -9.2f, 109.1f, 43},    {-37.3f, -11.4f, 128.1f, 54.8f}};
        for (int i = 0; i < 14; ++i)
            pieces.push_back({Primitives::Sphere(hills[i][3] * 0.5f),
                              {hills[i][0], hills[i][1], hills[i][2]},
                              i % 2 ? 0xA8E0AEu : 0x9BCC8Fu});
        const float islets[][2] = {{-8, 4},  {-9, 14}, {-5, 26},       {16, 14},
                                   {17, 30}, {15, 46}, {-5.8f, 44.1f}, {-6.4f, 58}};
        auto pad = Primitives::Cylinder(1.6f, 2.2f), trunk = Primitives::Cylinder(0.175f, 1.8f);
        auto crown = Primitives::Sphere(0.95f), rock = Primitives::Sphere(0.6f);
        for (const auto& at : islets) {
            const Vector3 base{at[0], -1.1f, at[1]};
            pieces.push_back({pad, base, 0x6BC763u});
            pieces.push_back({trunk, base + Vector3(0, 2.0f, 0), 0x8C5F3Fu});
            pieces.push_back({crown, base + Vector3(0, 3.4f, 0), 0x49B347u});
        }
        pieces.push_back({rock, {12, 0.3f, 8}, 0xA2AEBFu});
        pieces.push_back({rock, {-3, 0.3f, 36}, 0xA2AEBFu});
        auto baked = std::make_shared<Mesh>("Scenery");
        for (const Piece& p : pieces)
            baked->AppendTransformed(*p.mesh, Matrix4x4::TRS(p.at, Quaternion::identity(), Vector3::one()),
                                     Hex(p.colour));
        baked->MarkChanged();
        // Its outline hull leaves out what lies more than 3 m under the water, as the game's does.
        baked->outlineHull = baked->CopyOutside({{0, -1.5f - 3.0f - 500.0f, 0}, {200, 500, 200}});
        auto matte = Material::Toon(Color::white(), "Scenery");
        matte->SetFloat("_Gloss", 0.0f);
        // Drawn on its own, not merged, as the game's baked scenery is.
        Solid(w, "Scenery", baked, matte, {}).GetComponent<MeshRenderer>()->isStatic = false;
    }

    // Creatures: body, face, name label, blob shadow.
    static const unsigned colours[] = {0xFFD23F, 0xFF7AB6, 0x5CC8FF, 0x7BE35B,
                                       0xB98CFF, 0xFF9A4D, 0x4DE0C8, 0xFF5A5A};
    static const char* names[] = {"You", "Bobo", "Miri", "Tuk", "Pip", "Zaza", "Nox", "Ruru"};
    auto bodyMesh = Primitives::CreatureBody(0.5f);
    // The face: a mesh of each creature's own (its pose changes), white, without an outline.
    auto faceMat = Material::Toon(Color::white(), "Face");
    faceMat->SetFloat("_Outline", 0.0f);
    creatureCount = std::clamp(creatureCount, 1, 8);
    for (int i = 0; i < creatureCount; ++i) {
        const float x = (i % 4 - 1.5f) * 1.5f;
        const float z = -2.0f + (i / 4) * 2.2f + (i % 2) * 0.6f;
        GameObject& c = w.CreateObject(names[i]);
        c.transform().SetPosition({x, 0, z});
        auto& bob = c.AddComponent<Bobbing>();
        bob.phase = i * 0.9f;
        GameObject& model = w.CreateObject("Model", &c.transform());
        auto& body = model.AddComponent<MeshRenderer>(bodyMesh, Material::Toon(Hex(colours[i]), names[i]));
        model.AddComponent<MeshRenderer>(); // a second renderer with no mesh draws nothing
        GameObject& face = w.CreateObject("Face", &model.transform());
        face.transform().SetLocalPosition(CreatureFaceCentre(0.5f));
        auto faceMesh = std::make_shared<Mesh>("Face");
        CreatureFacePose pose;
        pose.gaze = Vector3(0.3f * static_cast<float>(i % 3 - 1), 0.1f, 1).normalized();
        pose.mouth = i % 2 ? FaceMouth::Smile : FaceMouth::Grin;
        BuildCreatureFace(*faceMesh, 0.5f, pose);
        face.AddComponent<MeshRenderer>(faceMesh, faceMat);
        MaterialPropertyBlock block;
        if (i == 0) {
            block.SetFloat("_Strength", 0.55f); // the player's charged glow
            block.SetFloat("_SecondOutline", 1.0f);
        }
        body.SetPropertyBlock(block);
        GameObject& label = w.CreateObject("Label", &c.transform());
        label.transform().SetLocalPosition({0, 1.45f, 0});
        auto& text = label.AddComponent<TextLabel>();
        text.text = names[i];
        text.size = 0.42f;
        GameObject& shadowGo = w.CreateObject("Shadow");
        shadowGo.transform().SetParent(&c.transform(), false);
        auto& shadow = shadowGo.AddComponent<BlobShadow>();
        shadow.radius = 0.62f;
        scene.creatures.push_back(&c);
    }

    // The player's aim: an arrow sprite lying on the ground and the 16-point path line.
    GameObject& aim = w.CreateObject("PlayerAim");
    aim.transform().SetPosition(scene.creatures[0]->transform().position() + Vector3(0, 0.06f, 1.3f));
    aim.transform().SetEulerAngles({90, 0, 0});
    auto& arrow = aim.AddComponent<SpriteRenderer>();
    arrow.sprite = Sprite::Create(ArrowTexture(), {}, {0.5f, 0.0f}, 80.0f, "Arrow");
    arrow.color = Hex(0xFF6B3D);
    GameObject& lineGo = w.CreateObject("ArrowLine");
    scene.pathLine = &lineGo.AddComponent<LineRenderer>();
    scene.pathLine->startWidth = 0.22f;
    scene.pathLine->endWidth = 0.06f;
    scene.pathLine->startColor = Hex(0xFFFFFF, 0.95f);
    scene.pathLine->endColor = Hex(0xFFFFFF, 0.2f);
    const Vector3 start = scene.creatures[0]->transform().position();
    std::vector<Vector3> points;
    float h = 0.15f;
    for (int i = 0; i < 16; ++i) {
        const float t = 2 * 0.8f * i * 0.0625f;
        Vector3 p = Vector3::LerpUnclamped(start, start + Vector3(0.8f, 0, 5.0f), t);
        h += 0.01f;
        p.y = h;
        points.push_back(p);
    }
    scene.pathLine->SetPositions(points);
    return scene;
}

} // namespace demo
