#pragma once
/// A tracker's user-data record: kept in the key-value store as the compact JSON text of the
/// record under `playerPrefsKey`, and added to every event as user properties.
#include "game/analytics/AnalyticsTypes.h"

#include <string>
#include <string_view>

namespace Orvix::Analytics {

class AUserData {
public:
    virtual ~AUserData() = default;

    /// The store key under which the record is saved; also the first member of its text.
    std::string playerPrefsKey;

    /// Fills a new record for a new user.
    virtual void InitializeUserData() = 0;
    /// Checks a loaded record; logs why it is not valid.
    virtual bool IsValid() = 0;
    /// Adds the record's user properties to `map`. A key already there is logged as an error and
    /// keeps its first value, so one clashing key never stops an event.
    virtual void Populate(ValueMap& map) = 0;
    /// The text form used in log messages (by default the stored text).
    virtual std::string ToString() const { return ToJson(); }

    /// The record's stored text.
    virtual std::string ToJson() const = 0;
    /// Overwrites the record from stored text; false, with `reason` and the record untouched,
    /// if the text cannot be read into a record.
    virtual bool FromJson(std::string_view text, std::string& reason) = 0;

    /// Called on a new record that replaces a stored one which could not be read: the user is
    /// not new, only their record was lost. Nothing by default.
    virtual void ReplacesLostRecord() {}
    /// Writes the stored text under `playerPrefsKey` (not flushed to disk).
    void Save() const;

protected:
    AUserData() = default;
    AUserData(const AUserData&) = default;
    AUserData& operator=(const AUserData&) = default;

    /// Adds `key` = `value` to `map` unless present; a duplicate is logged as an error.
    static void AddProperty(ValueMap& map, std::string_view key, Value value);
    /// The same for a text value, reusing the map's storage.
    static void AddText(ValueMap& map, std::string_view key, std::string_view text);
};

} // namespace Orvix::Analytics
