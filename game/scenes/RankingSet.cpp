/*
 * Builds the podium set in code: a lawn with scenery, a group of podiums each carrying a creature,
 * a separate podium for the menu and a looping confetti emitter. BuildRankingSet drives it: it
 * reads the gameplay parameters once, for the player's skin and the number of podiums, and bundles
 * the materials in Looks so that the podiums share them. MakePodium builds one node tree and
 * stores pointers to its parts in the Podium component. Podiums and confetti are left inactive,
 * and the returned RankingScene holds the pointers to them.
 */
#include "game/scenes/RankingSet.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CreatureClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/characters/KwimboFace.h"
#include "game/core/ConfigAssets.h"
#include "game/presentation/Podium.h"
#include "game/presentation/PodiumColor.h"
#include "game/presentation/RankingScene.h"
#include "game/presentation/SkinMaterials.h"

#include <algorithm>
#include <string>

namespace Pobbin::Game {

namespace {

using engine::Color;
using engine::Vector3;

// Position is the foot of the podium on the ground, local to the set's root; everything on the
// podium is placed upward from it using height.
struct Place {
    Vector3 position;
    float height;  ///< of the podium block, metres
    float variant; ///< colour variant of the shared podium material
};
/// Rank 1 first; close enough that four fit the view of an upright notched phone.
constexpr Place kPlaces[kMaxRankingPodiums] = {
    {{0.0f, 0, 0.0f}, 1.3f, 0.0f},     {{-1.2f, 0, 0.35f}, 0.95f, 0.25f}, {{1.25f, 0, 0.35f}, 0.7f, 0.5f},
    {{2.5f, 0, 1.1f}, 0.45f, 0.75f},   {{-2.45f, 0, 1.1f}, 0.3f, 1.0f},   {{3.6f, 0, 1.9f}, 0.2f, 0.6f},
};
// Blocks are 1.24 m across and the first two places stand 1.25 m apart (1.2 sideways, 0.35 back),
// so a larger radius makes neighbouring blocks cut into each other.
constexpr float kPodiumRadius = 0.62f;
constexpr float kCreatureRadius = 0.45f;

engine::GameObject& Child(engine::World& world, const char* name, engine::Transform& parent, Vector3 at = {}) {
    engine::GameObject& go = world.CreateObject(name, &parent);
    go.transform().SetLocalPosition(at);
    return go;
}

// Both handles are taken by value and moved on, so a caller passing a named material keeps its own
// handle and can give the same one to further meshes.
engine::MeshRenderer& Mesh(engine::GameObject& go, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material) {
    return go.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// One set of materials serves every podium, so a change to one of them shows on all; the blocks
// differ only through the variant in their PodiumColor.
struct Looks {
    std::shared_ptr<engine::Material> podium;
    std::shared_ptr<engine::Material> playerSkin;
    std::shared_ptr<engine::Material> playerPodiumSkin;
};

/// One podium: the rising group (block, creature) and the labels' group over it.
Podium& MakePodium(engine::World& world, engine::Transform& parent, const char* name, Vector3 at, float height,
                   float variant, const Looks& looks, bool withLabels) {
    engine::GameObject& root = Child(world, name, parent, at);
    auto& podium = root.AddComponent<Podium>();
    engine::GameObject& models = Child(world, "Models", root.transform());
    podium.models = &models;

    // The cylinder is centred on its node, so lifting it by half its height puts the foot at 0: a
    // 1.3 m block sits at 0.65. Rim and creature go at the full height, on its top.
    engine::GameObject& block = Child(world, "Block", models.transform(), {0, height * 0.5f, 0});
    auto& blockRenderer = Mesh(block, engine::Primitives::Cylinder(kPodiumRadius, height, 28), looks.podium);
    auto& color = block.AddComponent<PodiumColor>();
    color.mr = &blockRenderer;
    color.value = variant;
    engine::GameObject& rim = Child(world, "Rim", models.transform(), {0, height, 0});
    Mesh(rim, engine::Primitives::Cylinder(kPodiumRadius + 0.06f, 0.08f, 28),
         engine::Material::Toon({1.0f, 0.97f, 0.88f}, "PodiumRim"));

    // The creature faces the camera, which looks along +z at the set.
    engine::GameObject& creature = Child(world, "Creature", models.transform(), {0, height, 0});
    creature.transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
    auto& animator = creature.AddComponent<engine::Animator>();
    animator.SetController(engine::CreatureClips::Podium());
    podium.animator = &animator;
    engine::GameObject& body = Child(world, "Body", creature.transform());
    podium.renderer = &Mesh(body, engine::Primitives::CreatureBody(kCreatureRadius), looks.playerSkin);
    // The face the creature has on the level, drawn by a renderer of its own.
    auto& face = body.AddComponent<Kwimbo::KwimboFace>();
    // Must equal the radius of the body mesh above, or the face would not fit the body's surface.
    face.radius = kCreatureRadius;
    podium.face = &face;
    podium.playerMaterial = looks.playerSkin;
    podium.playerPodiumMaterial = looks.playerPodiumSkin;

    // Without labels, canvas, playerName and playerRank are not assigned here, so code working on
    // the menu's podium must not count on them.
    if (withLabels) {
        engine::GameObject& labels = Child(world, "Canvas", root.transform());
        podium.canvas = &labels;
        engine::GameObject& nameLabel = Child(world, "PlayerName", labels.transform(), {0, height + 1.35f, 0});
        auto& nameText = nameLabel.AddComponent<engine::TextLabel>();
        nameText.outlineWidth = 0.08f;
        podium.playerName = &nameText;
        engine::GameObject& rankLabel =
            Child(world, "PlayerRank", labels.transform(), {0, height * 0.5f, -kPodiumRadius - 0.05f});
        // The rank stands halfway up the block and 5 cm in front of its surface, on the camera's
        // side (-z); any closer to the axis than the radius and the block would hide it.
        auto& rankText = rankLabel.AddComponent<engine::TextLabel>();
        rankText.color = {1.0f, 0.92f, 0.45f};
        rankText.outlineColor = {0.3f, 0.15f, 0.05f, 1};
        rankText.outlineWidth = 0.08f;
        podium.playerRank = &rankText;
    }
    // Done last, when all parts are attached; the podium stays hidden until its root is activated.
    root.SetActive(false);
    return podium;
}

/// The lawn and what stands around it, far enough back to stay out of the podiums' way.
void MakeScenery(engine::World& world, engine::Transform& parent) {
    // The top lies at 0 (centre -0.2 plus half of 0.4), the level the podiums stand on. The ring's
    // top is 1 cm higher, so the two surfaces do not flicker against each other.
    engine::GameObject& lawn = Child(world, "Lawn", parent, {0, -0.2f, 1.5f});
    Mesh(lawn, engine::Primitives::Cylinder(9.0f, 0.4f, 48), engine::Material::Toon({0.48f, 0.82f, 0.46f}, "Lawn"));
    engine::GameObject& ring = Child(world, "LawnRing", parent, {0, 0.005f, 1.5f});
    Mesh(ring, engine::Primitives::Cylinder(5.2f, 0.01f, 48), engine::Material::Toon({0.56f, 0.88f, 0.52f}, "LawnRing"));

    const auto trunk = engine::Material::Toon({0.62f, 0.42f, 0.28f}, "Trunk");
    const Color crowns[] = {{1.0f, 0.55f, 0.68f}, {0.55f, 0.8f, 1.0f}, {1.0f, 0.8f, 0.35f}, {0.7f, 0.55f, 0.95f}};
    const Vector3 trees[] = {{-5.2f, 0, 4.5f}, {5.6f, 0, 5.0f}, {-7.5f, 0, 8.5f}, {7.8f, 0, 9.0f}, {-7.0f, 0, 1.0f},
                             {7.2f, 0, 1.5f}};
    int i = 0;
    for (const Vector3& at : trees) {
        const std::string name = "Tree" + std::to_string(i);
        engine::GameObject& tree = Child(world, name.c_str(), parent, at);
        engine::GameObject& stem = Child(world, "Trunk", tree.transform(), {0, 0.7f, 0});
        Mesh(stem, engine::Primitives::Cylinder(0.16f, 1.4f, 12), trunk);
        // The smallest crown reaches down to 1.1 m (2.0 - 0.9), below the trunk's top at 1.4, so
        // no gap shows.
        engine::GameObject& crown = Child(world, "Crown", tree.transform(), {0, 2.0f, 0});
        // Sizes repeat every three trees and colours every four, so tree 4 has the first colour
        // again but a radius of 1.0 instead of 0.9.
        Mesh(crown, engine::Primitives::Sphere(0.9f + 0.1f * static_cast<float>(i % 3)),
             engine::Material::Toon(crowns[i % 4], "Crown"));
        ++i;
    }
    // The centres lie below the ground, so only the caps of the 5 m spheres show, rising to 3.5,
    // 2.5 and 3.2 m.
    const Vector3 hills[] = {{-9.0f, -1.5f, 12.0f}, {0.0f, -2.5f, 15.0f}, {9.5f, -1.8f, 12.5f}};
    for (const Vector3& at : hills) {
        engine::GameObject& hill = Child(world, "Hill", parent, at);
        Mesh(hill, engine::Primitives::Sphere(5.0f, 24, 12), engine::Material::Toon({0.62f, 0.84f, 0.7f}, "Hill"));
    }
}

} // namespace

RankingScene& BuildRankingSet(engine::World& world, engine::Transform* parent) {
    engine::GameObject& root = world.CreateObject("RankingScene", parent);
    auto& scene = root.AddComponent<RankingScene>();

    // The player's own skin is the configuration's first; the podium's copy of it keeps its
    // colour, so the player looks the same on the level, in the rows and on the podium.
    GameplayParams params;
    // The list is looked at only after a successful load; a failed load or an empty list gives the
    // fixed skin path.
    const std::string firstSkin = LoadGameplayParams("GameplayParams", params) && !params.playersSkins.empty()
                                      ? params.playersSkins[0]
                                      : std::string("Skins/KwimboYellow");
    Looks looks;
    looks.playerSkin = SkinMaterials::Get(firstSkin);
    looks.playerPodiumSkin = engine::Material::Toon(SkinMaterials::ColorOf(firstSkin), "PlayerPodiumSkin");
    looks.podium = engine::Material::Toon({1.0f, 0.8f, 0.3f}, "Podium");
    looks.podium->SetColor("_Color2", {1.0f, 0.5f, 0.62f, 1.0f});

    MakeScenery(world, root.transform());

    // Stands about half a metre from the first place, so it would intersect that podium if both
    // were shown together. It is not part of the podiums list.
    scene.menuPodium = &MakePodium(world, root.transform(), "MenuPodium", {0.45f, 0, 0.2f}, 0.9f, 0.5f, looks, false);
    // One podium per player of a game (the player and every opponent configured).
    const int players = std::clamp(1 + static_cast<int>(params.aiConfigurations.size()), 1, kMaxRankingPodiums);
    // Appended in rank order, so podiums[0] is the winner's place. Three opponents give four
    // podiums; the clamp keeps the index inside kPlaces when more are configured.
    for (int i = 0; i < players; ++i) {
        const std::string name = "Podium" + std::to_string(i + 1);
        const Place& place = kPlaces[i];
        scene.podiums.emplace_back(
            &MakePodium(world, root.transform(), name.c_str(), place.position, place.height, place.variant, looks, true));
    }

    engine::GameObject& vfx = Child(world, "PodiumVFX", root.transform(), {0, 5.5f, 0});
    auto& confetti = vfx.AddComponent<engine::ParticleSystem>();
    confetti.loop = true;
    confetti.duration = 2.0f;
    confetti.startLifetime = 3.0f;
    confetti.rateOverTime = 24.0f;
    // At 24 particles a second living 3 s, about 72 are alive at once; raise this limit along with
    // rate or lifetime once their product passes 96.
    confetti.maxParticles = 96;
    confetti.startSpeed = 2.5f;
    confetti.spreadAngle = 70.0f;
    confetti.gravityModifier = 0.25f;
    confetti.startSize = 0.14f;
    confetti.endSize = 0.1f;
    confetti.randomHue = true;
    vfx.SetActive(false);
    scene.podiumVFX = &vfx;
    return scene;
}

} // namespace Pobbin::Game
