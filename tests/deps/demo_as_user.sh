#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# demo_as_user.sh SOURCE_DIR: make demo run by a user other than root, on a machine where
# no Debian package is installed, must stop at its dependency step naming exactly the
# packages of the build, the host, the demos' plots, their pictures and the parallel
# package (none of the test or benchmark tools); and with the packages this machine has installed, that step must pass. A
# dpkg-query on PATH that finds nothing stands in for the missing packages; the user is
# nobody when this runs as root (as make test does on CI), else the current user. The
# Makefile and install-deps.sh run from a copy, so nothing is built.
set -u
root=$1
expected="cmake fonts-freefont-otf g++ gnuplot-nox librsvg2-bin make octave octave-dev octave-parallel"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/none"
cp "$root/Makefile" "$work/tree/"
cp "$root/scripts/install-deps.sh" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 1\n' >"$work/none/dpkg-query"
chmod -R a+rX "$work"
chmod a+x "$work/none/dpkg-query"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups -- "$@"
  else
    "$@"
  fi
}

failed=0
out=$(cd "$work/tree" && as_user env PATH="$work/none:$PATH" make demo 2>&1)
status=$?
named=$(sed -n 's/.*sudo apt-get install //p' <<<"$out" | tr ' ' '\n' | sort | xargs)
if [ "$status" -ne 0 ] && [ "$named" = "$expected" ]; then
  echo "make demo as $(as_user id -un), no package installed: stops naming $named"
else
  echo "make demo as $(as_user id -un), no package installed: exit $status, named '$named'," \
       "expected '$expected'. Its output:"
  echo "$out"
  failed=1
fi

out=$(cd "$work/tree" && as_user make deps-demo 2>&1)
status=$?
if [ "$status" -eq 0 ] && [ -z "$out" ]; then
  echo "make deps-demo as $(as_user id -un), packages installed: passes and names nothing"
else
  echo "make deps-demo as $(as_user id -un), packages installed: exit $status. Its output:"
  echo "$out"
  failed=1
fi
exit "$failed"
