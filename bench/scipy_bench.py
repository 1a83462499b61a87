# SPDX-License-Identifier: BSD-3-Clause
"""scipy_bench.py CASE_DIR OUT_CSV: SciPy's BSpline on the host bench's own curves.

host_bench('cases', ...) writes each case as raw doubles (CASE_DIR/ID.case, listed in
CASE_DIR/index.txt; the format is in bench/bench_cases.h) with our result on a sample of
each case SciPy runs (ID.ours). This times SciPy on the same degree, knots, control points
and parameters the way the host bench times the plug-ins (three warm-up calls, then the
median of 5 runs, timing the call alone), checks SciPy's result against ours, and writes
one CSV row per case of curvepoint, curvediff and curverefine (SciPy has no degree
elevation): id, ns per unit, 1 when scaled from a prefix, the largest |ours - SciPy| over
max|P|, and the number of units timed.
"""
import os
import statistics
import sys
import time

import numpy as np
import scipy
from scipy.interpolate import BSpline, insert


class Case:
    def __init__(self, path):
        raw = np.fromfile(path + ".case", dtype=np.float64)
        d, dim, nc, nk, nu, self.step, self.m, _ = (int(v) for v in raw[:8])
        P, self.K, self.U = np.split(raw[8:], [dim * nc, dim * nc + nk])
        # Octave's dim x nc by columns is numpy's (nc, dim) by rows: no transposition.
        self.P = P.reshape(nc, dim)
        self.d, self.nc, self.nu = d, nc, nu
        self.scale = max(float(np.max(np.abs(P))), 1e-300)
        self.ours = np.fromfile(path + ".ours", dtype=np.float64).reshape(-1, dim)
        self.spline = BSpline(self.K, self.P, d)


# Three warm-up calls, as the host bench makes: in a fresh process the first few calls
# of a large case run several times slower.
def median_time(f, runs=5):
    for _ in range(3):
        f()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def largest_gap(case, theirs):
    return float(np.max(np.abs(case.ours - theirs))) / case.scale


# Each operation returns seconds per unit, whether it was scaled, the largest gap to our
# result over max|P|, and the units timed.
def evaluate(case):
    if case.m > 0:
        return call_loop(case)
    seconds = median_time(lambda: case.spline(case.U))
    gap = largest_gap(case, case.spline(case.U[:: case.step]))
    return seconds / case.nu, False, gap, case.nu


# m calls of one parameter each.
def call_loop(case):
    u = float(case.U[0])

    def calls():
        for _ in range(case.m):
            case.spline(u)

    seconds = median_time(calls)
    return seconds / case.m, False, largest_gap(case, case.spline(case.U)), case.m


def derivative(case):
    seconds = median_time(case.spline.derivative)
    # Its coefficients come padded to the knot count; the curve has nc - 1 of them.
    c = case.spline.derivative().c[: case.nc - 1]
    return seconds / case.nc, False, largest_gap(case, c[:: case.step]), case.nc


# insert() on a (t, c, k) tuple takes one coordinate: each knot goes into every
# coordinate in turn, as a user of this version's API inserts one into a curve.
def insert_each(t, columns, k, knots):
    for x in knots:
        tcks = [insert(x, (t, c, k)) for c in columns]
        t, columns = tcks[0][0], [tck[1] for tck in tcks]
    return t, columns


def insert_one_by_one(case):
    columns = [np.ascontiguousarray(case.P[:, j]) for j in range(case.P.shape[1])]
    knots = case.U[: case.m]
    seconds = median_time(lambda: insert_each(case.K, columns, case.d, knots))
    _, inserted = insert_each(case.K, columns, case.d, knots)
    ours_count = case.nc + case.m
    gap = largest_gap(case, np.column_stack([c[:ours_count] for c in inserted]))
    note_spline_insert(case, seconds / case.m)
    return seconds / case.m, True, gap, case.m


# The same knots through insert(x, BSpline) with all coordinates at once, for a line of
# its own: the tuple path above is the faster of the two in this version.
def note_spline_insert(case, tuple_seconds):
    knots = case.U[:20]

    def run():
        spline = case.spline
        for x in knots:
            spline = insert(x, spline)

    seconds = median_time(run, 3) / len(knots)
    print(f"insert(x, BSpline) with all {case.P.shape[1]} coordinates at once: "
          f"{seconds * 1e6:.0f} us a knot (first {len(knots)} knots of R1), "
          f"{seconds / tuple_seconds:.1f}x the per-coordinate (t, c, k) path timed in the table")


OPERATIONS = {"curvepoint": evaluate, "curvediff": derivative,
              "curverefine": insert_one_by_one}


def main(case_dir, out_csv):
    print(f"SciPy {scipy.__version__}, NumPy {np.__version__}, Python "
          f"{sys.version.split()[0]} ({sys.executable})")
    rows = ["id,ns_per_unit,scaled,max_gap,units_timed"]
    with open(os.path.join(case_dir, "index.txt")) as index:
        cases = [line.split() for line in index if line.strip()]
    for case_id, plugin in cases:
        if plugin not in OPERATIONS:
            continue
        seconds, scaled, gap, timed = OPERATIONS[plugin](Case(os.path.join(case_dir, case_id)))
        rows.append(f"{case_id},{seconds * 1e9:.6g},{int(scaled)},{gap:.3g},{timed}")
    with open(out_csv, "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
