#!/usr/bin/env bash
# run_tests.sh BUILD SAN_BUILD: every test level, then one summary line.
#   unit and entry tests (build), the same under ASan+UBSan with the fuzz targets
#   (sanitizer build), and the host tests in octave-cli against build/toolbox.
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

echo "== host tests in octave-cli"
host_out=$(octave-cli --norc --no-history --quiet tests/host/run_host_tests.m "$build/toolbox" 2>&1)
echo "$host_out"
summary=$(grep -E '^host tests: [0-9]+ passed, [0-9]+ failed$' <<<"$host_out" | tail -1)
if [ -n "$summary" ]; then
  p=$(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$summary")
  f=$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$summary")
  passed=$((passed + p)); failed=$((failed + f))
else
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
