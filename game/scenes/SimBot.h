#pragma once
/// A headless stand-in for the person holding the phone. When the player's creature may
/// shoot, the bot looks at the level, picks the next objective it has not yet reached, and
/// plays the throw as a finger would: it presses on the creature's screen position, pulls
/// away over a few frames and lets go, through the same pointer surface the HUD is. Its aim
/// has a person's error (a few degrees of heading, about a tenth of the force) and it takes a
/// moment to think before each throw. Like a person it learns from a throw that got it
/// nowhere (stopped by an obstacle, or back at its resting point after a fall into the water):
/// it throws harder and wider the next time, and on a level with tap blocks it taps the screen
/// to move them out of the way first. Its draws come from its own generator, so the game's
/// random stream is the same whether or not a bot plays.
///
/// In the tutorial it does what the hand shows: once the camera gesture is on screen it drags
/// from the hand's start to its end over the hand's second, lifts, and does it again until
/// the tutorial lets it throw.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/scenes/HudPointerSurface.h"

#include <cstdint>

namespace Pobbin::Game {
class LevelStage;
}

namespace Pobbin::Game {

class SimBot : public engine::Component {
public:
    /// Seeds the bot's own generator.
    void Seed(uint64_t seed);

    /// Throws started (press, pull, release) and releases that launched the creature.
    int gestures() const { return _gestures; }
    int launches() const { return _launches; }
    /// Camera drags made following the tutorial's hand.
    int cameraDrags() const { return _cameraDrags; }

    /// Where the bot's finger goes; replaceable for tests (not owned, must outlive the bot).
    engine::PointerSink* pointer = &_surface;

    void Update() override;

private:
    enum class Phase { Waiting, Thinking, Tapping, Pulling, Holding, Released, CameraDrag, CameraRest };

    float Uniform(float lo, float hi);
    bool Plan();
    /// After a launch, once the creature rests again: did the throw get it anywhere?
    void Learn(engine::Vector3 restPosition);
    /// A screen point for a tap that lands on neither the creature nor the HUD's buttons.
    engine::Vector2 TapPoint() const;
    /// The tutorial's camera step: follow the hand.
    void FollowHand(float dt);

    HudPointerSurface _surface;
    uint64_t _state = 0x9E3779B97F4A7C15ull;
    Phase _phase = Phase::Waiting;
    float _timer = 0;
    float _pullTime = 0;
    float _pullElapsed = 0;
    engine::Vector2 _press;
    engine::Vector2 _end;
    const LevelStage* _stage = nullptr;
    int _target = 0;
    int _gestures = 0;
    int _launches = 0;
    int _cameraDrags = 0;
    /// Throws in a row that got the creature nowhere, on this level.
    int _failures = 0;
    /// Force multiplier learned on this level.
    float _boost = 1;
    bool _levelHasBlocks = false;
    bool _awaitingOutcome = false;
    engine::Vector3 _launchPosition;
};

} // namespace Pobbin::Game
