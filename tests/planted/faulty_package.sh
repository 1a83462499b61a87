#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# faulty_package.sh BUILD: the package test of tests/package/run_package_test.sh, run on
# the package tarball with the planted host test of package_failing_test.m added to its
# surfacepoint.m.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$build/planted/package
rm -rf "$work"
mkdir -p "$work/stage"
tarball=$(bash "$root/package/make_package.sh" "$work")
tar -C "$work/stage" -xzf "$tarball"
sed -n '/^%!/p' "$here/package_failing_test.m" >>"$work"/stage/*/inst/surfacepoint.m
tar -C "$work/stage" -czf "$tarball" "$(basename "$work"/stage/*)"
exec bash "$root/tests/package/run_package_test.sh" "$build" "$tarball"
