#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# plain_build.sh SOURCE_DIR WORK_DIR: the plug-in build that make and make demo run
# (make plugins), in a build folder that make test configured before, builds the four
# plug-ins and nothing of the tests: CMake keeps CURVE_TESTS in its cache, so the plain
# build must turn it off itself.
set -eu
src=$1 work=$2
rm -rf "$work"
cmake -S "$src" -B "$work" -DCURVE_TESTS=ON >/dev/null
make -s -C "$src" plugins BUILD="$work" JOBS=2 >/dev/null
failed=0
fail() { echo "plain build: $*"; failed=1; }
grep -q '^CURVE_TESTS:BOOL=OFF$' "$work/CMakeCache.txt" || fail "CURVE_TESTS is still on"
# The build's targets, without the per-source ones (objects, preprocessed, assembly).
targets=$(cmake --build "$work" --target help | sed -nE 's/^\.\.\. ([A-Za-z_]+)( .*)?$/\1/p')
for t in $targets; do
  case $t in
    all|clean|depend|edit_cache|rebuild_cache|curvepoint|curvediff|curverefine|curveraise) ;;
    *) fail "the build has the target $t" ;;
  esac
done
for name in curvepoint curvediff curverefine curveraise; do
  [ -f "$work/toolbox/$name.mex" ] || fail "no $name.mex"
done
[ -z "$(find "$work" -name '*.so' -o -name '*_tests' -type f)" ] || fail "test programs were built"
[ "$failed" -eq 0 ] && echo "plain build: the four plug-ins and nothing else"
exit "$failed"
