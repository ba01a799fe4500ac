// Property ids, global shader values, built-in shaders, materials and property blocks.
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/ShaderFeatures.h"

#include <array>
#include <deque>
#include <string>
#include <unordered_map>

namespace engine {

// --- property ids ---------------------------------------------------------------------------

namespace {

// Keeps the process-wide tables behind shader properties and implements the globals, materials and
// property blocks that use them. PropertyToID turns a name into a dense integer; that integer
// indexes the global values directly, while materials and blocks search their own short lists for
// it. Public access to the globals goes through EnsureDefaults, so the start-up palette is in
// place before the first read or write. FeaturesOf stands apart: it turns one draw's resolved
// values into program variant bits. The tables are shared and unlocked, so calls must stay on one
// thread.
struct NameHash {
    using is_transparent = void;
    // Together with `is_transparent` and `std::equal_to<>` this lets `find` take a string_view
    // directly, without building a temporary std::string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct PropertyTable {
    // Maps each name to its index in `names`. Entries are never removed, so an id cached in a
    // static stays valid.
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    // A deque leaves existing strings in place when it grows; a vector would move them and break
    // views already handed out.
    std::deque<std::string> names; // stable storage for PropertyName
};

PropertyTable& Properties() {
    // Built on first use, so static initialisers in other source files can ask for ids too.
    static PropertyTable table;
    return table;
}

std::vector<ShaderValue>& Globals() {
    static std::vector<ShaderValue> globals;
    return globals;
}

// Grows the table to reach `id`, which must not be negative: with 8 entries, id 9 resizes to 10
// and leaves entry 8 at Kind::None. The reference lasts only until the table next grows or is
// cleared.
ShaderValue& GlobalSlot(int id) {
    auto& g = Globals();
    if (id >= static_cast<int>(g.size())) g.resize(id + 1);
    return g[id];
}

// Writes without calling EnsureDefaults, because SetDefaults runs inside that function's static
// initialisation and must not re-enter it.
void SetRaw(std::string_view name, ShaderValue::Kind kind, Color v) {
    GlobalSlot(PropertyToID(name)) = ShaderValue{kind, v};
}

void SetDefaults() {
    // Drops scene-set globals as well, which then read as Kind::None. Property ids live in another
    // table and survive.
    Globals().clear();
    using K = ShaderValue::Kind;
    // A bright, friendly palette until a scene publishes its own.
    SetRaw("_ShadeCol", K::Color, Color(0.25f, 0.22f, 0.45f, 0.45f));
    SetRaw("_DarkColor", K::Color, Color(0.62f, 0.58f, 0.85f, 1.0f));
    SetRaw("_TopColor", K::Color, Color(1.0f, 0.98f, 0.9f, 0.25f));
    SetRaw("_OutlineCol2", K::Color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    SetRaw("_BrightColor", K::Color, Color(1.0f, 1.0f, 1.0f, 0.45f));
    SetRaw("_GeneralWidth", K::Float, Color(0.025f, 0, 0, 0));
    SetRaw("_GeneralWidth2", K::Float, Color(0.06f, 0, 0, 0));
    SetRaw("_Brightness", K::Float, Color(1.0f, 0, 0, 0));
}

struct DefaultsInit {
    DefaultsInit() { SetDefaults(); }
};

void EnsureDefaults() {
    static DefaultsInit init;
}

} // namespace

int PropertyToID(std::string_view name) {
    auto& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // The count before appending is the new id: the first name gets 0, the second 1. Looking a
    // name up for reading registers it as well.
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

std::string_view PropertyName(int id) {
    auto& t = Properties();
    if (id < 0 || id >= static_cast<int>(t.names.size())) return {};
    return t.names[id];
}

// --- shaders and globals --------------------------------------------------------------------

namespace {
const std::array<Shader, 6>& BuiltIns() {
    // The order must match ShaderKind, since Get uses the enum value as the index (Sprite is 4).
    static const std::array<Shader, 6> shaders{
        Shader("Kwimbo/Toon", ShaderKind::Toon),       Shader("Kwimbo/Unlit", ShaderKind::Unlit),
        Shader("Kwimbo/SkyGradient", ShaderKind::Sky), Shader("Kwimbo/Water", ShaderKind::Water),
        Shader("Kwimbo/Sprite", ShaderKind::Sprite),   Shader("Kwimbo/BlobShadow", ShaderKind::BlobShadow),
    };
    return shaders;
}
} // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : BuiltIns())
        if (s.name() == name) return &s;
    return nullptr;
}

const Shader& Shader::Get(ShaderKind kind) {
    return BuiltIns()[static_cast<size_t>(kind)];
}

void Shader::SetGlobalColor(std::string_view name, Color value) {
    SetGlobalColor(PropertyToID(name), value);
}
void Shader::SetGlobalColor(int id, Color value) {
    // Must come before the write: the first call clears and refills the table, which would erase a
    // value stored earlier.
    EnsureDefaults();
    GlobalSlot(id) = ShaderValue{ShaderValue::Kind::Color, value};
}
void Shader::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(PropertyToID(name), value);
}
void Shader::SetGlobalFloat(int id, float value) {
    EnsureDefaults();
    GlobalSlot(id) = ShaderValue{ShaderValue::Kind::Float, Color(value, 0, 0, 0)};
}
Color Shader::GetGlobalColor(std::string_view name) {
    const ShaderValue& v = GetGlobal(PropertyToID(name));
    return v.kind == ShaderValue::Kind::None ? Color(0, 0, 0, 0) : v.value;
}
float Shader::GetGlobalFloat(std::string_view name) {
    // A colour read as a float gives its red channel: "_ShadeCol" at its default returns 0.25.
    return GetGlobal(PropertyToID(name)).value.r;
}
// The result may point into the globals table, so copy it before setting another global or
// resetting them.
const ShaderValue& Shader::GetGlobal(int id) {
    EnsureDefaults();
    static const ShaderValue none{};
    auto& g = Globals();
    return id >= 0 && id < static_cast<int>(g.size()) ? g[id] : none;
}
void Shader::ResetGlobals() {
    EnsureDefaults();
    SetDefaults();
}

// --- program variants -----------------------------------------------------------------------

uint32_t detail::FeaturesOf(Program program, const DrawUniforms& u, bool textured, bool flatFaces, bool floors) {
    uint32_t f = 0;
    if (textured) f |= kFeatureTexture;
    if (u.pattern > 0) f |= kFeaturePattern;
    if (u.wave > 0) f |= kFeatureWave;
    if (u.gloss != 0) f |= kFeatureGloss;
    if (u.outlinePixels > 0.5f) f |= kFeaturePixelWidth;
    if (u.textOutline > 0.5f) f |= kFeatureTextOutline;
    const Color& glow = u.glowColor;
    // Glow needs both a strength and a non-black colour; alpha is ignored, so strength 0.5 with
    // black sets no bit.
    if (u.strength != 0 && (glow.r != 0 || glow.g != 0 || glow.b != 0)) f |= kFeatureGlow;
    // Tests the bits gathered so far, so it has to follow the checks above. Floors in turn
    // requires the flat bit.
    if (flatFaces && !(f & kFeaturesPerPixel)) f |= kFeatureFlat;
    if (floors && (f & kFeatureFlat)) f |= kFeatureFloors;
    // Removes bits outside the program's own mask, so irrelevant values do not select a different
    // variant.
    return f & FeatureMask(program);
}

// --- render settings ------------------------------------------------------------------------

std::shared_ptr<Material> RenderSettings::skybox;
Vector3 RenderSettings::sunDirection = Vector3(0.45f, -0.8f, 0.4f).normalized();
float RenderSettings::ambient = 0.15f;

// Repeats the initial values above; change both together.
void RenderSettings::Reset() {
    skybox.reset();
    sunDirection = Vector3(0.45f, -0.8f, 0.4f).normalized();
    ambient = 0.15f;
}

// --- property blocks ------------------------------------------------------------------------

ShaderValue& MaterialPropertyBlock::Slot(int id) {
    for (int i = 0; i < _count; ++i)
        if (_entries[i].id == id) return _entries[i].value;
    if (_count == kCapacity) {
        // Full: the new property is dropped and every stored one stays as it was.
        static ShaderValue overflow;
        // Gives the setter somewhere to write. Find never looks here, so the dropped property
        // reads as absent.
        return overflow;
    }
    // The value is not cleared here; both setters assign a whole ShaderValue over it.
    _entries[_count].id = id;
    return _entries[_count++].value;
}

void MaterialPropertyBlock::SetFloat(int id, float value) {
    Slot(id) = ShaderValue{ShaderValue::Kind::Float, Color(value, 0, 0, 0)};
}
void MaterialPropertyBlock::SetColor(int id, Color value) {
    Slot(id) = ShaderValue{ShaderValue::Kind::Color, value};
}
// Null tells an absent property from one set to zero, which GetFloat and GetColor cannot.
const ShaderValue* MaterialPropertyBlock::Find(int id) const {
    for (int i = 0; i < _count; ++i)
        if (_entries[i].id == id) return &_entries[i].value;
    return nullptr;
}
float MaterialPropertyBlock::GetFloat(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value.r : 0.0f;
}
Color MaterialPropertyBlock::GetColor(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value : Color(0, 0, 0, 0);
}

// --- materials ------------------------------------------------------------------------------

int Material::kColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}

