#pragma once
/// Per-renderer overrides of material properties, so renderers that share one material can
/// differ (a creature's glow, a podium's colour variant) without copying the material.
///
/// A value type of fixed capacity: setting, copying and clearing never allocate, so a block
/// can be read from a renderer, changed and written back every frame. It holds up to
/// kCapacity distinct properties; setting a further one is ignored.
#include "engine/math/Color.h"
#include "engine/render/ShaderProperty.h"

#include <array>
#include <string_view>

namespace engine {

class MaterialPropertyBlock {
public:
    static constexpr int kCapacity = 16;

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    void SetFloat(int id, float value);
    void SetColor(std::string_view name, Color value) { SetColor(PropertyToID(name), value); }
    void SetColor(int id, Color value);
    /// The float set under that name, or 0 if none.
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    /// The colour set under that name, or clear black if none.
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    Color GetColor(int id) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    /// The stored value of an id, or null.
    const ShaderValue* Find(int id) const;

    void Clear() { _count = 0; }
    bool isEmpty() const { return _count == 0; }
    int count() const { return _count; }

private:
    struct Entry {
        int id = -1;
        ShaderValue value;
    };
    ShaderValue& Slot(int id);
    std::array<Entry, kCapacity> _entries{};
    int _count = 0;
};

} // namespace engine
