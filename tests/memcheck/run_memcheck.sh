#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_memcheck.sh TOOLBOX_DIR LOG: the host tests once under valgrind's memcheck. Counts
# the invalid reads and writes, uses of uninitialised values and definite leaks whose
# stack passes through our code (the plug-ins, kernel/, host/), and prints
# "memcheck: N passed, M failed" (one check per kind). Octave's own findings are listed
# as a count only.
set -u
toolbox=$1 log=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
valgrind --tool=memcheck --leak-check=full --num-callers=40 --log-file="$log" \
  octave-cli --norc --no-history --quiet "$root/tests/host/run_host_tests.m" "$toolbox" \
  >"$log.out" 2>&1
tail -1 "$log.out"
# One valgrind record per paragraph; ours when a frame names one of our files.
ours='(plugins/|kernel/|host/arguments|\.mex\))'
count() {
  awk -v kind="$1" -v ours="$ours" '
    { sub(/^==[0-9]+== ?/, "") }
    /^$/ { if (hit && mine) n++; hit = 0; mine = 0; next }
    $0 ~ kind { hit = 1 }
    $0 ~ ours { mine = 1 }
    END { if (hit && mine) n++; print n + 0 }' "$log"
}
passed=0 failed=0
for kind in "Invalid read" "Invalid write" "uninitialised" "definitely lost" "Invalid free"; do
  n=$(count "$kind")
  total=$(grep -c "$kind" "$log")
  printf '%-16s %d in our code (%d in all)\n' "$kind" "$n" "$total"
  if [ "$n" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
if ! grep -q 'host tests: [0-9]* passed, 0 failed' "$log.out"; then
  echo "host tests failed under valgrind"
  failed=$((failed + 1))
fi
echo "memcheck: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
