#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# slurm_bench.sh BUILD: make bench's Slurm row, bench/slurm_bench.m, on a one-node Slurm
# cluster of this machine that scripts/with_slurm.sh starts and stops, with the plug-ins
# of BUILD/toolbox; the job folders go into a temporary folder, removed afterwards. Needs
# root, as the cluster does; as another user it says so and prints no row.
set -u
build=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== Slurm: job arrays on a one-node cluster of this machine against one call"
bash "$bench/../scripts/with_slurm.sh" octave-cli --norc --no-history --quiet \
  "$bench/slurm_bench.m" "$build/toolbox" "$work"
status=$?
[ "$status" -eq 77 ] && exit 0
exit "$status"
