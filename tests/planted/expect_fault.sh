#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# expect_fault.sh NAME PATTERN COMMAND...: shows a test level a fault planted for it and
# passes only when the level reports it. COMMAND is the level's own runner, pointed at the
# planted fault (a deliberately faulty plug-in, script or input under tests/planted/); it
# must exit non-zero AND print a line matching the extended regular expression PATTERN,
# which names the fault, so that a runner that fails for another reason (it cannot start,
# a missing tool) does not count as having caught it. Prints one line saying which.
set -u
name=$1 pattern=$2
shift 2
output=$("$@" 2>&1)
status=$?
if [ "$status" -ne 0 ] && grep -qE -- "$pattern" <<<"$output"; then
  echo "planted $name: reported (status $status)"
  exit 0
fi
printf '%s\n' "$output" | tail -40
if [ "$status" -eq 0 ]; then
  echo "planted $name: NOT reported: the level passed with the fault in place"
else
  echo "planted $name: NOT reported: the level failed (status $status) without a line matching: $pattern"
fi
exit 1
