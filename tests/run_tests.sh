#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_tests.sh BUILD SAN_BUILD: every test level through CTest, then one summary line.
#   BUILD: unit and entry tests, the host tests per file against build/toolbox and
#   against the plug-ins build_plugins.m makes, the package installed with pkg, the soak
#   run, the host tests under valgrind, the Slurm run, the toolchain checks and the
#   planted faults; SAN_BUILD: unit and entry tests under ASan+UBSan, the fuzz targets
#   and their planted faults.
# A CTest test counts once, except one that runs in the host: its log in test-logs/ ends
# with "...: N passed, M failed", and those counts are added instead. A level that skips
# itself (CTest's Skipped) counts neither way, unless REQUIRE_ALL_LEVELS is 1 (as on CI):
# then it counts as failed. Each level skipped or unable to start is named again at the
# end, with the line its log gives ("...: skipped: why; how to run it", "...: cannot
# start: why").
set -u
build=$1 san=$2
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
require_all=${REQUIRE_ALL_LEVELS:-0}
passed=0 failed=0
notes=()

# note NAME KIND LOG: the level's own "KIND: ..." line from its log, as "NAME: KIND: ...".
note() {
  local why
  why=$( [ -f "$3" ] && sed -nE "s/.*: $2: //p" "$3" | tail -1)
  [ -n "$why" ] || [ "$2" = skipped ] || return 0
  notes+=("$1: $2: ${why:-no reason given}")
}

# Runs one build's tests; prints each test's line and what failing tests printed.
run_ctest() {
  local dir=$1 label=$2 out name status log counts
  echo "== $label"
  rm -rf "$dir/test-logs"
  out=$(ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1)
  grep -vE '^ *(Start +[0-9]+:|Internal ctest|Test project)' <<<"$out" | grep -v '^$'
  while read -r name status; do
    log=$dir/test-logs/$name.log
    if [ "$status" = Skipped ]; then
      note "$name" skipped "$log"
      [ "$require_all" = 1 ] && failed=$((failed + 1))
      continue
    fi
    counts=$( [ -f "$log" ] && grep -oE '[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
    if [ -n "$counts" ]; then
      passed=$((passed + ${counts%% passed*}))
      failed=$((failed + $(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$counts")))
      [ "$status" = Passed ] || [ "${counts##*, }" != "0 failed" ] || failed=$((failed + 1))
    elif [ "$status" = Passed ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
    [ "$status" = Passed ] || note "$name" "cannot start" "$log"
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.*[ *]*([A-Za-z]+).*/\1 \2/p' <<<"$out")
  grep -q 'tests passed' <<<"$out" || { echo "$label: no test results"; failed=$((failed + 1)); }
}

run_ctest "$build" "unit, entry, host, build script, package, soak, memcheck, Slurm and toolchain tests"
for log in "$build"/test-logs/{package,soak,memcheck}.log; do
  [ -f "$log" ] && { echo "-- $(basename "$log" .log)"; grep -vE '^(>>>>>|$)' "$log" | tail -12; }
done
run_ctest "$san" "unit, entry and fuzz tests under ASan+UBSan"
cat "$san"/fuzz-work/*/summary.txt 2>/dev/null

for line in "${notes[@]}"; do
  echo "$line"
done
if [ "$require_all" = 1 ] && printf '%s\n' "${notes[@]}" | grep -q ': skipped: '; then
  echo "REQUIRE_ALL_LEVELS=1: each skipped level counts as failed"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
