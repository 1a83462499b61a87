#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_slurm.sh TOOLBOX_DIR [ROW]: the Slurm level, run by scripts/with_slurm.sh (as root):
# mounts a small file system of its own (a 1 MB tmpfs, for the rows of a full and of a
# read-only file system), runs tests/slurm/test_slurm.m against the plug-ins of
# TOOLBOX_DIR (only the rows whose names hold ROW, when given) and unmounts it again,
# however the run ends. Exits with the runner's status.
set -u
here=$(cd "$(dirname "$0")" && pwd)
small=$(mktemp -d /tmp/curve-small.XXXXXX)
runner=
cleanup() {
  [ -z "$runner" ] || kill -TERM "$runner" 2>/dev/null
  umount "$small" 2>/dev/null || umount -l "$small" 2>/dev/null
  rmdir "$small"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mount -t tmpfs -o size=1m,mode=0755 curve-small "$small" || exit 1
# In the background, so that a signal to this script stops it at once.
octave-cli --norc --no-history --quiet "$here/test_slurm.m" "$1" "$small" "${2:-}" &
runner=$!
wait "$runner"
status=$?
runner=
exit "$status"
