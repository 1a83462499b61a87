#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_logged.sh LOG_DIR NAME COMMAND...: runs one test level's command for CTest, keeping
# its output in LOG_DIR/NAME.log as well, so that run_tests.sh can add up the counts that
# the command prints on its last line ("...: N passed, M failed").
set -u
dir=$1 name=$2
shift 2
mkdir -p "$dir"
"$@" 2>&1 | tee "$dir/$name.log"
exit "${PIPESTATUS[0]}"
