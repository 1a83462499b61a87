#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_doc_blocks.sh ROOT BUILD [PAGE...]: runs every fenced code block of the pages
# (default: ROOT/README.md and ROOT/doc/*.md) with tests/docs/run_doc_page.m, one
# octave-cli per page, against the plug-ins of BUILD/toolbox. Each page runs in a copy of
# the tree's top level (its entries linked, build/ a folder of BUILD's entries but its own
# package/ and Testing/), the folder a user types the README's commands in, with a home and a
# temporary folder of its own: nothing a block does (pkg install, build_plugins, pkg
# test's log) reaches the tree, the user's packages or another run. Prints each page's
# lines and "doc blocks: N passed, M failed"; exits non-zero if a block failed.
set -u
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
shift 2
if [ $# -eq 0 ]; then
  set -- "$root/README.md" "$root"/doc/*.md
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
for page in "$@"; do
  page=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")
  name=$(basename "$page")
  tree=$scratch/$name/tree work=$scratch/$name/work
  mkdir -p "$tree/build/package" "$work" "$scratch/$name/home" "$scratch/$name/tmp"
  for entry in "$root"/* "$root"/.[!.]*; do
    case $(basename "$entry") in build|.git|'.[!.]*') continue ;; esac
    ln -s "$entry" "$tree/"
  done
  for entry in "$build"/*; do
    case $(basename "$entry") in package|Testing) ;; *) ln -s "$entry" "$tree/build/" ;; esac
  done
  # sbatch, squeue and scontrol are the stand-ins of tests/slurm/standin, which run a job's
  # tasks here: doc/slurm.md's blocks need no cluster.
  out=$(cd "$tree" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
          HOME="$scratch/$name/home" TMPDIR="$scratch/$name/tmp" LANG=C.UTF-8 \
          PATH="$root/tests/slurm/standin:$PATH" \
          octave-cli --norc --no-history --quiet "$root/tests/docs/run_doc_page.m" \
          "$root" "$build" "$work" "$page" </dev/null 2>&1)
  printf '%s\n' "$out"
  counts=$(grep -oE "^$name: [0-9]+ passed, [0-9]+ failed$" <<<"$out" | tail -1)
  if [ -z "$counts" ]; then
    echo "$name: the page's run ended without its counts"
    failed=$((failed + 1))
    continue
  fi
  counts=${counts#"$name: "}
  page_passed=${counts%% passed*}
  page_failed=$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$counts")
  passed=$((passed + page_passed))
  failed=$((failed + page_failed))
  # Every fence pair is a block the page's run must have counted.
  fences=$(grep -c '^```' "$page")
  if [ $((page_passed + page_failed)) -lt $((fences / 2)) ]; then
    echo "$name: $((fences / 2)) fenced blocks, but only $((page_passed + page_failed)) run"
    failed=$((failed + 1))
  fi
done
echo "doc blocks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
