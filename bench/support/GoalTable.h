// One row of the closing table `make bench` prints: every bench prints its judged figures as
// rows in one recognisable form, and the Makefile gathers them from all the benches' output.
#pragma once

#include <string_view>

namespace benchsupport {

/// Prints `figure`, the `measured` value and its `goal` (both in `unit`, e.g. "x" or "ns") as one
/// row of the goal table, marked met when measured <= goal. `note` says how it was measured
/// (e.g. "median of 5"); may be empty.
void GoalRow(std::string_view figure, double measured, double goal, std::string_view unit,
             std::string_view note = {});

/// A figure reported for the table without a goal of its own.
void FigureRow(std::string_view figure, double measured, std::string_view unit, std::string_view note = {});

} // namespace benchsupport
