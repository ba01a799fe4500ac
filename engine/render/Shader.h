#pragma once
/// Built-in shaders and the global shader values every material reads.
///
/// Shaders are found by name and live for the whole run:
///   "Kwimbo/Toon"        two-tone lit surface with outlines, top tint, highlight and glow
///   "Kwimbo/Unlit"       flat colour (texture times colour)
///   "Kwimbo/SkyGradient" the sky: bottom, horizon and top colours with a soft sun
///   "Kwimbo/Water"       animated, slightly transparent water surface
///   "Kwimbo/Sprite"      textured, alpha-blended, unlit (sprites, lines, text)
///   "Kwimbo/BlobShadow"  soft round shadow in the global "_ShadeCol"
///
/// Global values (SetGlobalColor/SetGlobalFloat) are read by every draw unless a material or a
/// renderer's property block sets the same name. The toon look reads "_ShadeCol", "_DarkColor",
/// "_TopColor", "_OutlineCol2", "_BrightColor", "_GeneralWidth", "_GeneralWidth2", "_Brightness";
/// they start at friendly defaults so a scene looks right before any palette is published.
#include "engine/math/Color.h"
#include "engine/render/ShaderProperty.h"

#include <string>
#include <string_view>

namespace engine {

enum class ShaderKind { Toon, Unlit, Sky, Water, Sprite, BlobShadow };

class Shader {
public:
    /// The built-in shader of that name, or null.
    static const Shader* Find(std::string_view name);
    /// The built-in shader of that kind (never null).
    static const Shader& Get(ShaderKind kind);

    const std::string& name() const { return _name; }
    ShaderKind kind() const { return _kind; }
    /// Drawn after opaque surfaces, back to front, with alpha blending.
    bool transparent() const {
        return _kind == ShaderKind::Water || _kind == ShaderKind::Sprite || _kind == ShaderKind::BlobShadow;
    }

    static void SetGlobalColor(std::string_view name, Color value);
    static void SetGlobalColor(int id, Color value);
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalFloat(int id, float value);
    /// The global value, or black / 0 when never set.
    static Color GetGlobalColor(std::string_view name);
    static float GetGlobalFloat(std::string_view name);
    /// The global value of an id (Kind::None when never set).
    static const ShaderValue& GetGlobal(int id);
    /// Puts every global back to its start-up default (tests, scene resets).
    static void ResetGlobals();

    Shader(std::string name, ShaderKind kind) : _name(std::move(name)), _kind(kind) {}

private:
    std::string _name;
    ShaderKind _kind;
};

} // namespace engine
