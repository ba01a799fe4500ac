// The summary of the interface benches (HUD, UI): each frame's time and allocations against a
// plain fill of the same quads, then their goal-table rows.
#pragma once

#include "bench/support/SummaryReporter.h"

#include <string>
#include <vector>

namespace benchsupport {

class QuadFrameSummary final : public SummaryReporter {
public:
    /// `label` names the rows ("HUD"); `changed` and `still` are the two judged frames'
    /// benchmarks; `others` are further frames shown in the table only. The plain fill is
    /// "BM_PlainVectorOfQuads".
    QuadFrameSummary(std::string label, std::string changed, std::string still,
                     std::vector<std::string> others = {})
        : _label(std::move(label)), _changed(std::move(changed)), _still(std::move(still)),
          _others(std::move(others)) {}

private:
    void Summarize(const Runs& runs) override;
    void JudgedRows(const Runs& runs, const std::string& name, const char* what, double plain) const;

    std::string _label, _changed, _still;
    std::vector<std::string> _others;
};

} // namespace benchsupport
