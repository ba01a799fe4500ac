#pragma once
/// Enumerations shared across the game.

class Structs {
public:
    Structs() = delete;

    /// The match director's state (see GameDirector). Characters move in CountDown, Game and
    /// Tutorial and may shoot only in Game.
    enum class GameState {
        Menu = 0,      ///< no game running; the main menu is shown
        CountDown = 1, ///< a round's level is loaded and the intro countdown runs
        Game = 2,      ///< a round is being played; the round timer runs
        Loading = 3,   ///< a round has just ended; the screen fades towards the next one
        GameOver = 4,  ///< the last round has ended
        Tutorial = 5,  ///< the tutorial level is loaded; the round timer does not run
    };

    /// Sprite atlas selector.
    enum class AtlasType { UI = 0 };
};
