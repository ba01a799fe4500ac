/*
 * Turns the hub's throw, stop and goal events into one record per round. Sync compares the
 * director's state with the recorder's own flag to open or close a round; it runs each update and
 * also from the handlers, so an event arriving before the next update still finds the right round.
 * Finished rounds queue up until TakeRounds collects them.
 */
#include "game/scenes/SimRoundRecorder.h"

#include "engine/core/Time.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"

#include <algorithm>

namespace Pobbin::Game {

namespace {

double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

} // namespace

std::vector<RecordedRound> SimRoundRecorder::TakeRounds() {
    std::vector<RecordedRound> out;
    // Swapping hands over the finished rounds and leaves the queue empty, so no round is returned
    // twice.
    out.swap(_finished);
    return out;
}

void SimRoundRecorder::OnEnable() {
    // The flag keeps subscriptions paired, so a repeated enable does not count events twice.
    if (_subscribed) return;
    EventsManager::OnPlayerThrow.Subscribe(this, &SimRoundRecorder::Throw);
    EventsManager::OnPlayerStop.Subscribe(this, &SimRoundRecorder::Stop);
    EventsManager::OnPlayerReachGoal.Subscribe(this, &SimRoundRecorder::Goal);
    _subscribed = true;
}

void SimRoundRecorder::OnDisable() {
    if (!_subscribed) return;
    EventsManager::OnPlayerThrow.Unsubscribe(this, &SimRoundRecorder::Throw);
    EventsManager::OnPlayerStop.Unsubscribe(this, &SimRoundRecorder::Stop);
    EventsManager::OnPlayerReachGoal.Unsubscribe(this, &SimRoundRecorder::Goal);
    _subscribed = false;
}

void SimRoundRecorder::Update() {
    Sync();
}

void SimRoundRecorder::Sync() {
    const GameDirector* director = GameDirector::instance;
    const bool playing = director && director->GameState() == Structs::GameState::Game;
    if (playing == _inRound) return;
    const double now = Now();
    if (playing) {
        _inRound = true;
        _start = now;
        const size_t characters = director->roundScore().size();
        _round = RecordedRound{};
        _round.characters.assign(characters, {});
        // A negative start time marks a character at rest; ids index this list and the round's
        // characters alike.
        _movingSince.assign(characters, -1.0);
        return;
    }
    // Characters still moving when the round ends have their motion closed at that moment, before
    // the record is moved away.
    for (int id = 0; id < static_cast<int>(_movingSince.size()); ++id)
        CloseMotion(id, now);
    _round.duration = static_cast<float>(now - _start);
    _finished.push_back(std::move(_round));
    _round = RecordedRound{};
    _inRound = false;
}

void SimRoundRecorder::Throw(int id) {
    Sync();
    if (!_inRound || id < 0 || id >= static_cast<int>(_movingSince.size())) return;
    ++_round.characters[id].throws;
    // A second throw while still moving counts as a throw but keeps the first start time, so the
    // motion stays one spell.
    if (_movingSince[id] < 0) _movingSince[id] = Now();
}

void SimRoundRecorder::Stop(int id) {
    Sync();
    if (!_inRound || id < 0 || id >= static_cast<int>(_movingSince.size())) return;
    CloseMotion(id, Now());
}

void SimRoundRecorder::Goal(int id) {
    // The last arrival ends the round in the director's handler, which may run first: the
    // arrival still belongs to the round it ended, which closes on the next look.
    if (!_inRound) Sync();
    if (!_inRound || id < 0 || id >= static_cast<int>(_round.characters.size())) return;
    float& arrival = _round.characters[id].arrival;
    // Only the first arrival is kept, in seconds from the round's start.
    if (arrival < 0) arrival = static_cast<float>(Now() - _start);
}

void SimRoundRecorder::CloseMotion(int id, double now) {
    // Already at rest: a stop without a preceding throw adds nothing.
    if (_movingSince[id] < 0) return;
    const float spell = static_cast<float>(now - _movingSince[id]);
    _movingSince[id] = -1.0;
    RecordedCharacter& c = _round.characters[id];
    c.longestMotion = std::max(c.longestMotion, spell);
    if (spell > longMotionSeconds) ++c.longMotions;
    // One physics step short of the limit still counts: the step that reaches it ends the spell.
    if (moveLimitSeconds > 0 && spell >= moveLimitSeconds - 0.03f) ++c.cutMotions;
}

} // namespace Pobbin::Game
