/*
 * Rations one process-wide pool of steps: the first Take in a new frame refills it and turns the
 * last count of calls into this frame's share, and Return adds to it only within that same frame.
 */
#include "game/opponents/PlanningBudget.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Pobbin::Game::AI {

namespace {

struct Pool {
    long frame = -1;
    int left = 0;
    int askedThisFrame = 0;
    int askedLastFrame = 1;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

int PlanningBudget::Take(int wanted) {
    Pool& p = ThePool();
    const long frame = engine::Time::frameCount();
    if (frame != p.frame) {
        p.askedLastFrame = std::max(1, p.askedThisFrame);
        p.askedThisFrame = 0;
        p.left = kStepsPerFrame;
        p.frame = frame;
    }
    ++p.askedThisFrame;
    // After 3 calls the share is 40; after 10 it is 12, raised to 24, so five full grants empty
    // the pool.
    const int share = std::max(kMinimumShare, kStepsPerFrame / p.askedLastFrame);
    const int granted = std::clamp(std::min(wanted, share), 0, p.left);
    p.left -= granted;
    return granted;
}

void PlanningBudget::Return(int steps) {
    Pool& p = ThePool();
    if (steps > 0 && p.frame == engine::Time::frameCount()) p.left += steps;
}

void PlanningBudget::Reset() {
    ThePool() = Pool{};
}

} // namespace Pobbin::Game::AI
