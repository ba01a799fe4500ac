/*
 * Formats bench figures as aligned, tagged rows on stdout. Both public functions turn their
 * numbers into text with Value() and print through Row(), so judged and goalless rows share one
 * layout.
 */
#include "bench/support/GoalTable.h"

#include <cstdio>
#include <string>

namespace benchsupport {
namespace {

// The Makefile picks these rows out by their leading tag.
constexpr const char* kTag = "goal-table";

std::string Value(double v, std::string_view unit) {
    char buf[64];
    // Small non-zero values get four decimals so they don't round away: 0.0042 prints as 0.0042,
    // while 0 prints as 0.00. The unit goes in with an explicit length because a string_view need
    // not be null-terminated.
    std::snprintf(buf, sizeof buf, v != 0 && (v < 0.01 && v > -0.01) ? "%.4f%.*s" : "%.2f%.*s", v,
                  static_cast<int>(unit.size()), unit.data());
    return buf;
}

void Row(std::string_view figure, const std::string& measured, const std::string& goal, const char* verdict,
         std::string_view note) {
    std::printf("%s| %-58.*s | %12s | %12s | %-6s | %.*s\n", kTag, static_cast<int>(figure.size()),
                figure.data(), measured.c_str(), goal.c_str(), verdict, static_cast<int>(note.size()),
                note.data());
    std::fflush(stdout);
}

} // namespace

void GoalRow(std::string_view figure, double measured, double goal, std::string_view unit, std::string_view note) {
    // Reaching the goal exactly counts as met, which lets a goal of 0 work.
    Row(figure, Value(measured, unit), "<= " + Value(goal, unit), measured <= goal ? "met" : "MISSED", note);
}

void FigureRow(std::string_view figure, double measured, std::string_view unit, std::string_view note) {
    Row(figure, Value(measured, unit), "-", "", note);
}

} // namespace benchsupport
