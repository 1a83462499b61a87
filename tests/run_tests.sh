#!/usr/bin/env bash
# run_tests.sh BUILD SAN_BUILD: every test level, then one summary line.
#   unit and entry tests (build), the same under ASan+UBSan with the fuzz targets
#   (sanitizer build), the host tests in octave-cli against build/toolbox and against
#   the plug-ins that build_plugins.m makes, the package installed with pkg, a soak run,
#   and the host tests under valgrind.
set -u
build=$1 san=$2
passed=0 failed=0

# Prints what ctest says beyond the passing tests, and adds its counts; ctest ends with
# "NN% tests passed, F tests failed out of T".
run_ctest() {
  local dir=$1 label=$2 out line total fails
  echo "== $label"
  out=$(ctest --test-dir "$dir" --output-on-failure -j 2 2>&1)
  grep -vE '^ *(Start +[0-9]+:|Internal ctest|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|Test project)' <<<"$out" \
    | grep -v '^$' || true
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' <<<"$out" | tail -1)
  if [ -z "$line" ]; then
    echo "$label: no test results"; failed=$((failed + 1)); return
  fi
  total=${line##* out of }
  fails=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - fails)); failed=$((failed + fails))
}

run_ctest "$build" "unit and entry tests"
run_ctest "$san" "unit, entry and fuzz tests under ASan+UBSan"
cat "$san"/fuzz-work/*/summary.txt 2>/dev/null

# Runs an Octave script whose last line is "<label>: N passed, M failed" and adds its counts.
run_octave() {
  local label=$1 out summary p f
  shift
  echo "== $label"
  out=$(octave-cli --norc --no-history --quiet "$@" 2>&1)
  grep -v '^>>>>> processing' <<<"$out"
  summary=$(grep -E ': [0-9]+ passed, [0-9]+ failed$' <<<"$out" | tail -1)
  if [ -z "$summary" ]; then
    echo "$label: no summary"; failed=$((failed + 1)); return
  fi
  p=$(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$summary")
  f=$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$summary")
  passed=$((passed + p)); failed=$((failed + f))
}

run_octave "host tests in octave-cli" tests/host/run_host_tests.m "$build/toolbox"

# The plug-ins as MATLAB and Octave users build them, with the host's own mex.
mexdir=$build/mex-build
rm -rf "$mexdir"
echo "== build_plugins in octave-cli"
if octave-cli --norc --no-history --quiet --eval \
     "addpath('$(pwd)/toolbox'); build_plugins('$mexdir')" >"$build/build_plugins.log" 2>&1; then
  run_octave "host tests on the build_plugins plug-ins" tests/host/run_host_tests.m "$mexdir"
else
  cat "$build/build_plugins.log"; echo "build_plugins failed"; failed=$((failed + 1))
fi

prefix=$(mktemp -d)
run_octave "package install" tests/package/test_package.m "$build"/package/*.tar.gz "$prefix/packages"
rm -rf "$prefix"

# Long runs in one host process: memory stays flat and results do not drift.
run_octave "soak in octave-cli" tests/soak/soak.m "$build/toolbox"

echo "== host tests under valgrind memcheck"
memcheck_out=$(bash tests/memcheck/run_memcheck.sh "$build/toolbox" "$build/memcheck.log" 2>&1)
echo "$memcheck_out"
summary=$(tail -1 <<<"$memcheck_out")
if [[ $summary =~ ^memcheck:\ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
  passed=$((passed + BASH_REMATCH[1])); failed=$((failed + BASH_REMATCH[2]))
else
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
