#!/bin/sh
# Runs every bench in the given folder (build/release/bench by default), then prints one table
# of every judged figure against its goal, gathered from the benches' "goal-table|" rows.
set -u
dir=${1:-build/release/bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for b in "$dir"/bench_*; do
    [ -x "$b" ] || continue
    echo "== $b"
    "$b" --benchmark_min_time=0.2 2>&1 | tee -a "$log"
done
echo
echo "== every figure against its goal (medians of repeated runs where the bench repeats; the machine may be loaded)"
printf '%-60s | %12s | %12s | %-6s | %s\n' "figure" "measured" "goal" "" "how"
grep '^goal-table|' "$log" | cut -d'|' -f2-
