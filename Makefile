# SPDX-License-Identifier: BSD-3-Clause
# Thin wrapper around CMake. The real build is CMakeLists.txt.
#   make         build the plug-ins for the installed Octave into build/toolbox
#   make test    install what is missing (as root), build, run every test level
#   make demo    install what is missing (as root), build, run every demo in octave-cli
#   make bench   time the plug-ins in the host, the workers in-process, SISL and SciPy beside them
#   make package build the Octave package tarball into build/package
#   make fuzz    run each fuzz target at length (FUZZ_TIME seconds, FUZZ_RUNS executions)
#   make memcheck  the host tests under valgrind
# Each target first runs scripts/install-deps.sh with the packages it needs (build, demo,
# test or bench): as root it installs what is missing, as another user it names it.
# Variables: FUZZ_SECONDS (time per fuzz target in make test; its default is in
# tests/CMakeLists.txt), JOBS, REQUIRE_ALL_LEVELS (1: a test level that skips itself,
# such as the Slurm run when not root, fails make test; .ci/run sets it).

BUILD      := build
SAN_BUILD  := build/sanitize
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE     := octave-cli --norc --no-history --quiet

MAKEFLAGS += --no-print-directory
DEPS       := deps-build deps-demo deps-test deps-bench

.PHONY: all build plugins build-tests sanitize $(DEPS) test demo bench package fuzz \
        fuzz-seeds memcheck clean

all: build

# The packages each target needs (scripts/install-deps.sh build, demo, test, bench).
$(DEPS): deps-%:
	@bash scripts/install-deps.sh $*

# The plug-ins need only Octave's development files, CMake and a compiler; the tests
# (GoogleTest) are configured in by make test. plugins is the build alone, for the targets
# that have run their own dependency step. CMake keeps options in its cache, so each
# configure step names every option that adds targets: make after make test or make bench
# builds the plug-ins alone again.
build: deps-build
	@$(MAKE) plugins

plugins:
	cmake -S . -B $(BUILD) -DCURVE_WERROR=ON -DCURVE_TESTS=OFF -DCURVE_BENCH=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

build-tests:
	cmake -S . -B $(BUILD) -DCURVE_WERROR=ON -DCURVE_TESTS=ON -DCURVE_BENCH=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Stand-in plug-ins, unit and entry tests and fuzz targets under ASan and UBSan (clang).
# The fuzz tests run for FUZZ_SECONDS and FUZZ_RUNS when given, else for the defaults
# of tests/CMakeLists.txt.
FUZZ_LIMITS = $(if $(FUZZ_SECONDS),-DFUZZ_SECONDS=$(FUZZ_SECONDS),-UFUZZ_SECONDS) \
              $(if $(FUZZ_RUNS),-DFUZZ_RUNS=$(FUZZ_RUNS),-UFUZZ_RUNS)
sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCURVE_HOST_PLUGINS=OFF \
	  -DCURVE_SANITIZE=ON -DCURVE_TESTS=ON -DCURVE_FUZZ=ON -DCURVE_WERROR=ON \
	  $(FUZZ_LIMITS) >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)

test: deps-test
	$(MAKE) build-tests
	$(MAKE) sanitize
	@REQUIRE_ALL_LEVELS=$(REQUIRE_ALL_LEVELS) bash tests/run_tests.sh $(BUILD) $(SAN_BUILD)

# The gallery, then the figure of each function's demo, into build/demo as SVG, and each
# as PNG beside it (the gallery 900 pixels wide, a demo 720, as the README shows them);
# fails when one of them cannot run. Octave's gnuplot sets its encoding to UTF-8, which
# gnuplot cannot map to a locale of another charset (it warns "iconv failed to convert
# degree sign" for each figure): where the locale is not UTF-8, as with LANG unset, the
# demo runs with LC_ALL=C.UTF-8.
DEMOS := curvepoint curvediff curverefine curveraise surfacepoint curveparallel
DEMO_DIR = $(CURDIR)/$(BUILD)/demo
DEMO_LOCALE = $(if $(filter UTF-8,$(shell locale charmap 2>/dev/null)),,LC_ALL=C.UTF-8)
demo: deps-demo
	@$(MAKE) plugins
	$(DEMO_LOCALE) $(OCTAVE) --eval "addpath('$(CURDIR)/$(BUILD)/toolbox'); curvedemo('$(DEMO_DIR)')"
	$(DEMO_LOCALE) $(OCTAVE) doc/print_demos.m $(CURDIR)/$(BUILD)/toolbox $(DEMO_DIR) $(DEMOS)
	rsvg-convert -w 900 $(DEMO_DIR)/curves.svg -o $(DEMO_DIR)/curves.png
	@for name in $(DEMOS); do \
	  rsvg-convert -w 720 $(DEMO_DIR)/$$name.svg -o $(DEMO_DIR)/$$name.png || exit 1; \
	done; echo "Pictures: $(DEMO_DIR)/*.png"

# The fuzz tests of make test at length: each entry's fuzz target from its seed corpus,
# for FUZZ_TIME seconds, or FUZZ_RUNS executions when given, each, one after the other.
FUZZ_TIME ?= 600
fuzz: deps-test
	$(MAKE) sanitize FUZZ_SECONDS=$(FUZZ_TIME) $(if $(FUZZ_RUNS),FUZZ_RUNS=$(FUZZ_RUNS))
	@status=0; ctest --test-dir $(SAN_BUILD) -L fuzz --output-on-failure || status=1; \
	  cat $(SAN_BUILD)/fuzz-work/*/summary.txt; exit $$status

# Rewrites the committed seed corpus tests/fuzz/corpus/ from tests/fuzz/make_seeds.cpp.
fuzz-seeds: sanitize
	rm -rf tests/fuzz/corpus
	$(SAN_BUILD)/tests/make_seeds tests/fuzz/corpus

# The host tests once under valgrind (also part of make test).
memcheck: deps-test
	@$(MAKE) plugins
	@bash tests/memcheck/run_memcheck.sh $(BUILD)/toolbox $(BUILD)/memcheck.log

# The Octave package: pkg install compiles the plug-ins on the user's machine.
package:
	@bash package/make_package.sh $(BUILD)/package

# Timings in the host, in-process, of SISL and of SciPy on the same curves; prints tables
# and asserts nothing. As root it first installs what is missing; as another user it needs
# the build's packages, names the bench's that are missing and runs without them.
bench: deps-build
	@bash scripts/install-deps.sh bench || echo "make bench: running without the missing packages"
	cmake -S . -B $(BUILD) -DCURVE_WERROR=ON -DCURVE_TESTS=OFF -DCURVE_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@bash bench/run_bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
