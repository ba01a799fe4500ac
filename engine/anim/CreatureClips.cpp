/*
 * Builds three state machines as plain data, each once on its first call, and hands the same
 * read-only controller to every later caller, while playback progress stays in the Animator.
 * Transitions name their target by its position in the states list, so inserting or reordering
 * states means renumbering toState.
 */
#include "engine/anim/CreatureClips.h"

namespace engine::CreatureClips {

namespace {
AnimatorCondition Is(const char* name) {
    return {name, ConditionMode::If, 0.0f};
}
AnimatorCondition IsNot(const char* name) {
    return {name, ConditionMode::IfNot, 0.0f};
}
} // namespace

// While doHappy is false, exactly one of the last four any-state entries has its conditions met,
// so Cheer would be left at the next check; doHappy must be set along with doCheer for the spin to
// play out.
std::shared_ptr<const AnimatorController> Creature() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        // Speed is clamped to 0.75..1.6 for Move, so its 0.45 s hop lasts from 0.6 s down to about
        // 0.28 s.
        c->states = {
            {"Idle", {ClipShape::IdleBob, 1.2f, true, 0.04f}, "", 0.5f, 2.0f, {}},
            {"Move", {ClipShape::Hop, 0.45f, true, 0.25f}, "Speed", 0.75f, 1.6f, {}},
            {"Aim", {ClipShape::Squash, 0.6f, true, 0.2f}, "", 0.5f, 2.0f, {}},
            {"Fly", {ClipShape::Stretch, 0.4f, false, 0.15f}, "", 0.5f, 2.0f, {}},
            {"Cheer", {ClipShape::SpinHop, 0.9f, false, 0.9f}, "", 0.5f, 2.0f, {{5, {}, true}}},
            {"Joy", {ClipShape::Hop, 0.55f, true, 0.3f}, "", 0.5f, 2.0f, {}},
        };
        // A happy creature cheers and hops on whatever else it is told, until it calms.
        c->anyStateTransitions = {
            {4, {{"doCheer", ConditionMode::Trigger, 0.0f}}, false},
            {3, {IsNot("doHappy"), Is("doFly")}, false},
            {2, {IsNot("doHappy"), IsNot("doFly"), Is("doAim")}, false},
            {1, {IsNot("doHappy"), IsNot("doFly"), IsNot("doAim"), Is("doMove")}, false},
            {0, {IsNot("doHappy"), IsNot("doFly"), IsNot("doAim"), IsNot("doMove")}, false},
        };
        return c;
    }();
    return controller;
}

// Keep doNeutral false when firing doStart: with random in 0..3 an any-state entry would cut the
// jump short before its exit into Rank.
std::shared_ptr<const AnimatorController> Podium() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        const AnimatorCondition start{"doStart", ConditionMode::Trigger, 0.0f};
        AnimatorState jump{"Start", {ClipShape::Hop, 0.6f, false, 0.8f}, "", 0.5f, 2.0f, {}};
        jump.transitions = {{1, {}, true}};
        AnimatorState rank{"Rank", {ClipShape::IdleBob, 1.0f, true, 0.05f}, "", 0.5f, 2.0f, {}};
        // The thresholds bracket the integer 1: rank 1 goes on to Winner, while 2, or an unset
        // rank reading 0, stays here.
        rank.transitions = {{2, {{"rank", ConditionMode::Less, 1.5f}, {"rank", ConditionMode::Greater, 0.5f}}, false}};
        AnimatorState winner{"Winner", {ClipShape::Hop, 0.5f, true, 0.25f}, "", 0.5f, 2.0f, {}};
        c->states = {std::move(jump), std::move(rank), std::move(winner),
                     {"Idle0", {ClipShape::IdleBob, 1.2f, true, 0.06f}, "", 0.5f, 2.0f, {}},
                     {"Idle1", {ClipShape::Hop, 0.5f, true, 0.3f}, "", 0.5f, 2.0f, {}},
                     {"Idle2", {ClipShape::Squash, 0.7f, true, 0.2f}, "", 0.5f, 2.0f, {}},
                     {"Idle3", {ClipShape::Spin, 1.5f, true, 0.0f}, "", 0.5f, 2.0f, {}}};
        c->anyStateTransitions = {{0, {start}, false}};
        // Random 2 lies between 1.5 and 2.5 and so leads to state 5, Idle2; a value outside 0..3
        // picks no idle.
        for (int k = 0; k < 4; ++k)
            c->anyStateTransitions.push_back({3 + k,
                                              {Is("doNeutral"),
                                               {"random", ConditionMode::Greater, static_cast<float>(k) - 0.5f},
                                               {"random", ConditionMode::Less, static_cast<float>(k) + 0.5f}},
                                              false});
        return c;
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Trampoline() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        AnimatorState idle{"Idle", {ClipShape::Hold, 1.0f, true, 0.0f}, "", 0.5f, 2.0f, {}};
        idle.transitions = {{1, {Is("inWater")}, false}};
        AnimatorState water{"Float", {ClipShape::IdleBob, 2.0f, true, 0.05f}, "", 0.5f, 2.0f, {}};
        water.transitions = {{0, {IsNot("inWater")}, false}};
        AnimatorState squash{"Squash", {ClipShape::Squash, 0.35f, false, 0.35f}, "", 0.5f, 2.0f, {}};
        // Any-state entries skip the current state, so a doJump arriving mid-squash needs its own
        // entry, listed ahead of the exit. The exit goes to Idle even in water, and Idle then
        // moves on to Float.
        squash.transitions = {{2, {{"doJump", ConditionMode::Trigger, 0.0f}}, false}, {0, {}, true}};
        c->states = {std::move(idle), std::move(water), std::move(squash)};
        c->anyStateTransitions = {{2, {{"doJump", ConditionMode::Trigger, 0.0f}}, false}};
        return c;
    }();
    return controller;
}

} // namespace engine::CreatureClips
