/*
 * Turns JSON text into a checked tree of plain descriptions and later builds live objects from it.
 * Parsing walks the JSON once, recording the first error and setting node paths aside; the paths
 * are looked up only when the whole tree is known. Building then runs in two passes over that
 * tree: the first creates the objects and lists their components, the second resolves node paths
 * inside the new instance and assigns the fields. The root is switched to its own active flag
 * last. The description stays unchanged while building, so one template can be instantiated many
 * times.
 */
#include "engine/core/Template.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------
// The checked description

namespace {

// One field value waiting to be assigned. The descriptor is borrowed from the component's
// registered type, so that type has to outlive the template.
struct FieldSetting {
    const FieldDescriptor* field = nullptr;
    FieldValue value; ///< node paths in `strings` until instantiation resolves them
};

// Settings are applied in the order of this list, after the component has been added to its
// object.
struct ComponentSetting {
    const ComponentDescriptor* type = nullptr;
    std::vector<FieldSetting> fields;
};

// The defaults here are what a node gets when the key is left out of the JSON. An empty name means
// that no name was read, which Parser::Node refuses.
struct NodeDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3::one();
    std::vector<ComponentSetting> components;
    std::vector<NodeDesc> children;
};

/// A path reference waiting for the whole tree, checked once every node is known.
struct PendingPath {
    std::string path;
    // Where the reference was written, so a failure found after the walk can still name its
    // origin.
    std::string place;
};

using Json = nlohmann::json;

// The place and the message stay apart until Parse joins them behind the source name.
struct ParseError {
    std::string place;
    std::string message;
};

// Integers and other numbers get different words, so 2.5 in an integer list reads "expected an
// integer, got a number".
const char* JsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

std::string Expected(const char* what, const Json& got) {
    return std::string("expected ") + what + ", got " + JsonKind(got);
}

