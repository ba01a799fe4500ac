#pragma once
/// The celebration of a creature reaching the goal: two fountains of confetti burst from the
/// goal, the creature does a spinning hop ("Cheer") and keeps hopping for joy ("Joy"), and
/// its row pops in the HUD's live ranking. The player's arrival gets the big shower, an
/// opponent's a smaller one. The arrival chime is the sound manager's.
///
/// The director calls Celebrate for each arrival it scores (a repeated arrival after a retry
/// is not scored, so it is not celebrated either) and Clear whenever a level is set up or
/// taken away. The confetti emitters are its own children and outlive the levels.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine

namespace Pobbin::Game {

class LevelStage;
namespace Kwimbo {
class KwimboController;
}

class GoalCelebration : public engine::Component {
public:
    /// How big a celebration is.
    struct Size {
        int confettiPerPost = 0; ///< particles each of the two emitters bursts
        float rowFrom = 1;       ///< fraction of its size the ranking row pops in from
    };
    static constexpr Size kPlayer{60, 0.4f};
    static constexpr Size kOpponent{18, 0.75f};
    /// Animator parameters of the creature's happy hop: the trigger starts the spinning hop,
    /// the bool keeps it hopping until the level is set up again.
    static constexpr const char* kCheerTrigger = "doCheer";
    static constexpr const char* kHappyBool = "doHappy";

    /// Celebrates the arrival of creature `kwimboId` (0 is the player) at the goal nearest it.
    /// An id of no creature in the scene still pops its row.
    void Celebrate(int kwimboId);
    /// Ends every celebration: confetti cleared, creatures calm, rows at rest.
    void Clear();
    /// Makes room, once `stage` is loaded, for everything an arrival looks up on it, so that
    /// celebrating allocates nothing on the frame thread.
    void Prepare(LevelStage& stage);

    /// How many celebrations started since creation.
    int celebrations() const { return _celebrations; }
    /// The two confetti emitters (left and right of the goal's middle); null before Awake.
    engine::ParticleSystem* confetti(int side) const;

    void Awake() override;

private:
    Kwimbo::KwimboController* FindCreature(int kwimboId) const;
    engine::Transform* NearestGoal(engine::Vector3 to) const;
    void BurstConfetti(engine::Transform& goal, int perPost);

    std::array<engine::Ref<engine::ParticleSystem>, 2> _confetti;
    /// Lookup buffers kept between arrivals (filled anew by each lookup; pointers not kept).
    mutable std::vector<Kwimbo::KwimboController*> _creatures;
    mutable std::vector<engine::Transform*> _goals;
    int _celebrations = 0;
};

} // namespace Pobbin::Game
