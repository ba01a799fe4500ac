#pragma once
/// A shader with property values. Shared by every renderer that uses it; change one renderer
/// alone with a MaterialPropertyBlock, or take `Renderer::material()` for a private copy.
#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material {
public:
    /// A material of the built-in `shader` (which outlives every material).
    explicit Material(const Shader& shader, std::string name = {});
    explicit Material(ShaderKind kind, std::string name = {})
        : Material(Shader::Get(kind), std::move(name)) {}

    std::string name;
    /// Colour texture; null draws untextured (white).
    std::shared_ptr<Texture2D> mainTexture;
    /// Lower draws first among opaque surfaces; transparent shaders always draw after them.
    int renderQueue = 2000;

    const Shader& shader() const { return *_shader; }
    void SetShader(const Shader& shader) { _shader = &shader; }

    /// "_Color": the main tint.
    Color color() const { return GetColor(kColorId()); }
    void SetColor(Color c) { SetColor(kColorId(), c); }

    void SetColor(std::string_view name, Color c) { SetColor(PropertyToID(name), c); }
    void SetColor(int id, Color c);
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    void SetFloat(int id, float v);
    /// The value set on this material, or clear black / 0.
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    Color GetColor(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    bool HasProperty(std::string_view name) const { return Find(PropertyToID(name)) != nullptr; }
    const ShaderValue* Find(int id) const;

    /// Convenience: a toon material of that colour.
    static std::shared_ptr<Material> Toon(Color color, std::string name = {});
    /// Convenience: a sky gradient (bottom, horizon, top colours). Its "_Clouds" float (0..1,
    /// default 0) is how much of the sky's cloud layer holds a flat cloud.
    static std::shared_ptr<Material> Sky(Color bottom, Color horizon, Color top, std::string name = {});

private:
    static int kColorId();
    const Shader* _shader;
    std::vector<std::pair<int, ShaderValue>> _values;
};

} // namespace engine
