#!/usr/bin/env bash
# run_bench.sh BUILD: the in-process worker benchmarks, then the host benchmarks with the
# in-process figures beside them. Prints figures; asserts nothing.
set -eu
build=$1
csv=$build/bench/worker_bench.csv
echo "== in-process workers (Google Benchmark, plain C allocator)"
"$build/bench/worker_bench" --benchmark_min_time=0.5 --benchmark_out="$csv" --benchmark_out_format=csv
echo "== in the host"
octave-cli --norc --no-history --quiet bench/host_bench.m "$build/toolbox" "$build/bench" "$csv"
