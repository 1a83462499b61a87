#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# cross_compile.sh CXX SOURCE_DIR WORK_DIR FLAG...: compiles every product source (kernel/,
# host/ and plugins/) for Windows with the MinGW-w64 cross compiler CXX, against the
# stand-in's mex.h: C++17, all warnings as errors, then the build's floating-point FLAGs.
# Objects only, no link: it shows that the sources build there and that every message's
# format suits the Windows C runtime (which knows no %zu).
set -u
cxx=$1 root=$2 work=$3
shift 3
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "$cxx not found: install Debian's g++-mingw-w64-x86-64 (make test does)"
  exit 1
fi
mkdir -p "$work"
count=0 failed=0
for source in "$root"/kernel/*.cpp "$root"/host/*.cpp "$root"/plugins/*/*.cpp; do
  count=$((count + 1))
  object=$work/$(basename "$(dirname "$source")")-$(basename "$source" .cpp).o
  "$cxx" -std=c++17 -O2 -Wall -Wextra -Werror "$@" -I"$root" -I"$root/tests/standin" \
    -c "$source" -o "$object" || { echo "does not compile for Windows: $source"; failed=$((failed + 1)); }
done
echo "$count sources compiled for Windows with $cxx $*; $failed did not compile"
[ "$failed" -eq 0 ]
