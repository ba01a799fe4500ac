#pragma once
/// The game's sounds and its music loop, synthesised by our own code the first time they are
/// asked for and shared, unchanged, for the rest of the run.
#include "engine/audio/SoundBuffer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Pobbin::Game {

enum class SoundCue : uint8_t {
    Launch,        ///< a creature is thrown (played louder and higher for a harder throw)
    Bounce,        ///< a creature hits the ground or a wall
    Boing,         ///< a trampoline throws a creature up
    BumperPop,     ///< a bumper punches a creature away
    Splash,        ///< a creature falls into the water
    GoalJingle,    ///< the player's creature reaches the goal
    GoalChime,     ///< an opponent reaches the goal
    CountdownTick, ///< 3, 2, 1 and the level's last seconds
    Roll,          ///< "Roll!": the race starts
    TapForward,    ///< a button that goes on
    TapBack,       ///< a button that goes back
    Fanfare,       ///< the podium of the final standings
    Count
};
inline constexpr int kSoundCueCount = static_cast<int>(SoundCue::Count);

/// A short lower-case name of the cue ("launch", "goal-jingle"), for files and logs.
const char* SoundCueName(SoundCue cue);

struct GameSoundLibrary {
    std::array<std::shared_ptr<const engine::SoundBuffer>, kSoundCueCount> cues;
    std::shared_ptr<const engine::SoundBuffer> music; ///< a seamless loop

    const engine::SoundBuffer& Cue(SoundCue c) const { return *cues[static_cast<size_t>(c)]; }

    /// The library, synthesised on first use (thread-safe) and kept for the process.
    static const GameSoundLibrary& Get();
    /// Starts synthesising the library on a worker thread, once, so that its first use finds it
    /// ready; a Get meanwhile waits for that synthesis rather than starting another.
    static void SynthesiseAhead();
    /// Synthesises a fresh library (what Get does once).
    static GameSoundLibrary Synthesise();
};

} // namespace Pobbin::Game
