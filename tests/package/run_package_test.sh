#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_package_test.sh BUILD [TARBALL]: writes the package tarball into BUILD/package,
# installs it into an empty temporary prefix with pkg install and runs
# tests/package/test_package.m. With TARBALL, that package instead (a planted fault).
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ge 2 ]; then
  tarball=$2
else
  tarball=$(bash "$root/package/make_package.sh" "$build/package")
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cd "$prefix"  # pkg test leaves its log in the current folder
octave-cli --norc --no-history --quiet "$root/tests/package/test_package.m" "$tarball" \
  "$prefix/packages"
