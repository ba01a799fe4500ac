#pragma once
/// Component types known by name, with the fields a template may set on them.
///
/// A type registers once, naming each field it lets templates set:
///
///     engine::ComponentRegistry::Register<LevelStage>("LevelStage")
///         .Field("kwimboSpawns", &LevelStage::kwimboSpawns)
///         .Field("objectives", &LevelStage::objectives);
///
/// Templates (Template.h) then create the component by that name and assign the fields from
/// their JSON text. Registering a name again replaces its description. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a template field holds, and so which JSON it accepts.
enum class FieldKind {
    Bool,       ///< true / false
    Int,        ///< integer
    Float,      ///< number
    String,     ///< string
    Vector3,    ///< [x, y, z]
    Color,      ///< [r, g, b] or [r, g, b, a], 0..1
    IntList,    ///< [integer, ...]
    FloatList,  ///< [number, ...]
    StringList, ///< [string, ...]
    Node,       ///< path of a node of the same template ("" is its root), or null
    NodeList,   ///< [path, ...]
};

/// The JSON form a kind expects, for error messages ("a list of node paths").
const char* Describe(FieldKind kind);

/// A field value read from a template, in the form its kind uses. Node references are
/// resolved to objects of the instance being built.
struct FieldValue {
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    Vector3 vector3Value;
    Color colorValue;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings; ///< also the node paths before resolution
    std::vector<GameObject*> nodes;   ///< Node: one entry (null for a null reference)
};

struct FieldDescriptor {
    std::string name;
    FieldKind kind;
    std::function<void(Component&, const FieldValue&)> assign;
};

/// One registered component type: how to add it to an object and which fields it exposes.
class ComponentDescriptor {
public:
    const std::string& typeName() const { return _typeName; }
    const std::vector<FieldDescriptor>& fields() const { return _fields; }
    const FieldDescriptor* FindField(std::string_view name) const;
    /// Adds a new component of this type to `object` (Awake runs at once if it is active).
    Component& AddTo(GameObject& object) const { return _add(object); }

private:
    template <class T> friend class ComponentTypeBuilder;
    friend class ComponentRegistry;
    std::string _typeName;
    std::function<Component&(GameObject&)> _add;
    std::vector<FieldDescriptor> _fields;
};

namespace registry_detail {
template <class M> struct FieldTraits;
template <> struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void Set(bool& m, const FieldValue& v) { m = v.boolValue; }
};
template <> struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void Set(int& m, const FieldValue& v) { m = v.intValue; }
};
template <> struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void Set(float& m, const FieldValue& v) { m = v.floatValue; }
};
template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Set(std::string& m, const FieldValue& v) { m = v.stringValue; }
};
template <> struct FieldTraits<Vector3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
    static void Set(Vector3& m, const FieldValue& v) { m = v.vector3Value; }
};
template <> struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void Set(Color& m, const FieldValue& v) { m = v.colorValue; }
};
template <> struct FieldTraits<std::vector<int>> {
    static constexpr FieldKind kind = FieldKind::IntList;
    static void Set(std::vector<int>& m, const FieldValue& v) { m = v.ints; }
};
template <> struct FieldTraits<std::vector<float>> {
    static constexpr FieldKind kind = FieldKind::FloatList;
    static void Set(std::vector<float>& m, const FieldValue& v) { m = v.floats; }
};
template <> struct FieldTraits<std::vector<std::string>> {
    static constexpr FieldKind kind = FieldKind::StringList;
    static void Set(std::vector<std::string>& m, const FieldValue& v) { m = v.strings; }
};
template <> struct FieldTraits<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::Node;
    static void Set(Ref<GameObject>& m, const FieldValue& v) { m = v.nodes.empty() ? nullptr : v.nodes[0]; }
};
template <> struct FieldTraits<std::vector<Ref<GameObject>>> {
    static constexpr FieldKind kind = FieldKind::NodeList;
    static void Set(std::vector<Ref<GameObject>>& m, const FieldValue& v) {
        m.clear();
        for (GameObject* node : v.nodes)
            m.emplace_back(node);
    }
};
} // namespace registry_detail

/// Describes the fields of one component type; returned by ComponentRegistry::Register.
template <class T> class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentDescriptor& descriptor) : _descriptor(&descriptor) {}

    /// Lets templates set `member` under `name`. The member's type picks the JSON it accepts:
    /// bool, int, float, std::string, Vector3, Color, vectors of int/float/string, and node
    /// references (Ref<GameObject> or a vector of them).
    template <class M> ComponentTypeBuilder& Field(std::string name, M T::*member) {
        using Traits = registry_detail::FieldTraits<M>;
        _descriptor->_fields.push_back(
            {std::move(name), Traits::kind,
             [member](Component& c, const FieldValue& v) { Traits::Set(static_cast<T&>(c).*member, v); }});
        return *this;
    }

private:
    ComponentDescriptor* _descriptor;
};

class ComponentRegistry {
public:
    ComponentRegistry() = delete;

    /// Registers T (default-constructible) under `typeName`, replacing an earlier description.
    template <class T> static ComponentTypeBuilder<T> Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentDescriptor& d = Slot(typeName);
        d._add = [](GameObject& go) -> Component& { return go.AddComponent<T>(); };
        d._fields.clear();
        return ComponentTypeBuilder<T>(d);
    }
    /// The registered type of that name, or null. The pointer stays valid for the whole run.
    static const ComponentDescriptor* Find(std::string_view typeName);
    /// Every registered name, sorted.
    static std::vector<std::string> TypeNames();

private:
    static ComponentDescriptor& Slot(const std::string& typeName);
};

} // namespace engine
