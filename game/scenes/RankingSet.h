#pragma once
/// Builds the menu scene's podium set: a round lawn with a few trees, the menu podium in the
/// middle, one player podium per place (the winner's tallest, in the middle; second on its
/// left, third on its right, the others further out), labels over them, and the confetti of the
/// set. The podium meshes share one material whose colour variant each podium picks.
namespace engine {
class Transform;
class World;
} // namespace engine

namespace Pobbin::Game {

class RankingScene;

/// The most players the set has places for; it builds one podium per player of a game.
inline constexpr int kMaxRankingPodiums = 6;

/// Creates the set under `parent`; the RankingScene sits on its root object.
RankingScene& BuildRankingSet(engine::World& world, engine::Transform* parent);

} // namespace Pobbin::Game
