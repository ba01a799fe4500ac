/*
 * Binds component classes to the text names under which the engine's registry knows them, and
 * their public members to field names. The one function runs a chain of calls per class, pairing a
 * string with a member pointer in each Field call.
 */
#include "game/presentation/PresentationComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/ColorsManager.h"
#include "game/presentation/FollowAtHeight.h"
#include "game/presentation/LevelSky.h"
#include "game/presentation/MoveProps.h"
#include "game/presentation/OutlineManager.h"
#include "game/presentation/Scenery.h"
#include "game/presentation/SplashRing.h"

namespace Pobbin::Game {

// Call this before anything looks these components up by name, since nothing in this file runs it
// on its own.
void RegisterPresentationComponentTypes() {
    // The initialiser of a function-local static runs once, and C++ makes other threads wait for
    // it, so no second call repeats the registrations.
    static const bool registered = [] {
        using engine::ComponentRegistry;
        // Strings and member pointers are tied only here: renaming a member in C++ leaves its
        // registered name as it was.
        ComponentRegistry::Register<ColorsManager>("ColorsManager")
            .Field("FloorShadowColor", &ColorsManager::FloorShadowColor)
            .Field("DarkColor", &ColorsManager::DarkColor)
            .Field("TopColor", &ColorsManager::TopColor)
            .Field("BrightColor", &ColorsManager::BrightColor)
            .Field("SecondOutlineColor", &ColorsManager::SecondOutlineColor)
            .Field("OutlineWidth", &ColorsManager::OutlineWidth)
            .Field("SecondOutlineWidth", &ColorsManager::SecondOutlineWidth)
            .Field("Brightness", &ColorsManager::Brightness)
            .Field("paletteResource", &ColorsManager::paletteResource);
        ComponentRegistry::Register<LevelSky>("LevelSky")
            .Field("skyTop", &LevelSky::skyTop)
            .Field("skyHorizon", &LevelSky::skyHorizon)
            .Field("skyBottom", &LevelSky::skyBottom)
            .Field("clouds", &LevelSky::clouds);
        // No fields, because the piece count, baked flag and renderer are private results of Bake.
        ComponentRegistry::Register<Scenery>("Scenery");
        // Only the look and timing are registered; the ring object and its age are run-time state
        // set by Awake and Play.
        ComponentRegistry::Register<SplashRing>("SplashRing")
            .Field("duration", &SplashRing::duration)
            .Field("startRadius", &SplashRing::startRadius)
            .Field("endRadius", &SplashRing::endRadius)
            .Field("color", &SplashRing::color);
        ComponentRegistry::Register<OutlineManager>("OutlineManager").Field("value", &OutlineManager::value);
        ComponentRegistry::Register<FollowAtHeight>("FollowAtHeight")
            .Field("target", &FollowAtHeight::target)
            .Field("height", &FollowAtHeight::height);
        // The quaternion and the renderer and collider lists have no template form; the tools
        // that lay props out fill them.
        ComponentRegistry::Register<MoveProps>("MoveProps")
            .Field("PropGroupName", &MoveProps::PropGroupName)
            .Field("layerMaskField", &MoveProps::layerMaskField)
            .Field("heightOffset", &MoveProps::heightOffset)
            .Field("head", &MoveProps::head)
            .Field("lookHead", &MoveProps::lookHead)
            .Field("previousPosition", &MoveProps::previousPosition)
            .Field("variants", &MoveProps::variants)
            .Field("variantIndex", &MoveProps::variantIndex)
            .Field("displ", &MoveProps::displ)
            .Field("posInit", &MoveProps::posInit)
            .Field("posAnchor", &MoveProps::posAnchor)
            .Field("moveFromPoint", &MoveProps::moveFromPoint);
        // The value carries no meaning; the static needs something to hold.
        return true;
    }();
    (void)registered;
}

} // namespace Pobbin::Game
