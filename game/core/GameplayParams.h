#pragma once
/// Tuning values of gameplay, camera, input and opponents, loaded from the asset
/// "GameplayParams" and never written at run time. Distances in world units, times in
/// seconds, screen distances in pixels.
#include "game/core/ColorGradient.h"
#include "game/opponents/KwimboAIConfiguration.h"

#include <string>
#include <vector>

namespace Pobbin::Game {

class GameplayParams {
public:
    GameplayParams();

    // --- Game --------------------------------------------------------------------------------
    /// Rounds of a normal game, capped at the number of playable levels.
    int maxRoundsPerGame = 0;
    float cameraDistance = 0;
    float cameraHeight = 0;
    /// Replace cameraDistance / cameraHeight once the player has reached the goal.
    float spectatorCameraDistance = 0;
    float spectatorCameraHeight = 0;
    /// Degrees turned = horizontal drag delta (pixels) x this x frame time.
    float cameraRotationSpeed = 0;
    /// World height of the water surface.
    float waterHeight = 0;
    /// Points by arrival order in a round: entry 0 for the first arrival.
    std::vector<int> endRoundPoints;

    // --- UI ----------------------------------------------------------------------------------
    /// Ranking camera path position -= vertical drag delta x this x frame time.
    float rankingScrollSpeed = 0;
    /// Colour of the final-countdown digits.
    ColorGradient countDownGradient;

    // --- Input -------------------------------------------------------------------------------
    /// Longest press (seconds) that still counts as a tap.
    float tapMaxTime = 0;
    /// Largest press-to-release distance (pixels) that still counts as a tap.
    float tapMaxDistance = 0;
    /// Drag length (pixels) of a full-force shot.
    float dragDistance = 0;

    // --- Player ------------------------------------------------------------------------------
    float rotationSpeed = 0;
    /// Squared distance per physics step at or below which a grounded character is stopped.
    float minDistToStop = 0;
    float factorSpin = 0;
    /// 0..1: a release launches only above this force.
    float minShootPercent = 0;
    float maxShootForce = 0;
    float playerFallLimit = 0;
    float playerFallTimeLimit = 0;
    /// Longest a throw may keep a creature moving (seconds): one still moving then (bouncing on
    /// a trampoline, riding a wall) goes back to its last resting point, so it can always throw
    /// again. A finished creature comes to rest where it is instead.
    float playerMoveTimeLimit = 10;
    /// Named sprites; entry 0 is the human player's.
    std::vector<std::string> playersIcons;
    /// Named materials, parallel to playersIcons.
    std::vector<std::string> playersSkins;

    // --- Interactables -----------------------------------------------------------------------
    float smallTrampolineUpForce = 0;
    float bigTrampolineUpForce = 0;
    /// 0..1
    float bigTrampolineSlowDown = 0;
    /// 10..50
    float bigTrampolineThreshold = 0;

    // --- AI ----------------------------------------------------------------------------------
    /// One entry per opponent of every normal game.
    std::vector<KwimboAIConfiguration> aiConfigurations;
    /// Display names the opponents draw from.
    std::vector<std::string> aiNames;
    /// The planning opponents' difficulty presets, named by `KwimboAIConfiguration.difficulty`.
    std::vector<KwimboAIDifficulty> aiDifficulties;
};

} // namespace Pobbin::Game
