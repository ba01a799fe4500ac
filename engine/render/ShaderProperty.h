#pragma once
/// Shader property names turned into small integer ids, and the value a property holds.
#include "engine/math/Color.h"

#include <string_view>

namespace engine {

/// A property's value: a colour, or a float kept in `value.r`.
struct ShaderValue {
    enum class Kind : unsigned char { None, Float, Color };
    Kind kind = Kind::None;
    Color value{0, 0, 0, 0};
};

/// Id of a property name ("_Strength"); the same name always gives the same id within a run.
/// Looking up a known name allocates nothing. Main thread only, like the rest of the module.
int PropertyToID(std::string_view name);
/// The name of an id from PropertyToID, or "" for an unknown id.
std::string_view PropertyName(int id);

} // namespace engine
