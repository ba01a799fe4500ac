/*
 * Converts the single string playerPrefsKey to JSON and back through a file-local struct that
 * lists the field for the JSON utility.
 */
#include "game/analytics/EmptyUserData.h"

#include "engine/storage/JsonRecord.h"

namespace Orvix::Analytics {

namespace {
struct EmptyUserDataStored {
    std::string playerPrefsKey;
};
KWIMBO_RECORD_FIELDS(EmptyUserDataStored, playerPrefsKey)
} // namespace

std::string EmptyUserData::ToJson() const {
    return engine::JsonUtility::ToJson(EmptyUserDataStored{playerPrefsKey});
}

bool EmptyUserData::FromJson(std::string_view text, std::string& reason) {
    // Parsing works on a copy seeded with the current key, so a failed read leaves the member
    // unchanged.
    EmptyUserDataStored stored{playerPrefsKey};
    if (auto r = engine::JsonUtility::FromJsonOverwrite(text, stored); !r) {
        reason = r.Reason();
        return false;
    }
    playerPrefsKey = std::move(stored.playerPrefsKey);
    return true;
}

} // namespace Orvix::Analytics
