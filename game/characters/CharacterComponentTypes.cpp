/*
 * Describes component types to the engine's registry, giving each a string name and, where it has
 * any to expose, a list of named fields bound to member pointers. All the registrations sit in one
 * function and run on its first call; later calls change nothing. The strings are separate from
 * the C++ identifiers, so renaming a member leaves its registered name as it was.
 */
#include "game/characters/CharacterComponentTypes.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/TextLabel.h"
#include "game/characters/Block.h"
#include "game/characters/Bumper.h"
#include "game/characters/KwimboBounce.h"
#include "game/characters/PrimitiveBody.h"
#include "game/characters/Trampoline.h"
#include "game/characters/Wall.h"

namespace Pobbin::Game {

void RegisterCharacterComponentTypes() {
    // The initialiser of a function-local static runs once, even if several threads arrive
    // together, so repeated calls cannot register a type twice.
    static const bool registered = [] {
        using engine::ComponentRegistry;
        ComponentRegistry::Register<PrimitiveBody>("PrimitiveBody")
            .Field("shape", &PrimitiveBody::shape)
            .Field("size", &PrimitiveBody::size)
            .Field("points", &PrimitiveBody::points)
            .Field("tubeRadius", &PrimitiveBody::tubeRadius)
            .Field("visible", &PrimitiveBody::visible)
            .Field("color", &PrimitiveBody::color)
            .Field("pattern", &PrimitiveBody::pattern)
            .Field("wave", &PrimitiveBody::wave)
            .Field("solid", &PrimitiveBody::solid)
            .Field("isTrigger", &PrimitiveBody::isTrigger)
            .Field("friction", &PrimitiveBody::friction)
            .Field("bounciness", &PrimitiveBody::bounciness)
            .Field("bounceCombine", &PrimitiveBody::bounceCombine)
            .Field("motion", &PrimitiveBody::motion)
            .Field("mass", &PrimitiveBody::mass)
            .Field("drag", &PrimitiveBody::drag)
            .Field("angularDrag", &PrimitiveBody::angularDrag);
        // Only the cube and its markers are listed. The running tween, the position index and the
        // subscription flag are runtime state that Block manages itself.
        ComponentRegistry::Register<Interactive::Block>("Block")
            .Field("cube", &Interactive::Block::cube)
            .Field("changesPosList", &Interactive::Block::changesPosList);
        ComponentRegistry::Register<Interactive::Wall>("Wall")
            .Field("platform", &Interactive::Wall::platform)
            .Field("changesPosList", &Interactive::Wall::changesPosList);
        // The punch tween and the hit count stay out, since OnHit produces both.
        ComponentRegistry::Register<Interactive::Bumper>("Bumper").Field("bumperVFX",
                                                                         &Interactive::Bumper::bumperVFX);
        ComponentRegistry::Register<Interactive::Trampoline>("Trampoline")
            .Field("inWater", &Interactive::Trampoline::inWater)
            .Field("animator", &Interactive::Trampoline::animator);
        ComponentRegistry::Register<engine::Animator>("Animator");
        // The spark look is not among these fields; Bumper::OnHit applies it in code before each
        // play.
        ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem")
            .Field("duration", &engine::ParticleSystem::duration)
            .Field("loop", &engine::ParticleSystem::loop)
            .Field("startLifetime", &engine::ParticleSystem::startLifetime);
        // Registered by name alone, like Animator above: no fields are exposed here.
        ComponentRegistry::Register<Kwimbo::KwimboBounce>("KwimboBounce");
        ComponentRegistry::Register<engine::BlobShadow>("BlobShadow")
            .Field("radius", &engine::BlobShadow::radius)
            .Field("opacity", &engine::BlobShadow::opacity)
            .Field("fadeHeight", &engine::BlobShadow::fadeHeight)
            .Field("bottomOffset", &engine::BlobShadow::bottomOffset);
        ComponentRegistry::Register<engine::TextLabel>("TextLabel")
            .Field("text", &engine::TextLabel::text)
            .Field("size", &engine::TextLabel::size)
            .Field("color", &engine::TextLabel::color)
            .Field("onTop", &engine::TextLabel::onTop);
        // The value carries no result; it only gives the static something to hold, so that the
        // registrations run as its initialiser.
        return true;
    }();
    (void)registered;
}

} // namespace Pobbin::Game
