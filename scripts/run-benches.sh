#!/bin/sh
# Runs every bench in the given folder (build/release/bench by default), then prints one table
# of every judged figure against its goal. Each bench appends its rows to the results file named
# by KWIMBO_BENCH_RESULTS (format: bench/support/GoalTable.h); the table is that file.
set -u
dir=${1:-build/release/bench}
KWIMBO_BENCH_RESULTS=$(mktemp)
export KWIMBO_BENCH_RESULTS
trap 'rm -f "$KWIMBO_BENCH_RESULTS"' EXIT
failed=""
for b in "$dir"/bench_*; do
    [ -x "$b" ] || continue
    echo "== $b"
    "$b" --benchmark_min_time=0.2 || failed="$failed $(basename "$b")"
done
echo
echo "== every figure against its goal (medians of repeated runs where the bench repeats; the machine may be loaded)"
awk -F'|' '
    BEGIN { printf "%-16s | %-58s | %12s | %12s | %-6s | %s\n", "bench", "figure", "measured", "goal", "", "how" }
    { printf "%-16s | %-58s | %12s | %12s | %-6s | %s\n", $1, $2, $3, $4, $5, $6; rows++; if ($5 == "MISSED") missed++ }
    END { printf "%d figures, %d with a goal missed\n", rows, missed }
' "$KWIMBO_BENCH_RESULTS"
if [ -n "$failed" ]; then
    echo "benches that failed:$failed"
    exit 1
fi
