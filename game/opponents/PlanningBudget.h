#pragma once
/// The physics steps all planning opponents together may predict in one frame. Each frame's
/// pool is shared out in the order the opponents ask, a fair share each (the pool divided by
/// the number that asked in the frame before), and what is left goes to whoever asks next.
/// Counting steps, not time, keeps the planning, and so the game, the same under a seed on any
/// machine.
namespace Pobbin::Game::AI {

class PlanningBudget {
public:
    /// Steps per frame for everyone: a step costs about 6 us on a desktop core, so this keeps
    /// a frame's planning under 1 ms and its worst frame under 2 ms (bench/planner.cpp).
    static constexpr int kStepsPerFrame = 120;
    /// Whoever asks gets at least this many while the pool lasts, so nobody starves.
    static constexpr int kMinimumShare = 24;

    /// Takes up to `wanted` steps of the current frame's pool; returns how many were granted.
    static int Take(int wanted);
    /// Puts back steps taken but not used in this frame.
    static void Return(int steps);
    /// Forgets the pool (a new world starts counting frames from 0).
    static void Reset();
};

} // namespace Pobbin::Game::AI
