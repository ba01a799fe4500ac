#pragma once
/// Install-attribution ("conversion") data as the attribution service reports it, stored under
/// "Analytics_Conversion_Data". While it is empty every event waits in the persisted queue.
#include "game/analytics/AUserData.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Analytics {

class ConversionData : public AUserData {
public:
    static constexpr std::string_view TIMEOUT_KEY = "media_source";
    static constexpr std::string_view TIMEOUT_VALUE = "timeout";
    static constexpr std::string_view TIMEOUT_CONVERSION_DATA = R"({"media_source":"timeout"})";
    static constexpr std::string_view EDITOR_CONVERSION_DATA = R"({"media_source":"editor"})";
    static constexpr std::string_view PLAYER_PREFS_KEY = "Analytics_Conversion_Data";

    /// True when both lists have the same length (else logged).
    bool IsValid() override;
    void InitializeUserData() override {}
    /// Real conversion data has been received; later data is ignored.
    bool HasReceivedData() const { return m_hasConversionData; }
    bool HasTimeoutData() const { return m_hasTimeoutData; }
    /// No entries at all (neither data nor the timeout entry).
    bool IsEmpty() const { return m_cachedConversionDataKeys.empty(); }
    /// Adds the timeout entry and saves, unless real data is present (logged).
    void DoTimeout();
    /// Replaces the entries by those of the conversion text (see the module's attribution flow).
    void SetConversionData(std::string_view data);
    /// Adds each entry, null for the null sentinel.
    void Populate(ValueMap& map) override;

    std::string ToJson() const override;
    bool FromJson(std::string_view text, std::string& reason) override;

    const std::vector<std::string>& keys() const { return m_cachedConversionDataKeys; }
    const std::vector<std::string>& values() const { return m_cachedConversionDataValues; }

private:
    friend struct ConversionDataStore;
    bool m_hasTimeoutData = false;
    bool m_hasConversionData = false;
    std::vector<std::string> m_cachedConversionDataKeys;
    std::vector<std::string> m_cachedConversionDataValues;
};

} // namespace Orvix::Analytics
