#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <memory>

namespace engine {

namespace {

KeyValueStore* bound = nullptr;
bool warnedUnbound = false;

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
