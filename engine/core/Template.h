#pragma once
/// Templates: authored object trees (the game's prefabs) described in JSON and instantiated
/// under a parent.
///
/// A template file holds one node, the root; every node may carry:
///
///     {
///       "name": "Level1",                  // required, a non-empty string
///       "tag": "Untagged", "layer": 0, "active": true,
///       "position": [0, 0, 0],             // local, metres
///       "rotation": [0, 90, 0],            // local Euler degrees (Z, X, Y order)
///       "scale": [1, 1, 1],
///       "components": [ { "type": "LevelStage",
///                         "fields": { "kwimboSpawns": ["Spawns/A", "Spawns/B"] } } ],
///       "children": [ { "name": "Spawns", "children": [ ... ] } ]
///     }
///
/// Component types and their fields come from ComponentRegistry. A node reference is the path
/// of names from the template's root ("Spawns/A"; "" is the root itself), like Transform::Find.
/// Everything is checked when the template is parsed: an unknown key, component type or field,
/// a value of the wrong form or a path naming no node is an error that names the file and the
/// place. Instantiating a parsed template cannot fail, so nothing half-built is ever left in
/// the scene.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class Template;

/// A parsed template, or the reason it could not be read ("<file>: <place>: <what>").
struct [[nodiscard]] TemplateLoadResult {
    std::shared_ptr<const Template> value;
    std::string error;
    explicit operator bool() const { return value != nullptr; }
};

/// An instantiated root object, or the reason nothing was created.
struct [[nodiscard]] TemplateInstanceResult {
    GameObject* object = nullptr;
    std::string error;
    explicit operator bool() const { return object != nullptr; }
};

class Template {
public:
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    /// Reads and checks the template at a resource path ("Levels/Level1" -> content/Levels/Level1.json).
    static TemplateLoadResult Load(std::string_view resourcePath);
    /// Checks template text; `source` names it in error messages (a file name).
    static TemplateLoadResult Parse(std::string_view text, std::string source);

    /// Builds the tree in the current world under `parent` (null: a root of the scene being
    /// built or the active scene). Components are added while the tree is inactive and their
    /// fields set before the root takes its own active flag, so Awake and OnEnable see them.
    GameObject& Instantiate(Transform* parent = nullptr) const;
    /// Load then Instantiate; the error is also logged.
    static TemplateInstanceResult Instantiate(std::string_view resourcePath, Transform* parent);

    /// The file (or source name) the template was read from.
    const std::string& source() const;
    /// Number of nodes, the root included.
    int nodeCount() const;

    struct Impl;

private:
    explicit Template(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
