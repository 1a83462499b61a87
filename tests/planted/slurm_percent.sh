#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# slurm_percent.sh TOOLBOX_DIR [LOG]: the Slurm level shown a fault of its kind. A copy of the
# plug-ins and the toolbox of TOOLBOX_DIR whose curveslurm hands the folder to Slurm's log
# path as it is, without writing each % as %% (the sed expression below), so that Slurm
# expands a folder's %u, %j, ... and the tasks' logs go elsewhere; the Slurm level's row of
# such a folder, run against it on a one-node cluster of its own, must fail. Exits 77 (a
# skip) where the level cannot run, as another user than root; LOG, when given, keeps what
# it prints, for run_tests.sh to name a skip with its reason.
set -u
[ $# -lt 2 ] || { mkdir -p "$(dirname "$2")"; exec > >(tee "$2") 2>&1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "slurm_percent: skipped: the Slurm level needs root (slurmd starts each task as its user); run make test as root"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fault="s/strrep(folder, '%', '%%')/folder/"
work=$(mktemp -d /tmp/curve-planted.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$1"/. "$work"
sed -i "$fault" "$work/curveslurm.m"
if cmp -s "$1/curveslurm.m" "$work/curveslurm.m"; then
  echo "slurm_percent: the planted fault ($fault) no longer applies to curveslurm.m" >&2
  exit 2
fi
bash "$here/expect_fault.sh" slurm_percent "^FAILED a folder with Slurm's %" \
  bash "$root/scripts/with_slurm.sh" bash "$root/tests/slurm/run_slurm.sh" "$work" "Slurm's %"
