#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# install-deps.sh [bench]: brings in the Debian packages that the build, the tests and the
# demo need. As root it installs what is missing; otherwise it names the missing packages
# and stops. With "bench" it also brings in SciPy, the benchmark's peer; that one is
# optional: when it cannot be installed the script says so and the benchmark runs without
# the SciPy columns.
set -eu

packages=(
  octave octave-dev          # the host and its mex.h / mkoctfile
  cmake make g++             # the build
  libgtest-dev               # unit and entry tests
  libbenchmark-dev           # in-process benchmarks
  clang libclang-rt-14-dev   # sanitizer and libFuzzer builds
  valgrind                   # memcheck of the host tests
  gnuplot-nox fonts-freefont-otf  # the package test runs the demos' plots unseen
)
bench_packages=(python3-scipy python3-numpy)   # SciPy's BSpline beside ours in make bench

with_bench=0
case "${1:-}" in
  "") ;;
  bench) with_bench=1 ;;
  *) echo "usage: install-deps.sh [bench]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: install the equivalents of: ${packages[*]}" >&2
  [ $with_bench -eq 1 ] && echo "For the SciPy columns of make bench: ${bench_packages[*]}" >&2
  command -v mkoctfile >/dev/null && command -v cmake >/dev/null && exit 0
  exit 1
fi

# missing_of NAME...: prints those of the packages that are not installed.
missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# install NAME...: apt-get install, with one package list update if the first try fails.
install() {
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends "$@" >/dev/null 2>&1 || {
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "$@"
  }
}

mapfile -t missing < <(missing_of "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  install "${missing[@]}"
fi

[ $with_bench -eq 1 ] || exit 0
mapfile -t missing < <(missing_of "${bench_packages[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: make bench runs without the SciPy columns. For them: sudo apt-get install ${missing[*]}" >&2
  exit 0
fi
install "${missing[@]}" || echo "Could not install ${missing[*]}: make bench runs without the SciPy columns" >&2
