/*
 * Encodes booleans as floats so they fit the store's float entries; both readers compare with
 * exactly 1, so a stored 0.5 or 2 reads false.
 */
#include "game/core/PlayerPrefsX.h"

#include "engine/storage/PlayerPrefs.h"

void PlayerPrefsX::SetBool(std::string_view name, bool booleanValue) {
    engine::PlayerPrefs::SetFloat(name, booleanValue ? 1.0f : 0.0f);
}

bool PlayerPrefsX::GetBool(std::string_view name) {
    return engine::PlayerPrefs::GetFloat(name, 0.0f) == 1.0f;
}

bool PlayerPrefsX::GetBool(std::string_view name, bool defaultValue) {
    if (!engine::PlayerPrefs::HasKey(name)) return defaultValue;
    return engine::PlayerPrefs::GetFloat(name, 0.0f) == 1.0f;
}
