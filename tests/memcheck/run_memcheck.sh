#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_memcheck.sh TOOLBOX_DIR LOG [NAME | FILE]: the host tests once under valgrind's
# memcheck (with NAME or FILE, those of that file alone, as tests/host/run_host_tests.m
# takes them). Counts the invalid reads and writes, uses of uninitialised values and
# invalid frees whose stack passes through our code and the definite leaks of blocks our
# code allocated, and prints "memcheck: N passed, M failed" (one check per kind).
# Octave's own findings are listed as a count only.
# Octave unloads the plug-ins before valgrind's leak check: --keep-debuginfo keeps their
# symbols, else a leak's frames in them print as ??? and cannot be told ours.
set -u
toolbox=$1 log=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
valgrind --tool=memcheck --leak-check=full --keep-debuginfo=yes --num-callers=40 --log-file="$log" \
  octave-cli --norc --no-history --quiet "$root/tests/host/run_host_tests.m" "$toolbox" "$@" \
  >"$log.out" 2>&1
tail -1 "$log.out"

# A frame is ours when it names one of our source files (those git knows under kernel/,
# host/ and plugins/, else those found there): valgrind prints the file's bare name
# (raise_degree.cpp:56), or with folders under --fullpath-after; a frame without line
# information names its object (in .../curvepoint.mex).
our_files() {
  (cd "$root" && { git ls-files --cached --others --exclude-standard kernel host plugins 2>/dev/null ||
      find kernel host plugins -type f; }) |
    sed -nE 's|.*/||; /\.(cpp|h)$/p' | sort -u
}
names=$(our_files | sed 's/\./\\./g' | paste -sd '|')
if [ -z "$names" ]; then
  echo "memcheck: none of our source files found under $root"
  echo "memcheck: 0 passed, 1 failed"
  exit 1
fi
ours="[(/]($names):[0-9]+\)|\.mex\)"

# One valgrind record per paragraph. An error is ours when a frame is; a leak when our
# code allocated the block: a frame of ours comes before any of Octave's libraries on
# its allocation stack. (A block that Octave allocates for a call of ours is Octave's to
# release: it frees what a plug-in takes with mxMalloc or mxCreate* when the call ends.)
count() {
  awk -v kind="$1" -v ours="$ours" '
    { sub(/^==[0-9]+== ?/, "") }
    /^$/ { if (hit && mine) n++; hit = 0; mine = 0; octave = 0; next }
    $0 ~ kind { hit = 1; leak = kind ~ /lost/ }
    $0 ~ ours && !(leak && octave) { mine = 1 }
    /\(in [^)]*\/liboct[a-z]*\.so/ { octave = 1 }
    END { if (hit && mine) n++; print n + 0 }' "$log"
}
passed=0 failed=0 found=()
for kind in "Invalid read" "Invalid write" "uninitialised" "definitely lost" "Invalid free"; do
  n=$(count "$kind")
  total=$(grep -c "$kind" "$log")
  printf '%-16s %d in our code (%d in all)\n' "$kind" "$n" "$total"
  if [ "$n" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    found+=("$kind")
  fi
done
if [ ${#found[@]} -gt 0 ]; then
  printf -v kinds '%s, ' "${found[@]}"
  echo "memcheck: found in our code: ${kinds%, }; see $log"
fi
if ! grep -q 'host tests: [0-9]* passed, 0 failed' "$log.out"; then
  echo "host tests failed under valgrind; see $log.out"
  failed=$((failed + 1))
fi
echo "memcheck: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
