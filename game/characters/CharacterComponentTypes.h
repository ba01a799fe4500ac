#pragma once
/// Registers the component types of creature and level templates: the level objects, the
/// primitive builder and the engine parts a creature carries (animator, particle effects,
/// name label). Safe to call any number of times; the first call registers.
#include "engine/core/ComponentRegistry.h"
#include "game/characters/KwimboController.h"

namespace Pobbin::Game {

void RegisterCharacterComponentTypes();

/// The template fields every character controller shares; for the registration of a
/// controller type: `RegisterControllerFields(ComponentRegistry::Register<T>("T"))`.
template <class T>
engine::ComponentTypeBuilder<T> RegisterControllerFields(engine::ComponentTypeBuilder<T> b) {
    static_assert(std::is_base_of_v<Kwimbo::KwimboController, T>);
    return b.Field("render", static_cast<NodePart<engine::Renderer> T::*>(&T::render))
        .Field("animator", static_cast<NodePart<engine::Animator> T::*>(&T::animator))
        .Field("fullModel", static_cast<engine::Ref<engine::GameObject> T::*>(&T::fullModel))
        .Field("kwimbo", static_cast<engine::Ref<engine::GameObject> T::*>(&T::kwimbo))
        .Field("nameTextMesh", static_cast<NodePart<engine::TextLabel> T::*>(&T::nameTextMesh))
        .Field("movementVFX", static_cast<NodePart<engine::ParticleSystem> T::*>(&T::movementVFX))
        .Field("splashVFX", static_cast<NodePart<engine::ParticleSystem> T::*>(&T::splashVFX))
        .Field("dryVFX", static_cast<NodePart<engine::ParticleSystem> T::*>(&T::dryVFX))
        .Field("body", static_cast<NodePart<engine::Rigidbody> T::*>(&T::body));
}

} // namespace Pobbin::Game
