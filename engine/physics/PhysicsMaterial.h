#pragma once
/// Surface properties of a collider and how two touching surfaces combine them.
namespace engine {

/// How the values of two touching materials are combined. When the two materials ask for
/// different rules, the later one in this list wins (Average < Minimum < Multiply < Maximum).
enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// A value type: colliders hold their own copy (Collider::SetMaterial).
struct PhysicsMaterial {
    float friction = 0.6f;   ///< Coulomb friction coefficient, >= 0
    float bounciness = 0.0f; ///< restitution 0 (no bounce) .. 1 (no energy lost)
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    /// Combines two materials' values `a` and `b` under the rule chosen by their modes.
    static float Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);
};

} // namespace engine
