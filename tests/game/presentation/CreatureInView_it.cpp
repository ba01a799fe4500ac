// The player's creature is always in view: with the whole game booted, from every spawn of
// every shipped level and along a recorded throw, the creature is inside the camera's view
// and a ray from the camera to it meets nothing before the creature.
#include "tests/game/endgame/GameSession.h"

#include "engine/camera/CameraBrain.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/characters/PlayerController.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/core/LevelProgression.h"
#include "game/core/LevelStage.h"
#include "game/characters/PrimitiveBody.h"
#include "game/presentation/Scenery.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/math/Quaternion.h"

#include <cmath>
#include <sstream>
#include <string>

namespace endgametest {
namespace {

using engine::Vector3;

/// Why the creature is not clearly in view from the main camera, or "" when it is.
std::string ViewFault(const Kwimbo::PlayerController& player) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return "no main camera";
    const Vector3 eye = cam->transform().position();
    const Vector3 target = player.transform().position();
    const Vector3 v = cam->WorldToViewportPoint(target);
    std::ostringstream out;
    if (v.z <= 0 || v.x < 0.05f || v.x > 0.95f || v.y < 0.05f || v.y > 0.95f)
        out << "creature outside the view at (" << v.x << ", " << v.y << ", " << v.z << ")";
    // Nothing solid around the lens either: a ray starting inside a wall would not report it.
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(eye, 0.05f, engine::LayerMask::AllLayers, engine::QueryTriggerInteraction::Ignore))
        out << "camera inside " << c->gameObject().name << " at " << (target - eye).magnitude() << " m; ";
    const Vector3 toTarget = target - eye;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(eye, toTarget, hit, toTarget.magnitude(), engine::LayerMask::AllLayers,
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.transform != &player.transform())
        out << "view blocked by " << hit.transform->gameObject().name << " at " << hit.distance << " m of "
            << toTarget.magnitude();
    return out.str();
}

/// One heading (degrees about Y, 0 = +Z) and force fraction per level, from its first spawn.
struct RecordedThrow {
    float yaw, force;
};

class CreatureInView : public ::testing::Test {
protected:
    engine::Harness h;
    GameSession game{h};

    Kwimbo::PlayerController& Player() { return *Director().player; }
    GameDirector& Director() { return game.Director(); }

    /// Starts `level` (an index into the progression) and waits until its stage is loaded.
    LevelStage* Start(int level, const std::string& name) {
        Director().StartGameAtLevel(level);
        h.StepUntil([&] {
            const LevelStage* s = Director().CurrentLevelStage();
            return s && s->gameObject().name.find(name) != std::string::npos;
        }, 5.0f);
        return Director().CurrentLevelStage();
    }

    /// Puts the creature on `spawn` (the opponent standing there takes the creature's place, as
    /// every spawn holds one creature), aims from there and lets the camera settle.
    void AimFrom(const engine::Transform& spawn) {
        for (Kwimbo::KwimboAIController* ai : Director().aiManager->AiControllers())
            if ((ai->transform().position() - spawn.position()).magnitude() < 1.0f) {
                engine::GameObject& was = h.world().CreateObject("WasPlayerSpawn");
                was.transform().SetPositionAndRotation(Player().transform().position(), Player().transform().rotation());
                ai->Setup(was.transform());
                h.world().Destroy(was);
            }
        Player().Setup(spawn);
        Director().cameraManager->ChangeCamera(CameraManager::CameraState::Aiming);
        h.StepSeconds(1.5f);
    }
};

TEST_F(CreatureInView, FromEverySpawnOfEveryLevel) {
    const auto& levels = GameInfoManager::instance->levelProgression.levels;
    ASSERT_GE(levels.size(), 10u);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const std::string& name = levels[static_cast<size_t>(i)].levelName;
        LevelStage* stage = Start(i, name);
        ASSERT_NE(stage, nullptr) << name;
        ASSERT_FALSE(stage->kwimboSpawns.empty()) << name;
        for (size_t s = 0; s < stage->kwimboSpawns.size(); ++s) {
            AimFrom(stage->kwimboSpawns[s]->transform());
            EXPECT_EQ(ViewFault(Player()), "") << name << " spawn " << s;
        }
    }
}

