/*
 * Saves a record's JSON text to PlayerPrefs and adds properties to a map shared by several
 * records, where the first value of a key wins.
 */
#include "game/analytics/AUserData.h"

#include "game/analytics/AnalyticsDebug.h"

#include "engine/storage/PlayerPrefs.h"

namespace Orvix::Analytics {

void AUserData::Save() const {
    engine::PlayerPrefs::SetString(playerPrefsKey, ToJson());
}

void AUserData::AddProperty(ValueMap& map, std::string_view key, Value value) {
    if (!map.TryAdd(key, std::move(value)))
        AnalyticsDebug::LogError("User data key added twice, the first value is kept: " + std::string(key));
}

void AUserData::AddText(ValueMap& map, std::string_view key, std::string_view text) {
    // The callback writes the text into the slot the map hands it, so no Value is built here
    // first.
    if (!map.TryAddWith(key, [text](Value& slot) { engine::sdk::AssignText(slot, text); }))
        AnalyticsDebug::LogError("User data key added twice, the first value is kept: " + std::string(key));
}

} // namespace Orvix::Analytics
