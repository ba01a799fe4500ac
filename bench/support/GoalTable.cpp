#include "bench/support/GoalTable.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchsupport {
namespace {

// Console rows carry this leading tag so they stand out in a bench's output.
constexpr const char* kTag = "goal-table";
constexpr const char* kResultsVariable = "KWIMBO_BENCH_RESULTS";

/// '|' separates the fields of a results line: none may hold one.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch == '|' || ch == '\n') ch = '/';
    return out;
}

/// Appends the row to the results file, if one is named. One write of one line in append mode,
/// so rows of benches run at the same time do not interleave.
void AppendResult(std::string_view figure, const std::string& measured, const std::string& goal,
                  const char* verdict, std::string_view note) {
    const char* path = std::getenv(kResultsVariable);
    if (!path || !*path) return;
    const std::string line = Field(program_invocation_short_name) + "|" + Field(figure) + "|" + measured + "|" +
                             goal + "|" + verdict + "|" + Field(note) + "\n";
    FILE* f = std::fopen(path, "a");
    if (!f) {
        std::fprintf(stderr, "bench: cannot append to the results file %s\n", path);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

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
    AppendResult(figure, measured, goal, verdict, note);
}

} // namespace

void GoalRow(std::string_view figure, double measured, double goal, std::string_view unit,
             std::string_view note) {
    if (std::isnan(measured)) return;
    Row(figure, Value(measured, unit), "<= " + Value(goal, unit), measured <= goal ? "met" : "MISSED", note);
}

void FigureRow(std::string_view figure, double measured, std::string_view unit, std::string_view note) {
    if (std::isnan(measured)) return;
    Row(figure, Value(measured, unit), "-", "", note);
}

} // namespace benchsupport