TEST_F(CreatureInView, AWallBetweenTheCameraAndTheCreatureIsNeverInTheWay) {
    // Walls put behind the first spawn of the first course, in the camera's line of sight:
    // offset from the spawn along the way back to the camera, and size, metres.
    const struct {
        const char* name;
        Vector3 back, size;
    } walls[] = {{"a tall wall right behind", {0, 1.5f, 2.0f}, {8, 3, 0.4f}},
                 {"a thick block across the view", {0, 3.0f, 5.0f}, {12, 12, 4}},
                 {"a low beam across the view", {0, 2.5f, 4.0f}, {8, 0.5f, 0.5f}}};
    LevelStage* stage = Start(1, GameInfoManager::instance->levelProgression.levels[1].levelName);
    ASSERT_NE(stage, nullptr);
    const engine::Transform& spawn = stage->kwimboSpawns[0]->transform();
    AimFrom(spawn);
    ASSERT_EQ(ViewFault(Player()), "");
    // "Behind" is from the creature towards where the camera settled.
    Vector3 back = engine::Camera::main()->transform().position() - Player().transform().position();
    back.y = 0;
    back = back.normalized();
    for (const auto& w : walls) {
        engine::GameObject& holder = h.world().CreateObject("WallHolder", &stage->transform());
        holder.SetActive(false);
        engine::GameObject& wall = h.world().CreateObject("Wall", &holder.transform());
        wall.transform().SetPositionAndRotation(
            spawn.position() + back * w.back.z + Vector3(0, w.back.y, 0),
            engine::Quaternion::LookRotation(back, Vector3::up()));
        auto& body = wall.AddComponent<PrimitiveBody>();
        body.shape = "Box";
        body.size = w.size;
        holder.SetActive(true);
        AimFrom(spawn);
        EXPECT_EQ(ViewFault(Player()), "") << w.name;
        // Once the wall is gone the view goes back out to its full distance.
        h.world().Destroy(holder);
        h.StepSeconds(2.0f);
        EXPECT_LT(Director().cameraManager->aimVirtualCamera->obstaclePullIn(), 0.05f) << w.name;
    }
}

TEST_F(CreatureInView, AlongARecordedThrow) {
    // Throws that cross walls, ramps and the course edge right behind the spawns.
    const struct {
        const char* level;
        RecordedThrow shot;
    } cases[] = {{"MeadowBend", {5, 1}}, {"SunnySteps", {-10, 1}}, {"CanyonClimb", {15, 1}},
                 {"BounceTerraces", {25, 0.9f}}, {"SummitRush", {25, 0.9f}}};
    const auto& levels = GameInfoManager::instance->levelProgression.levels;
    // The opponents stand still: the throw is about the level's walls and ramps, and an opponent
    // rolling past right beside the creature is not one of them.
    for (KwimboAIConfiguration& opponent : GameInfoManager::instance->gameplayParams.aiConfigurations)
        opponent.aiName = "None";
    for (const auto& c : cases) {
        int index = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].levelName == c.level) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << c.level;
        LevelStage* stage = Start(index, c.level);
        ASSERT_NE(stage, nullptr) << c.level;
        AimFrom(stage->kwimboSpawns[0]->transform());
        ASSERT_TRUE(h.StepUntil([&] { return Player().CanShot(); }, 10.0f)) << c.level;
        const float r = c.shot.yaw * 3.14159265f / 180.0f;
        Player().input = Kwimbo::KwimboControllerInput(c.shot.force, {std::sin(r), 0.0f, std::cos(r)});
        Player().ThrowKwimbo();
        int faults = 0;
        std::string first;
        // The whole flight until the creature rests (or sinks, when the camera turns to the splash).
        for (int frame = 0; frame < 600; ++frame) {
            h.Step();
            if (Player().transform().position().y < GameInfoManager::instance->gameplayParams.waterHeight) break;
            const std::string fault = ViewFault(Player());
            if (!fault.empty() && faults++ == 0) first = "frame " + std::to_string(frame) + ": " + fault;
            if (frame > 30 && Player().CanShot()) break;
        }
        EXPECT_EQ(faults, 0) << c.level << ", first " << first;
    }
}

