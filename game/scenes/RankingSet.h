#pragma once
/// Builds the menu scene's podium set: a round lawn with a few trees, the menu podium in the
/// middle, one player podium per place (the winner's tallest, in the middle; second on its
/// left, third on its right, fourth further right), labels over them, and the confetti of the
/// set. The podium meshes share one material whose colour variant each podium picks.
namespace engine {
class Transform;
class World;
} // namespace engine

namespace Pobbin::Game {

class RankingScene;

/// Places for this many players are built.
inline constexpr int kRankingPodiums = 4;

/// Creates the set under `parent`; the RankingScene sits on its root object.
RankingScene& BuildRankingSet(engine::World& world, engine::Transform* parent);

} // namespace Pobbin::Game
