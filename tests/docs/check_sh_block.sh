#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check_sh_block.sh ROOT FILE: checks each command of a shell block of the
# documentation, without running it, so that no block can start make test again:
#   make [VAR=VALUE] TARGET...  each target is one the Makefile has (make -n in ROOT);
#                               make package is also run, into ./build of the current
#                               folder (the doc test's copy of the tree), for the
#                               Octave blocks that install the package;
#   ctest ARGS                  selects at least one test (ctest -N, in the current
#                               folder's build/, whose Testing/ log is its own);
#   [sudo] apt-get install PKG  every PKG is one the package lists know (apt-cache);
#   anything else               fails: a command this check does not know.
# Comments (#) and blank lines are skipped; a leading sudo and VAR=VALUE are dropped.
# Prints one line per command that fails, and exits non-zero if one did.
set -u
root=$1 file=$2
tree=$PWD
status=0
fail() { echo "  $line: $*"; status=1; }

# make's own state from an enclosing make (make test) must not reach the checks.
unset MAKEFLAGS MFLAGS MAKELEVEL

check_make() {
  local arg targets=()
  for arg in "$@"; do
    case $arg in -*|*=*) ;; *) targets+=("$arg") ;; esac
  done
  make -n -C "$root" "$@" >/dev/null 2>&1 ||
    { fail "make -n fails: $(make -n -C "$root" "$@" 2>&1 | grep -m1 -i 'error\|no rule')"; return; }
  for arg in "${targets[@]}"; do
    if [ "$arg" = package ]; then
      make -C "$root" package BUILD="$tree/build" >/dev/null || fail "make package fails"
    fi
  done
}

check_ctest() {
  local out
  out=$(ctest "$@" -N 2>&1)
  grep -qE 'Total Tests: [1-9]' <<<"$out" || fail "selects no test: $(tail -1 <<<"$out")"
}

check_apt() {
  [ "${1:-}" = install ] || { fail "only apt-get install is checked"; return; }
  shift
  local pkg
  for pkg in "$@"; do
    case $pkg in -*) continue ;; esac
    apt-cache show --no-all-versions "$pkg" >/dev/null 2>&1 || fail "no Debian package $pkg"
  done
}

while IFS= read -r line || [ -n "$line" ]; do
  while [[ $line == *\\ ]] && IFS= read -r more; do line="${line%\\} $more"; done
  command=$(sed -E 's/(^|[[:space:]])#.*$//' <<<"$line")
  read -ra words <<<"$command"
  [ ${#words[@]} -eq 0 ] && continue
  [ "${words[0]}" = sudo ] && words=("${words[@]:1}")
  while [ ${#words[@]} -gt 0 ] && [[ ${words[0]} == [A-Za-z_]*=* ]]; do words=("${words[@]:1}"); done
  case ${words[0]:-} in
    make) check_make "${words[@]:1}" ;;
    ctest) check_ctest "${words[@]:1}" ;;
    apt-get|apt) check_apt "${words[@]:1}" ;;
    *) fail "no check for this command: ${words[0]:-}" ;;
  esac
done <"$file"
exit $status
