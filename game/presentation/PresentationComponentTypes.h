#pragma once
/// Registers the presentation components that templates may carry: the palette
/// (ColorsManager, e.g. a level naming its "Palettes/..." asset), the level's sky (LevelSky),
/// the scenery bake (Scenery), the splash ring (SplashRing), OutlineManager, FollowAtHeight and the props' MoveProps data. Safe to call any number of
/// times; the first call registers.
namespace Pobbin::Game {

void RegisterPresentationComponentTypes();

} // namespace Pobbin::Game
