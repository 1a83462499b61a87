function host_bench(mode, varargin)
% host_bench('cases', TOOLBOX_DIR, CASE_DIR)
%   Writes every case of host_cases that runs in-process too into CASE_DIR (the format
%   is in bench/bench_cases.h), with our results on a sample of each case that SciPy
%   runs, for bench/worker_bench.cpp, bench/sisl_bench.cpp and bench/scipy_bench.py.
% host_bench('time', TOOLBOX_DIR, PROBE_DIR, RESULT_DIR)
%   Times the plug-ins in the host: three warm-up calls, then the median of 5 runs,
%   timing the call only (degree elevation's with both results asked for and kept, the
%   median of 9, beside the probe plug-in result_probe making results of the same sizes). Prints the cases in two
%   tables, the in-process figures beside them where RESULT_DIR holds them
%   (worker_bench.csv, sisl_bench.csv, scipy_bench.csv), with the speed goals of degree
%   elevation; then many curves in one call against one call each, a surface on a grid,
%   one process against all cores, the cost of one call beside the host's own, the share
%   of point evaluation spent in the host allocator, and how the cost grows with size.
%   Prints figures; asserts nothing.
% bench/run_bench.sh runs it in octave-cli with absolute folders.
%
% The jobs live in files of their own beside this one: bench_curve.m and host_cases.m
% (the curves and the cases), write_host_cases.m (the case files), read_bench_results.m
% (the in-process figures), median_time.m (the timing), print_case_tables.m and
% print_host_rows.m (the tables and the rows after them, host_comparisons.m the work
% those compare).

% SPDX-License-Identifier: BSD-3-Clause

  addpath(varargin{1});
  if strcmp(mode, 'cases')
    write_host_cases(varargin{2});
  else
    addpath(varargin{2});
    time_cases(read_bench_results(varargin{3}));
  end
end

function time_cases(results)
  cases = host_cases();
  [host, probe] = deal(struct());
  for s = cases
    if exist(s.plugin) == 3
      % Nine runs where two results are kept: the first calls after a change of result size
      % can take several times longer while Octave's heap settles (result_probe: 33 us,
      % but up to 700 us in the first few calls).
      runs = 5 + 4 * (s.outputs == 2);
      host.(s.id) = median_time(s.call, runs, s.outputs) / s.units;
      probe = time_probe(probe, s);
    end
  end
  print_case_tables(cases, host, probe, results);
  units = cell2struct({cases.units}, {cases.id}, 2);
  e1 = cases(strcmp({cases.id}, 'E1')).input;
  % Release the cases' arrays before the rows below, which fork processes.
  clear cases
  print_host_rows(host, units, e1, results.inprocess);
end

% The host's own share of a degree-elevation case: result_probe creating results of the
% same sizes, with as many asked for, seconds per unit by case id.
function probe = time_probe(probe, s)
  if ~strcmp(s.plugin, 'curveraise') || exist('result_probe') ~= 3
    return;
  end
  [Q, KQ] = s.call();
  [rows, cols, knots] = deal(size(Q, 1), size(Q, 2), numel(KQ));
  clear Q KQ
  probe.(s.id) = median_time(@() result_probe(rows, cols, knots), 9, s.outputs) / s.units;
end
