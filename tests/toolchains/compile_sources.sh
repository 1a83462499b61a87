#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# compile_sources.sh NAME CXX SOURCE_DIR WORK_DIR FLAG...: compiles every product source
# (kernel/, host/ and plugins/) with the compiler CXX and its library, against the
# stand-in's mex.h: C++17, all warnings and ISO C++'s diagnostics (-Wpedantic: GNU
# extensions such as variable-length arrays, which MSVC rejects) as errors, then the
# FLAGs (the build's floating-point flags and what the toolchain needs). Objects only, no
# link: it shows that the sources build there, unchanged and warning-free. NAME says for
# what (Windows, macOS's libc++) in the summary line.
set -u
name=$1 cxx=$2 root=$3 work=$4
shift 4
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "$cxx not found: scripts/install-deps.sh test lists the package that brings it"
  exit 1
fi
mkdir -p "$work"
shopt -s nullglob
sources=("$root"/kernel/*.cpp "$root"/host/*.cpp "$root"/plugins/*/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no sources under $root/kernel, host or plugins: nothing compiled for $name"
  exit 1
fi
count=0 failed=0
for source in "${sources[@]}"; do
  count=$((count + 1))
  object=$work/$(basename "$(dirname "$source")")-$(basename "$source" .cpp).o
  "$cxx" -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror "$@" -I"$root" -I"$root/tests/standin" \
    -c "$source" -o "$object" || { echo "does not compile for $name: $source"; failed=$((failed + 1)); }
done
echo "$count sources compiled for $name with $cxx $*; $failed did not compile"
[ "$failed" -eq 0 ]
