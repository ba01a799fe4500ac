#pragma once
/// Loads a user-data record from the store, or makes and stores a new one.
#include "game/analytics/AUserData.h"
#include "game/analytics/AnalyticsDebug.h"

#include "engine/storage/PlayerPrefs.h"

#include <concepts>
#include <string>
#include <string_view>

namespace Orvix::Analytics {

class UserDataLoader {
public:
    UserDataLoader() = delete;

    /// The valid record stored under `playerPrefsKey`; otherwise (nothing stored, unreadable or
    /// not valid, the last two logged and their text kept under CorruptKey) a new record, which
    /// replaces it in the store.
    /// Where a stored record that cannot be used is kept before the new one replaces it.
    static std::string CorruptKey(std::string_view playerPrefsKey) {
        return std::string(playerPrefsKey) + ".corrupt";
    }

    template <class T>
    requires std::derived_from<T, AUserData> && std::default_initializable<T>
    static T Load(std::string_view playerPrefsKey) {
        const std::string text = engine::PlayerPrefs::GetString(playerPrefsKey);
        if (!text.empty()) {
            T record;
            std::string reason;
            if (record.FromJson(text, reason)) {
                if (record.IsValid()) return record;
                AnalyticsDebug::LogError("Old user, but data is not valid!\nuserData: " + record.ToString());
            } else {
                AnalyticsDebug::LogError("Old user, but serialization failed!");
            }
            // The new record replaces the text under the key: keep the old text beside it, and
            // count the user as the returning one they are.
            engine::PlayerPrefs::SetString(CorruptKey(playerPrefsKey), text);
            AnalyticsDebug::LogWarning("The unusable user record is kept under " + CorruptKey(playerPrefsKey));
            return CreateNew<T>(playerPrefsKey, true);
        }
        return CreateNew<T>(playerPrefsKey);
    }

    /// A new record, initialised for a new user and saved under `playerPrefsKey`.
    template <class T>
    requires std::derived_from<T, AUserData> && std::default_initializable<T>
    static T CreateNew(std::string_view playerPrefsKey, bool replacesLostRecord = false) {
        T record;
        record.InitializeUserData();
        if (replacesLostRecord) record.ReplacesLostRecord();
        record.playerPrefsKey = std::string(playerPrefsKey);
        record.Save();
        AnalyticsDebug::Log("Creating new user (" + std::string(playerPrefsKey) + ")\n" + record.ToString());
        return record;
    }
};

} // namespace Orvix::Analytics
