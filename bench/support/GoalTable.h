// One row of the closing table `make bench` prints. Every bench prints its judged figures as
// rows tagged "goal-table|" on stdout and, when the environment names a results file in
// KWIMBO_BENCH_RESULTS, appends the same row to it as one line of '|'-separated fields:
//     bench|figure|measured|goal|verdict|how
// (verdict "met", "MISSED" or empty for a figure without a goal). scripts/run-benches.sh sets
// the file, runs every bench and prints the file as the closing table, so a bench that starts
// other programs, or one run by another script, adds its rows the same way.
#pragma once

#include <string_view>

namespace benchsupport {

/// Prints `figure`, the `measured` value and its `goal` (both in `unit`, e.g. "x" or "ns") as one
/// row of the goal table, marked met when measured <= goal. `note` says how it was measured
/// (e.g. "median of 5"); may be empty. A NaN `measured` (its benchmark did not run, e.g. a
/// filtered run) leaves the row out rather than judging a figure nobody measured.
void GoalRow(std::string_view figure, double measured, double goal, std::string_view unit,
             std::string_view note = {});

/// A figure reported for the table without a goal of its own.
void FigureRow(std::string_view figure, double measured, std::string_view unit, std::string_view note = {});

} // namespace benchsupport
