/*
 * Prints a table of frame costs beside the plain fill, then passes the two judged frames on as
 * goal-table rows. Summarize() looks the plain time up once and hands it to JudgedRows(), so every
 * ratio has the same divisor.
 */
#include "bench/support/QuadFrameSummary.h"

#include "bench/support/GoalTable.h"

#include <cstdio>

namespace benchsupport {

namespace {
const char* const kPlain = "BM_PlainVectorOfQuads";
}

void QuadFrameSummary::Summarize(const Runs& runs) {
    // This is 0 when the plain fill did not run, for instance when filtered out, so each division
    // by it is guarded.
    const double plain = CpuTime(runs, kPlain);
    std::printf("\n%-22s %14s %18s %14s\n", "frame", "us/frame", "allocs per frame", "/ plain fill");
    std::vector<std::string> names = {_changed, _still};
    names.insert(names.end(), _others.begin(), _others.end());
    names.push_back(kPlain);
    for (const std::string& name : names) {
        const double us = CpuTime(runs, name);
        // Skips the "BM_" prefix, so every benchmark name given here must start with those three
        // characters. An allocation count of -1 marks a benchmark that ran without the counter.
        std::printf("%-22s %14.3f %18.2f %14.2f\n", name.c_str() + 3, us,
                    CounterOf(runs, name, "allocs_per_frame", -1), plain > 0 ? us / plain : 0.0);
    }
    JudgedRows(runs, _changed, "changed", plain);
    JudgedRows(runs, _still, "still", plain);
}

void QuadFrameSummary::JudgedRows(const Runs& runs, const std::string& name, const char* what,
                                  double plain) const {
    const std::string frame = _label + " " + what + " frame";
    if (plain > 0) FigureRow(frame + " / plain quad fill", CpuTime(runs, name) / plain, "x", "median of 5");
    GoalRow(frame + ", allocations per frame", CounterOf(runs, name, "allocs_per_frame", -1), 0, "",
            "median of 5");
}

} // namespace benchsupport
