#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_bench.sh BUILD: the in-process worker benchmarks, SciPy's BSpline on the host bench's
# curves, then the host benchmarks with both beside them in one table. Prints figures;
# asserts nothing.
set -eu
build=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
csv=$build/bench/worker_bench.csv
peer_csv=$build/bench/scipy_bench.csv
cases=$build/bench/cases

host_bench() {
  octave-cli --norc --no-history --quiet --eval "addpath('$bench'); host_bench($1)"
}

# The interpreter that imports SciPy: Debian's first (the one install-deps.sh fills),
# then any other python3 on PATH.
scipy_python() {
  local python
  for python in /usr/bin/python3 $(type -aP python3 || true); do
    if "$python" -c 'import scipy' >/dev/null 2>&1; then
      echo "$python"
      return
    fi
  done
}

echo "== in-process workers (Google Benchmark, plain C allocator)"
"$build/bench/worker_bench" --benchmark_min_time=0.5 --benchmark_out="$csv" --benchmark_out_format=csv

rm -rf "$cases" "$peer_csv"
python=$(scipy_python)
if [ -n "$python" ]; then
  echo "== SciPy on the same curves"
  mkdir -p "$cases"
  host_bench "'cases', '$build/toolbox', '$cases'"
  "$python" "$bench/scipy_bench.py" "$cases" "$peer_csv"
else
  echo "== SciPy: no python3 here imports scipy (Debian: python3-scipy); the table has no SciPy columns"
fi

echo "== in the host"
host_bench "'time', '$build/toolbox', '$build/bench', '$csv', '$peer_csv'"
