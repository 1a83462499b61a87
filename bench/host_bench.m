function host_bench(mode, varargin)
% host_bench('cases', TOOLBOX_DIR, CASE_DIR)
%   Writes every case of host_cases that runs in-process too into CASE_DIR (the format
%   is in bench/bench_cases.h), with our results on a sample of each case that SciPy
%   runs, for bench/worker_bench.cpp, bench/sisl_bench.cpp and bench/scipy_bench.py.
% host_bench('time', TOOLBOX_DIR, PROBE_DIR, RESULT_DIR)
%   Times the plug-ins in the host: three warm-up calls, then the median of 5 runs,
%   timing the call only. Prints the cases in two tables, the in-process figures beside
%   them where RESULT_DIR holds them (worker_bench.csv, sisl_bench.csv, scipy_bench.csv),
%   with the speed goals of degree elevation; then many curves in one call against one
%   call each, a surface on a grid, one process against all cores, the cost of one call
%   beside the host's own, the share of point evaluation spent in the host allocator, and
%   how the cost grows with size. Prints figures; asserts nothing.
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
  host = struct();
  for s = cases
    if exist(s.plugin) == 3
      host.(s.id) = median_time(s.call, 5) / s.units;
    end
  end
  print_case_tables(cases, host, results);
  units = cell2struct({cases.units}, {cases.id}, 2);
  e1 = cases(strcmp({cases.id}, 'E1')).input;
  % Release the cases' arrays before the rows below, which fork processes.
  clear cases
  print_host_rows(host, units, e1, results.inprocess);
end
