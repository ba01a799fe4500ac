#pragma once
/// Booleans in the persistent key-value store, as the floats 1 (true) and 0 (false).
#include <string_view>

class PlayerPrefsX {
public:
    PlayerPrefsX() = delete;

    /// Stores 1 for true, 0 for false under `name`.
    static void SetBool(std::string_view name, bool booleanValue);
    /// True only if the float under `name` is exactly 1; an absent key reads false.
    static bool GetBool(std::string_view name);
    /// As GetBool when the key exists; otherwise `defaultValue`.
    static bool GetBool(std::string_view name, bool defaultValue);
};