/// Whether the segment from `a` to `b` passes through the triangle (p0, p1, p2).
bool SegmentCrosses(Vector3 a, Vector3 b, Vector3 p0, Vector3 p1, Vector3 p2) {
    const Vector3 d = b - a, e1 = p1 - p0, e2 = p2 - p0;
    const Vector3 p = Vector3::Cross(d, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) return false;
    const Vector3 s = a - p0;
    const float u = Vector3::Dot(s, p) / det;
    if (u < 0 || u > 1) return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(d, q) / det;
    if (v < 0 || u + v > 1) return false;
    const float t = Vector3::Dot(e2, q) / det;
    return t > 0 && t < 1;
}

// The world round the course stays off it: no piece of scenery stands on or under the
// course, and from every spawn's aiming view none lies between the camera and the creature
// (the scenery has no colliders, so the view test above cannot see it).
TEST_F(CreatureInView, SceneryStaysOffTheCourseAndOutOfTheView) {
    const auto& levels = GameInfoManager::instance->levelProgression.levels;
    int baked = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        const std::string& name = levels[static_cast<size_t>(i)].levelName;
        LevelStage* stage = Start(i, name);
        ASSERT_NE(stage, nullptr) << name;
        const engine::Transform* course = stage->transform().Find("Course");
        ASSERT_NE(course, nullptr) << name;
        engine::Transform* holder = stage->transform().Find("Scenery");
        const Scenery* scenery = holder ? holder->gameObject().GetComponent<Scenery>() : nullptr;
        if (!scenery || !scenery->renderer()) continue;
        ++baked;
        const engine::Mesh& mesh = *scenery->renderer()->mesh;
        const engine::Matrix4x4 m = scenery->transform().localToWorldMatrix();
        std::vector<Vector3> world;
        world.reserve(mesh.vertices.size());
        for (const engine::Vertex& v : mesh.vertices)
            world.push_back(m.MultiplyPoint3x4(v.position));
        int onCourse = 0;
        std::string first;
        for (const Vector3& p : world) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(p + Vector3(0, 40, 0), Vector3::down(), hit, 80.0f,
                                         engine::LayerMask::AllLayers, engine::QueryTriggerInteraction::Ignore) &&
                hit.transform->IsChildOf(*course) && onCourse++ == 0)
                first = hit.transform->gameObject().name + " at (" + std::to_string(p.x) + ", " +
                        std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
        }
        EXPECT_EQ(onCourse, 0) << name << ": scenery over or under " << first;
        for (size_t s = 0; s < stage->kwimboSpawns.size(); ++s) {
            AimFrom(stage->kwimboSpawns[s]->transform());
            const Vector3 eye = engine::Camera::main()->transform().position();
            const Vector3 target = Player().transform().position();
            // Up to the creature's surface, half a metre short of its centre.
            const Vector3 end = target + (eye - target).normalized() * 0.5f;
            int crossings = 0;
            for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3)
                if (SegmentCrosses(eye, end, world[mesh.indices[k]], world[mesh.indices[k + 1]],
                                   world[mesh.indices[k + 2]]))
                    ++crossings;
            EXPECT_EQ(crossings, 0) << name << " spawn " << s;
        }
    }
    EXPECT_GE(baked, 10);
}

} // namespace
} // namespace endgametest
