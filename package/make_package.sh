#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# make_package.sh OUTDIR: the Octave package tarball that pkg install accepts, with the
# sources and a build step that compiles the plug-ins on the user's machine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
name=$(sed -n 's/^Name: //p' "$root/package/DESCRIPTION")
# The version and its date are kept once, on the second line of toolbox/Contents.m
# ("% Version 1.0.0 22-Dec-2026", as MATLAB's ver reads it); DESCRIPTION gets them here.
read -r version day < <(sed -n '2s/^% Version \([^ ]*\) \([^ ]*\)$/\1 \2/p' "$root/toolbox/Contents.m")
[ -n "$version" ] && [ -n "$day" ] || { echo "no '% Version X DD-Mon-YYYY' line 2 in toolbox/Contents.m" >&2; exit 1; }
date=$(LC_ALL=C date -d "${day//-/ }" +%F)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/$name
mkdir -p "$pkg/src" "$pkg/inst" "$out"
sed -e '/^#/d' -e "/^Name: /a Version: $version\nDate: $date" "$root/package/DESCRIPTION" >"$pkg/DESCRIPTION"
cp "$root/LICENSE" "$pkg/COPYING"
cp "$root"/package/{INDEX,post_install.m} "$pkg/"
cp "$root/package/Makefile.src" "$pkg/src/Makefile"
cp "$root/toolbox/plugin_flags.mk" "$pkg/src/"   # the compiler flags, which the Makefile includes
cp -r "$root/kernel" "$root/host" "$pkg/src/"
# The plug-ins' sources, and their help files (with their tests) where pkg install takes
# the .m files of src/ from; post_install moves them beside the compiled plug-ins.
for dir in "$root"/plugins/*/; do
  plugin=$(basename "$dir")
  mkdir -p "$pkg/src/plugins/$plugin"
  cp "$dir"/*.cpp "$dir"/*.h "$pkg/src/plugins/$plugin/"
  cp "$dir/$plugin.m" "$pkg/src/"
done
cp "$root"/toolbox/{bsplinecurves,curvecheck,curvedemo,curveparallel,curveslurm,surfacepoint}.m "$pkg/inst/"
cp -r "$root/toolbox/private" "$pkg/inst/"   # the helpers curveparallel and curveslurm share
# Contents.m lists only what the package ships: an entry whose function is not in the
# package goes, and so does a section left without entries (the build script's).
shipped=" $(cd "$pkg" && for f in inst/*.m src/*.m; do basename "$f" .m; done | tr '\n' ' ')"
awk -v shipped="$shipped" '
  function flush() { if (!entries || kept) printf "%s", section; section = ""; entries = kept = 0 }
  /^%$/ { flush(); section = $0 "\n"; next }
  !/^%/ { flush(); print; next }
  /^%   [A-Za-z0-9_]+ +- / { entries++; if (!index(shipped, " " $2 " ")) next; kept++ }
  { section = section $0 "\n" }
  END { flush() }' "$root/toolbox/Contents.m" >"$pkg/inst/Contents.m"
tar -C "$stage" -czf "$out/$name-$version.tar.gz" "$name"
echo "$out/$name-$version.tar.gz"