// Keeps only the shader's address, so the shader must outlive the material; the built-in ones do.
Material::Material(const Shader& shader, std::string name) : name(std::move(name)), _shader(&shader) {
    SetColor(Color::white());
}

const ShaderValue* Material::Find(int id) const {
    for (auto& [k, v] : _values)
        if (k == id) return &v;
    return nullptr;
}
// Overwriting in place keeps one entry per id, which Find relies on by returning the first match.
// It also replaces the kind if the id held a float.
void Material::SetColor(int id, Color c) {
    for (auto& [k, v] : _values)
        if (k == id) {
            v = ShaderValue{ShaderValue::Kind::Color, c};
            return;
        }
    _values.emplace_back(id, ShaderValue{ShaderValue::Kind::Color, c});
}
void Material::SetFloat(int id, float f) {
    for (auto& [k, v] : _values)
        if (k == id) {
            v = ShaderValue{ShaderValue::Kind::Float, Color(f, 0, 0, 0)};
            return;
        }
    _values.emplace_back(id, ShaderValue{ShaderValue::Kind::Float, Color(f, 0, 0, 0)});
}
Color Material::GetColor(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value : Color(0, 0, 0, 0);
}
float Material::GetFloat(int id) const {
    const ShaderValue* v = Find(id);
    return v ? v->value.r : 0.0f;
}

std::shared_ptr<Material> Material::Toon(Color color, std::string name) {
    auto m = std::make_shared<Material>(ShaderKind::Toon, std::move(name));
    m->SetColor(color);
    return m;
}

std::shared_ptr<Material> Material::Sky(Color bottom, Color horizon, Color top, std::string name) {
    auto m = std::make_shared<Material>(ShaderKind::Sky, std::move(name));
    m->SetColor("_SkyBottom", bottom);
    m->SetColor("_SkyHorizon", horizon);
    m->SetColor("_SkyTop", top);
    return m;
}

} // namespace engine
