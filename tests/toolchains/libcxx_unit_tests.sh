#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# libcxx_unit_tests.sh SOURCE_DIR WORK_DIR FLAG...: builds the unit tests with clang++
# against LLVM's libc++, the FLAGs added to the build's own (-stdlib=libc++ and the overlay
# that marks unavailable what Apple's libc++ does before macOS 13.3), and runs them.
# GoogleTest is built from Debian's sources in the same way, since the packaged library
# is built for GCC's library. Prints the unit tests' summary.
set -u
root=$1 work=$2
shift 2
source_dir=/usr/src/googletest
[ -f "$source_dir/CMakeLists.txt" ] || { echo "no $source_dir: install googletest"; exit 1; }
cmake -S "$root" -B "$work" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="$*" -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++" \
  -DCMAKE_SHARED_LINKER_FLAGS="-stdlib=libc++" -DCURVE_HOST_PLUGINS=OFF -DCURVE_TESTS=ON \
  -DCURVE_WERROR=ON -DCURVE_GTEST_SOURCE="$source_dir" >/dev/null || exit 1
cmake --build "$work" --target unit_tests -j "${JOBS:-4}" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "the unit tests do not build with clang++ and libc++"; exit 1; }
"$work/tests/unit_tests" --gtest_brief=1 2>&1 | tail -20
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && echo "unit tests built with clang++ and libc++ $*: all passed"
exit "$status"
