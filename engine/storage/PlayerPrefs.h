#pragma once
/// The game's entry to the persistent key-value store: static calls on the bound store.
///
/// The application (or a test harness) owns the store and binds it; a store unbinds itself
/// when destroyed. Calls with no store bound log one error and act on an in-memory store, so
/// nothing crashes and nothing is kept. Main thread only.
#include "engine/storage/StorageResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore;

class PlayerPrefs {
public:
    /// Makes `store` the current store (not owned; null unbinds).
    static void Bind(KeyValueStore* store);
    /// The bound store, or null.
    static KeyValueStore* BoundStore();

    /// The value under `key`, or `defaultValue` if absent or stored as another kind.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// Stores `value` under `key` in memory; Save writes it to disk.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    /// True if `key` holds a string (not an int or a float).
    static bool HoldsString(std::string_view key);
    /// The value under `key` as text whatever its kind ("42", "0.5", the string); empty if absent.
    static std::string ValueText(std::string_view key);
    /// The text of the value under `key` that the store found unreadable when it opened and
    /// kept aside (see KeyValueStore::UnreadableValues); none if there was no such value.
    static std::optional<std::string> UnreadableText(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the pending changes to disk (see KeyValueStore::Save); failures are also logged.
    [[nodiscard]] static StorageResult Save();
};

} // namespace engine
