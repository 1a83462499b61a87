#!/usr/bin/env bash
# Brings in the Debian packages that the build, the tests and the demo need. As root it
# installs what is missing; otherwise it names the missing packages and stops.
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

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: install the equivalents of: ${packages[*]}" >&2
  command -v mkoctfile >/dev/null && command -v cmake >/dev/null && exit 0
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || {
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}