// Accepts whole numbers that fit an int and leaves `out` alone otherwise. A value stored as
// floating point, such as 2.0, is refused rather than rounded.
bool ReadInt(const Json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // Unsigned values are compared as unsigned first, since a very large one would turn negative
    // when read as int64. For example, 3000000000 exceeds 2147483647 and is refused here.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// Integers are accepted too, so a position may be written [0, 1, 0].
bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused along with values such as 1e39 that do not fit a float.
    if (!(v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

// Reads a list whose length lies between the two counts, both included. On failure `out` may hold
// the elements read so far, so callers use it only after true.
bool ReadFloats(const Json& j, size_t minCount, size_t maxCount, std::vector<float>& out) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    out.clear();
    for (const Json& e : j) {
        float f;
        if (!ReadFloat(e, f)) return false;
        out.push_back(f);
    }
    return true;
}

// Walks the JSON recursively and fills the descriptions in place. Errors and paths accumulate in
// the object, so one parser serves one document.
class Parser {
public:
    std::optional<ParseError> error;
    std::vector<PendingPath> paths;

    // Keeps the first error and drops later ones, so the report names the place where reading
    // first went wrong. It returns void so that void methods can write `return Fail(...)`.
    void Fail(std::string place, std::string message) {
        if (!error) error = ParseError{std::move(place), std::move(message)};
    }

    // Reads the plain keys first, then the components, then the children. `path` holds the names
    // below the root and is empty for the root itself, so a bad layer on A under Spawns is
    // reported at node "Spawns/A".layer.
    void Node(const Json& j, const std::string& path, NodeDesc& out) {
        const std::string place = path.empty() ? "root" : "node \"" + path + "\"";
        if (!j.is_object()) return Fail(place, Expected("an object", j));
        for (const auto& [key, value] : j.items()) {
            if (error) return;
            if (key == "name") {
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                    return Fail(place + ".name", Expected("a non-empty string", value));
                out.name = value.get<std::string>();
            } else if (key == "tag") {
                if (!value.is_string()) return Fail(place + ".tag", Expected("a string", value));
                out.tag = value.get<std::string>();
            } else if (key == "layer") {
                // ReadInt comes first so the range test sees a value that was really read; -1 and
                // 32 are both refused.
                if (!ReadInt(value, out.layer) || out.layer < 0 || out.layer > 31)
                    return Fail(place + ".layer", "expected an integer from 0 to 31");
            } else if (key == "active") {
                if (!value.is_boolean()) return Fail(place + ".active", Expected("true or false", value));
                out.active = value.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                std::vector<float> f;
                if (!ReadFloats(value, 3, 3, f)) return Fail(place + "." + key, "expected [x, y, z]");
                Vector3 v{f[0], f[1], f[2]};
                (key == "position" ? out.position : key == "rotation" ? out.rotation : out.scale) = v;
            } else if (key != "components" && key != "children") {
                // Unknown keys are errors, so a misspelled key cannot silently leave a default in
                // place. The two list keys pass through here and are read after the loop.
                return Fail(place, "unknown key \"" + key + "\"");
            }
        }
        // An empty name in the JSON has already been refused above, so this catches a missing key.
        if (out.name.empty()) return Fail(place, "a node needs a \"name\"");
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return Fail(place + ".components", Expected("a list", *it));
            for (size_t i = 0; i < it->size() && !error; ++i)
                Component((*it)[i], place + ".components[" + std::to_string(i) + "]", out);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) return Fail(place + ".children", Expected("a list", *it));
            // The list gets its full size before the recursion, because each call holds a
            // reference to its element and growing the vector would invalidate it.
            out.children.resize(it->size());
            for (size_t i = 0; i < it->size() && !error; ++i) {
                const Json& child = (*it)[i];
                // The child's own name makes its path; read it first so errors can say where.
                std::string childName =
                    child.is_object() && child.contains("name") && child["name"].is_string()
                        ? child["name"].get<std::string>()
                        : "children[" + std::to_string(i) + "]";
                // The root's name is left out of the path and no leading slash is added, which
                // gives the same form that FindDesc takes.
                Node(child, path.empty() ? childName : path + "/" + childName, out.children[i]);
            }
        }
    }

    // Looks up the registered type, checks the keys, then reads each field by the kind its
    // descriptor declares. The component joins the node only when all its fields were read.
    void Component(const Json& j, const std::string& place, NodeDesc& node) {
        if (!j.is_object()) return Fail(place, Expected("an object", j));
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string())
            return Fail(place, "a component needs a \"type\" string");
        const std::string typeName = typeIt->get<std::string>();
        const ComponentDescriptor* type = ComponentRegistry::Find(typeName);
        const std::string here = place + " (" + typeName + ")";
        if (!type) return Fail(here, "unknown component type \"" + typeName + "\"");
        ComponentSetting setting{type, {}};
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && key != "fields") return Fail(here, "unknown key \"" + key + "\"");
        }
        if (auto fieldsIt = j.find("fields"); fieldsIt != j.end()) {
            if (!fieldsIt->is_object()) return Fail(here + ".fields", Expected("an object", *fieldsIt));
            // nlohmann::json keeps object keys sorted, so fields are stored, and later assigned,
            // in name order and not in file order.
            for (const auto& [name, value] : fieldsIt->items()) {
                const FieldDescriptor* field = type->FindField(name);
                if (!field) return Fail(here, typeName + " has no field \"" + name + "\"");
                FieldSetting fs{field, {}};
                // Value has already recorded the error with its exact place, so nothing is added
                // here.
                if (!Value(value, field->kind, here + "." + name, fs.value)) return;
                setting.fields.push_back(std::move(fs));
            }
        }
        node.components.push_back(std::move(setting));
    }

    // Fills the member of `out` that belongs to `kind`, and returns false only after recording an
    // error. List kinds append, so `out` must start empty.
    bool Value(const Json& j, FieldKind kind, const std::string& place, FieldValue& out) {
        const auto wrong = [&] {
            Fail(place, Expected(Describe(kind), j));
            return false;
        };
        switch (kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return wrong();
            out.boolValue = j.get<bool>();
            return true;
        case FieldKind::Int:
            if (!ReadInt(j, out.intValue)) return wrong();
            return true;
        case FieldKind::Float:
            if (!ReadFloat(j, out.floatValue)) return wrong();
            return true;
        case FieldKind::String:
            if (!j.is_string()) return wrong();
            out.stringValue = j.get<std::string>();
            return true;
        case FieldKind::Vector3: {
            std::vector<float> f;
            if (!ReadFloats(j, 3, 3, f)) return wrong();
            out.vector3Value = {f[0], f[1], f[2]};
            return true;
        }
        // Alpha may be omitted: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
        case FieldKind::Color: {
            std::vector<float> f;
            if (!ReadFloats(j, 3, 4, f)) return wrong();
            out.colorValue = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
            return true;
        }
        case FieldKind::IntList:
            if (!j.is_array()) return wrong();
            for (size_t i = 0; i < j.size(); ++i) {
                int v;
                if (!ReadInt(j[i], v)) {
                    // The error names the element, as in "kinds[2]", and not just the list.
                    Fail(place + "[" + std::to_string(i) + "]", Expected("an integer", j[i]));
                    return false;
                }
                out.ints.push_back(v);
            }
            return true;
        case FieldKind::FloatList:
            if (!j.is_array()) return wrong();
            for (size_t i = 0; i < j.size(); ++i) {
                float v;
                if (!ReadFloat(j[i], v)) {
                    Fail(place + "[" + std::to_string(i) + "]", Expected("a number", j[i]));
                    return false;
                }
                out.floats.push_back(v);
            }
            return true;
        case FieldKind::StringList:
        case FieldKind::NodeList:
            if (!j.is_array()) return wrong();
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_string()) {
                    Fail(place + "[" + std::to_string(i) + "]",
                         Expected(kind == FieldKind::NodeList ? "a node path" : "a string", j[i]));
                    return false;
                }
                out.strings.push_back(j[i].get<std::string>());
                // Plain strings need no further check, but node paths are queued because they may
                // name nodes that have not been read yet.
                if (kind == FieldKind::NodeList)
                    paths.push_back({out.strings.back(), place + "[" + std::to_string(i) + "]"});
            }
            return true;
        case FieldKind::Node:
            // A null reference leaves `strings` empty, which Instantiate turns into a null object.
            // It differs from "", which is stored as a path and names the root.
            if (j.is_null()) return true;
            if (!j.is_string()) return wrong();
            out.strings.push_back(j.get<std::string>());
            paths.push_back({out.strings.back(), place});
            return true;
        }
        // A kind without a case above is refused.
        return wrong();
    }
};

