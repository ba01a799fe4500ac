#pragma once
/// The game's two scenes, assembled from code and content:
///  - "0 - Splash": the application manager and the boot loader, which loads "1 - Menu"
///    additively and then unloads itself;
///  - "1 - Menu": configuration, profile, match director, menu director with the curtain,
///    the HUD and the tutorial panel, the camera manager with the main camera, the opponent
///    manager, the player's creature with its aim indicator, and the podium scene.
#include <functional>

namespace engine {
class World;
}

namespace Pobbin::Game {

inline constexpr const char* BootSceneName = "0 - Splash";
inline constexpr const char* MenuSceneName = "1 - Menu";
/// Resource path of the player's creature template.
inline constexpr const char* PlayerPrefabPath = "Prefabs/KwimboPlayer";

/// Registers both scenes' builders with `world`. Load BootSceneName to boot the game.
void RegisterGameScenes(engine::World& world);

/// The menu scene is up and the boot scene gone: the match director, the menu director and
/// the profile exist.
bool MenuReady(const engine::World& world);

/// What the main menu's play button does: the curtain closes (1 s) and behind it a game starts
/// (GameDirector::StartGame); `started`, if given, is called right after. False, with nothing
/// done, when the menu is not ready.
bool StartGameBehindCurtain(std::function<void()> started = {});

} // namespace Pobbin::Game
