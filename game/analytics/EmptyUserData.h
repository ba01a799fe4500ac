#pragma once
/// A user-data record without fields: its stored text holds only "playerPrefsKey".
#include "game/analytics/AUserData.h"

namespace Orvix::Analytics {

class EmptyUserData : public AUserData {
public:
    void InitializeUserData() override {}
    bool IsValid() override { return true; }
    void Populate(ValueMap&) override {}
    std::string ToJson() const override;
    bool FromJson(std::string_view text, std::string& reason) override;
};

} // namespace Orvix::Analytics