/// The node at `path` below `root` (names joined by '/'; "" is the root), first match first.
const NodeDesc* FindDesc(const NodeDesc& root, std::string_view path) {
    // Takes one name per round. For "Spawns/A" the first round matches "Spawns" and leaves "A";
    // the second finds no slash, matches "A" and leaves nothing, which ends the loop.
    const NodeDesc* node = &root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const NodeDesc* next = nullptr;
        for (const NodeDesc& c : node->children)
            if (c.name == part) {
                // The search commits to the first sibling with this name and does not go back, so
                // a later sibling of the same name is never entered. Transform::Find does the
                // same, so a path checked here leads to the matching object in a fresh instance.
                next = &c;
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

// Starts at 1 for the node itself, so a tree with no children counts as 1.
int CountNodes(const NodeDesc& n) {
    int count = 1;
    for (const NodeDesc& c : n.children)
        count += CountNodes(c);
    return count;
}

} // namespace

struct Template::Impl {
    std::string source;
    NodeDesc root;
    int nodeCount = 0;
};

Template::Template(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Template::~Template() = default;

const std::string& Template::source() const {
    return _impl->source;
}
int Template::nodeCount() const {
    return _impl->nodeCount;
}

// ---------------------------------------------------------------------------------------------
// Reading

TemplateLoadResult Template::Load(std::string_view resourcePath) {
    // An empty result means that no file was found, while a failed read below gets its own
    // message, so the two cases can be told apart.
    const std::string file = Resources::Resolve(resourcePath);
    if (file.empty())
        return {nullptr, "template \"" + std::string(resourcePath) + "\" not found (looked in " +
                             Resources::Root() + ")"};
    auto text = Resources::TryLoadText(resourcePath);
    if (!text) return {nullptr, file + ": cannot be read"};
    return Parse(*text, file);
}

TemplateLoadResult Template::Parse(std::string_view text, std::string source) {
    Json json;
    // The depth cap also bounds the recursive reading and building of the node tree below.
    if (JsonTextError e; !ParseJsonText(text, json, e)) return {nullptr, source + ": " + e.ToString()};
    auto impl = std::make_unique<Impl>();
    impl->source = std::move(source);
    Parser parser;
    parser.Node(json, "", impl->root);
    if (!parser.error) {
        // Reached only after an error-free walk, since a walk that stopped early leaves a partial
        // tree in which good paths would seem to be missing.
        for (const PendingPath& p : parser.paths)
            if (!FindDesc(impl->root, p.path)) {
                parser.Fail(p.place, "no node at path \"" + p.path + "\"");
                break;
            }
    }
    if (parser.error)
        return {nullptr, impl->source + ": " + parser.error->place + ": " + parser.error->message};
    impl->nodeCount = CountNodes(impl->root);
    // The constructor is private, so std::make_shared could not call it.
    return {std::shared_ptr<const Template>(new Template(std::move(impl))), {}};
}

// ---------------------------------------------------------------------------------------------
// Building

namespace {

// Pairs a new component with its settings for the second pass. Both pointers are borrowed and are
// used only during one Instantiate call.
struct BuiltComponent {
    const ComponentSetting* setting;
    Component* component;
};

// Creates the object, applies its own values, then recurses into the children. `built` collects
// components parent first, each node's in listed order, and the fields are assigned in that same
// order.
GameObject& BuildNode(World& world, const NodeDesc& desc, Transform* parent, bool isRoot,
                      std::vector<BuiltComponent>& built) {
    GameObject& go = world.CreateObject(desc.name, parent);
    // The root stays inactive until every field is set; inner nodes take their flag at once,
    // since nothing below an inactive root wakes.
    go.SetActive(isRoot ? false : desc.active);
    go.tag = desc.tag;
    go.layer = desc.layer;
    go.transform().SetLocalPosition(desc.position);
    go.transform().SetLocalEulerAngles(desc.rotation);
    go.transform().SetLocalScale(desc.scale);
    for (const ComponentSetting& c : desc.components)
        built.push_back({&c, &c.type->AddTo(go)});
    for (const NodeDesc& child : desc.children)
        BuildNode(world, child, &go.transform(), false, built);
    return go;
}

} // namespace

// Fields wait until the whole tree exists, so a component can refer to a node that is created
// after it.
GameObject& Template::Instantiate(Transform* parent) const {
    std::vector<BuiltComponent> built;
    GameObject& root = BuildNode(World::Current(), _impl->root, parent, true, built);
    FieldValue resolved;
    for (const BuiltComponent& b : built) {
        for (const FieldSetting& f : b.setting->fields) {
            const FieldValue* value = &f.value;
            if (f.field->kind == FieldKind::Node || f.field->kind == FieldKind::NodeList) {
                // Works on a copy because the template is shared and const; the objects found
                // belong to this instance alone.
                resolved = f.value;
                resolved.nodes.clear();
                for (const std::string& path : f.value.strings) {
                    // Paths start at the new root and not at the component's own node, so
                    // "Spawns/A" means the same thing in every component.
                    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
                    resolved.nodes.push_back(t ? &t->gameObject() : nullptr);
                }
                // A single reference always carries one entry, null if unset, while an empty node
                // list stays empty.
                if (f.field->kind == FieldKind::Node && resolved.nodes.empty())
                    resolved.nodes.push_back(nullptr);
                value = &resolved;
            }
            f.field->assign(*b.component, *value);
        }
    }
    // Must stay after the loop: activating earlier would wake components whose fields are not set
    // yet.
    root.SetActive(_impl->root.active);
    return root;
}

// Parses the template anew on each call; to build many copies, keep the result of Load and
// instantiate that.
TemplateInstanceResult Template::Instantiate(std::string_view resourcePath, Transform* parent) {
    TemplateLoadResult loaded = Load(resourcePath);
    if (!loaded) {
        Log::Error(loaded.error);
        return {nullptr, loaded.error};
    }
    return {&loaded.value->Instantiate(parent), {}};
}

} // namespace engine
