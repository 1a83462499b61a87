#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_bench.sh BUILD: writes the cases (bench/host_cases.m, the one place they are
# defined), runs the in-process benchmarks on them (the workers, SISL, SciPy's BSpline:
# each where it was built or is installed), then times the host with all of them beside
# it. Prints figures and asserts nothing; everything it prints also goes into
# BUILD/bench/report.md, headed with the machine, the date, the load, the compiler and the
# peers' versions, so that the figures are read with what they were measured on.
set -euo pipefail
build=$(cd "$1" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
results=$build/bench
cases=$results/cases
report=$results/report.md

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

# The first value of a field of lscpu, /proc/meminfo or the like: "name: value".
field() { sed -n "s/^$1:[[:space:]]*//p" | head -1; }

# A package's installed version, '?' where dpkg does not know it.
package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo '?'; }

# The build's compiler and the flags the curveraise plug-in was compiled with (CMake's).
compiler() {
  local cxx flags
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  flags=$(sed -n 's/^CXX_FLAGS = //p' "$build/CMakeFiles/curveraise.dir/flags.make" 2>/dev/null)
  echo "$("$cxx" --version | head -1), flags: ${flags:-?}"
}

header() {
  local python=$1 memory source
  memory=$(field MemTotal </proc/meminfo)
  source=$(git -C "$bench/.." describe --always --dirty 2>/dev/null || echo '?')
  echo "# make bench report"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC'); source: $source"
  echo "- Machine: $(lscpu | field 'Model name'), $(nproc) cores, $((${memory% kB} / 1048576)) GiB"
  echo "- Load average at the start (1, 5, 15 min): $(load)"
  echo "- Compiler: $(compiler)"
  echo "- Octave: $(octave-cli --norc --no-history --quiet --eval 'disp(OCTAVE_VERSION)')"
  echo "- SISL (Debian libsisl-dev): $(package_version libsisl-dev)"
  if [ -n "$python" ]; then
    echo "- SciPy: $("$python" -c 'import scipy, numpy; print(scipy.__version__, "with NumPy", numpy.__version__)')"
  else
    echo "- SciPy: not installed"
  fi
  echo "- Google Benchmark (Debian libbenchmark-dev): $(package_version libbenchmark-dev)"
  echo
  echo "Everything make bench printed in this run follows; the command is \`make bench\`."
  echo
}

run() {
  local python=$1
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
    echo "== SISL (Debian libsisl-dev $(package_version libsisl-dev)): s1750 on the curveraise cases"
    "$results/sisl_bench" "$cases" "$results/sisl_bench.csv"
  else
    echo "== no sisl_bench (SISL, Debian libsisl-dev, was not found): the table has no SISL columns"
  fi

  if [ -n "$python" ]; then
    echo "== SciPy on the same curves"
    "$python" "$bench/scipy_bench.py" "$cases" "$results/scipy_bench.csv"
  else
    echo "== SciPy: no python3 here imports scipy (Debian: python3-scipy); the table has no SciPy columns"
  fi

  echo "== degree elevation's errors measured on random curves (raise_accuracy)"
  "$results/raise_accuracy" || true
  echo "== point evaluation's, the derivative's and refinement's errors (point_accuracy)"
  "$results/point_accuracy" || true

  echo "== in the host (load average $(load))"
  host_bench "'time', '$build/toolbox', '$results', '$results'"
  bash "$bench/slurm_bench.sh" "$build"
  echo "== load average $(load); the run took $SECONDS s"
}

python=$(scipy_python)
mkdir -p "$results"
header "$python" >"$report"
echo '```text' >>"$report"
status=0
run "$python" 2>&1 | tee -a "$report" || status=$?
echo '```' >>"$report"
echo "== the report of this run: $report"
exit "$status"
