/*
 * Forwards static preference calls to one current store: the bound one, or an in-memory fallback
 * when none is bound. Current picks the store anew on each call, so a Bind takes effect from the
 * next call, and values are not carried between the two stores. The binding and the warning flag
 * are plain file-level variables with no locking.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <charconv>
#include <memory>

namespace engine {

namespace {

KeyValueStore* bound = nullptr;
bool warnedUnbound = false;

// The fallback is built on the first unbound call and lives until the program exits, so values set
// while unbound are found again in a later unbound spell.
KeyValueStore& Current() {
    if (bound) return *bound;
    static std::unique_ptr<KeyValueStore> fallback = KeyValueStore::InMemory();
    if (!warnedUnbound) {
        warnedUnbound = true;
        Log::Error("PlayerPrefs used with no store bound; using a temporary in-memory store");
    }
    return *fallback;
}

} // namespace

void PlayerPrefs::Bind(KeyValueStore* store) {
    bound = store;
    // Rearms the warning, so each new unbound spell logs its own error.
    warnedUnbound = false;
}

KeyValueStore* PlayerPrefs::BoundStore() {
    return bound;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Current().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Current().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Current().SetFloat(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}
bool PlayerPrefs::HoldsString(std::string_view key) {
    PrefKind kind;
    return Current().TryGetKind(key, kind) && kind == PrefKind::String;
}
std::string PlayerPrefs::ValueText(std::string_view key) {
    PrefKind kind;
    if (!Current().TryGetKind(key, kind)) return {};
    // The kind is known here, so the typed getters below cannot return their defaults.
    switch (kind) {
    case PrefKind::Int:
        return std::to_string(Current().GetInt(key));
    case PrefKind::Float: {
        char text[32];
        // Writes the shortest text that reads back as the same float, so 0.1f gives "0.1". No
        // terminator is added, hence the explicit end.
        const auto end = std::to_chars(text, text + sizeof text, Current().GetFloat(key)).ptr;
        return std::string(text, end);
    }
    case PrefKind::String:
        return Current().GetString(key);
    }
    return {};
}
std::optional<std::string> PlayerPrefs::UnreadableText(std::string_view key) {
    for (const auto& u : Current().UnreadableValues())
        if (u.key == key) return u.text;
    return std::nullopt;
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Current().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Current().DeleteAll();
}
StorageResult PlayerPrefs::Save() {
    return Current().Save();
}

} // namespace engine
