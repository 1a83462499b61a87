#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_fuzz.sh TARGET SECONDS SEED_CORPUS WORK_DIR [RUNS]
# Runs one libFuzzer target for a bounded time (or number of runs) from its committed seed
# corpus, keeping what it finds in WORK_DIR, and prints one line of figures.
set -u
target=$1 seconds=$2 seeds=$3 work=$4 runs=${5:--1}
mkdir -p "$work/corpus" "$work/artifacts"
dirs=("$work/corpus")
[ -d "$seeds" ] && dirs+=("$seeds")
log="$work/fuzz.log"
"$target" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dirs[@]}" >"$log" 2>&1
status=$?
name=$(basename "$target")
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
if [ "$status" -ne 0 ]; then
  echo "$name: FAILED; see $log" >"$work/summary.txt"
  echo "$name: FAILED after ${execs:-?} executions; log: $log"
  grep -A30 -m1 -E 'ERROR|fuzz check failed|runtime error' "$log" | head -40
  exit 1
fi
echo "$name: ${execs:-0} executions, coverage ${cov:-0} edges, no findings" | tee "$work/summary.txt"
