#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# install-deps.sh TARGET: brings in the Debian packages that make TARGET needs, and only
# those: build, demo, test or bench. This is the one list of them. As root it installs
# what is missing; as another user it names the missing packages and stops. bench's
# SciPy peer is optional: when it cannot be installed the script says so and the
# benchmark runs without the SciPy columns.
set -eu

build=(
  g++ cmake make             # the compiler and the build
  octave octave-dev          # the host and its mex.h / mkoctfile
)
plots=(gnuplot-nox fonts-freefont-otf)   # Octave's plot and print -dsvg, with no display
demo=(
  "${build[@]}" "${plots[@]}"
  octave-parallel            # the demo of curveparallel
  librsvg2-bin               # rsvg-convert: the demos' pictures as PNG
)
test=(
  "${build[@]}"
  libgtest-dev               # unit and entry tests
  clang libclang-rt-14-dev   # sanitizer and libFuzzer builds
  valgrind                   # memcheck of the host tests
  g++-mingw-w64-x86-64       # the Windows cross-compile of every product source
  libc++-dev libc++abi-dev   # the sources and unit tests against LLVM's libc++, as macOS has it
  googletest                 # GoogleTest's sources, built with libc++ for those unit tests
  g++-11                     # the oldest GCC that Debian offers, for MATLAB on Linux
  octave-parallel            # host tests that split work across processes
  slurmctld slurmd slurm-client munge   # the one-node Slurm cluster of the slurm test
  "${plots[@]}"              # the package test runs the demos' plots unseen
)
bench=(
  "${build[@]}"
  libbenchmark-dev           # in-process benchmarks
  libsisl-dev                # SISL, a peer in the in-process benchmarks
  octave-parallel            # the all-cores rows
  slurmctld slurmd slurm-client munge   # the Slurm row's one-node cluster
)
bench_optional=(python3-scipy python3-numpy)   # SciPy's BSpline beside ours

case "${1:-}" in
  build) required=("${build[@]}") ;;
  demo) required=("${demo[@]}") ;;
  test) required=("${test[@]}") ;;
  bench) required=("${bench[@]}") ;;
  *) echo "usage: install-deps.sh build|demo|test|bench" >&2; exit 2 ;;
esac
target=$1

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: install the equivalents of: ${required[*]}" >&2
  [ "$target" = bench ] && echo "For the SciPy columns of make bench: ${bench_optional[*]}" >&2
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

mapfile -t missing < <(missing_of "${required[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "make $target needs these Debian packages, which are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  install "${missing[@]}"
fi

[ "$target" = bench ] || exit 0
mapfile -t missing < <(missing_of "${bench_optional[@]}")
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: make bench runs without the SciPy columns." \
       "For them: sudo apt-get install ${missing[*]}" >&2
  exit 0
fi
install "${missing[@]}" ||
  echo "Could not install ${missing[*]}: make bench runs without the SciPy columns" >&2
