/*
 * Holds the single map from type name to component description and words field kinds for messages.
 * Registration goes through Slot, which makes an entry or hands back the existing one to be
 * refilled, while Find only looks. Entries are not erased, so a description keeps its address when
 * its name is registered again.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<ComponentDescriptor>, std::less<>>& Types() {
    // Built on the first call, so registrations made during static initialisation find it ready.
    // The transparent std::less<> lets Find search by string_view without making a string.
    static std::map<std::string, std::unique_ptr<ComponentDescriptor>, std::less<>> types;
    return types;
}
} // namespace

const char* Describe(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "true or false";
    case FieldKind::Int:
        return "an integer";
    case FieldKind::Float:
        return "a number";
    case FieldKind::String:
        return "a string";
    case FieldKind::Vector3:
        return "[x, y, z]";
    case FieldKind::Color:
        return "[r, g, b] or [r, g, b, a]";
    case FieldKind::IntList:
        return "a list of integers";
    case FieldKind::FloatList:
        return "a list of numbers";
    case FieldKind::StringList:
        return "a list of strings";
    case FieldKind::Node:
        return "a node path or null";
    case FieldKind::NodeList:
        return "a list of node paths";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const FieldDescriptor* ComponentDescriptor::FindField(std::string_view name) const {
    // The first match wins if a name was added twice.
    for (const FieldDescriptor& f : _fields)
        if (f.name == name) return &f;
    return nullptr;
}

const ComponentDescriptor* ComponentRegistry::Find(std::string_view typeName) {
    auto& types = Types();
    auto it = types.find(typeName);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& [name, d] : Types())
        names.push_back(name);
    return names;
}

ComponentDescriptor& ComponentRegistry::Slot(const std::string& typeName) {
    // Indexing inserts a null pointer for a new name, which the check below fills.
    auto& slot = Types()[typeName];
    if (!slot) {
        slot = std::make_unique<ComponentDescriptor>();
        slot->_typeName = typeName;
    }
    return *slot;
}

} // namespace engine
