#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_logged.sh LOG_DIR NAME COMMAND...: runs one test level's command for CTest, keeping
# its output in LOG_DIR/NAME.log as well, so that run_tests.sh can add up the counts that
# the command prints on its last line ("...: N passed, M failed"). A command that exits 0
# without that line (a test that ended the session early, with exit) fails here.
set -u
dir=$1 name=$2
shift 2
mkdir -p "$dir"
log=$dir/$name.log
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && ! grep -v '^\s*$' "$log" | tail -1 | grep -qE '[0-9]+ passed, [0-9]+ failed$'; then
  echo "$name: exited 0 without its last line \"...: N passed, M failed\": counted as failed" |
    tee -a "$log"
  exit 1
fi
exit "$status"
