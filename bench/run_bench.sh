#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_bench.sh BUILD: writes the cases (bench/host_cases.m, the one place they are
# defined), runs the in-process benchmarks on them (the workers, SISL, SciPy's BSpline:
# each where it was built or is installed), then times the host with all of them beside
# it. Prints figures; asserts nothing.
set -eu
build=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
results=$build/bench
cases=$results/cases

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

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "== $(nproc) cores, load average $(load)"
rm -rf "$cases" "$results"/worker_bench.{csv,txt} "$results"/{sisl,scipy}_bench.csv
mkdir -p "$cases"
echo "== the cases, into $cases"
host_bench "'cases', '$build/toolbox', '$cases'"

# Five repetitions of at least 0.1 s each: the host table takes their median, which a
# burst of other work on the machine moves less than a mean over one long run.
if [ -x "$results/worker_bench" ]; then
  echo "== in-process workers (Google Benchmark, plain C allocator; its report in" \
       "$results/worker_bench.txt)"
  "$results/worker_bench" "$cases" --benchmark_min_time=0.1 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out_format=csv \
    --benchmark_out="$results/worker_bench.csv" >"$results/worker_bench.txt" 2>&1
else
  echo "== no worker_bench (Google Benchmark, Debian libbenchmark-dev, was not found):" \
       "the tables have no in-process columns"
fi

if [ -x "$results/sisl_bench" ]; then
  echo "== SISL (Debian libsisl-dev $(dpkg-query -W -f='${Version}' libsisl-dev 2>/dev/null ||
       echo '?')): s1750 on the curveraise cases"
  "$results/sisl_bench" "$cases" "$results/sisl_bench.csv"
else
  echo "== no sisl_bench (SISL, Debian libsisl-dev, was not found): the table has no SISL columns"
fi

python=$(scipy_python)
if [ -n "$python" ]; then
  echo "== SciPy on the same curves"
  "$python" "$bench/scipy_bench.py" "$cases" "$results/scipy_bench.csv"
else
  echo "== SciPy: no python3 here imports scipy (Debian: python3-scipy); the table has no SciPy columns"
fi

echo "== degree elevation's errors measured on random curves (raise_accuracy)"
"$results/raise_accuracy" || true

echo "== in the host (load average $(load))"
host_bench "'time', '$build/toolbox', '$results', '$results'"
bash "$bench/slurm_bench.sh" "$build"
echo "== load average $(load)"
