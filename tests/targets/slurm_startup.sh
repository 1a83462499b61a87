#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# slurm_startup.sh SOURCE_DIR: where scripts/with_slurm.sh cannot run its cluster, it
# says why on one line and runs nothing: as a user other than root it skips (77) and
# says to run make test as root; as root where /sys/fs/cgroup holds no cgroup file
# system (an empty one in a mount namespace of this test's own) it skips naming it; as
# root where slurmd does not come up (a slurmd on PATH that fails) it fails with one
# "cannot start" line naming slurmd's error. The last two need root, the last also
# cgroups; as another user only the first runs.
set -u
root=$1
script=$root/scripts/with_slurm.sh
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failed=0

# expect WHAT STATUS PATTERN COMMAND...: COMMAND exits STATUS, its output has a line
# matching PATTERN, and the command given to with_slurm.sh did not run.
expect() {
  local what=$1 status=$2 pattern=$3 out got
  shift 3
  rm -f "$work/ran"
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" -eq "$status" ] && grep -qE -- "$pattern" <<<"$out" && [ ! -e "$work/ran" ]; then
    echo "$what: exit $got, $(grep -E -- "$pattern" <<<"$out" | head -1)"
  else
    echo "$what: exit $got (expected $status and a line matching '$pattern'); its output:"
    tail -20 <<<"$out"
    failed=1
  fi
}
ran=(touch "$work/ran")

if [ "$(id -u)" -ne 0 ]; then
  expect "as $(id -un)" 77 '^with_slurm\.sh: skipped: needs root .*run make test as root$' \
    bash "$script" "${ran[@]}"
  exit "$failed"
fi
expect "as nobody" 77 '^with_slurm\.sh: skipped: needs root .*run make test as root$' \
  setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups -- \
  bash "$script" "${ran[@]}"
if unshare --mount --propagation private -- mount -t tmpfs none /sys/fs/cgroup 2>/dev/null; then
  expect "as root without cgroups" 77 '^with_slurm\.sh: skipped: no cgroup file system at /sys/fs/cgroup' \
    unshare --mount --propagation private -- \
    sh -c 'mount -t tmpfs none /sys/fs/cgroup && exec bash "$@"' sh "$script" "${ran[@]}"
else
  echo "as root without cgroups: not run here, where no mount namespace of its own can be made"
fi

# A slurmd that reports an error and stops, but for the hardware line (-C).
mkdir "$work/bin"
cat >"$work/bin/slurmd" <<EOF
#!/bin/sh
[ "\$1" = -C ] && exec $(command -v slurmd) -C
echo "slurmd: error: planted: slurmd does not start" >&2
exit 1
EOF
chmod 755 "$work/bin/slurmd"
failing_slurmd=(env PATH="$work/bin:$PATH" bash "$script" "${ran[@]}")
if "${failing_slurmd[@]}" 2>&1 | grep -q '^with_slurm\.sh: skipped: no cgroup'; then
  echo "as root with a slurmd that stops: not run here, where with_slurm.sh skips for want of cgroups"
else
  expect "as root with a slurmd that stops" 1 \
    '^with_slurm\.sh: cannot start: .*slurmd: error: planted: slurmd does not start' \
    "${failing_slurmd[@]}"
fi
exit "$failed"
