function host_bench(mode, varargin)
% host_bench('cases', TOOLBOX_DIR, CASE_DIR)
%   Writes every case of bench_cases below that runs in-process too into CASE_DIR (the
%   format is in bench/bench_cases.h), with our results on a sample of each case that
%   SciPy runs, for bench/worker_bench.cpp, bench/sisl_bench.cpp and bench/scipy_bench.py.
% host_bench('time', TOOLBOX_DIR, PROBE_DIR, RESULT_DIR)
%   Times the plug-ins in the host: three warm-up calls, then the median of 5 runs,
%   timing the call only. Prints the cases in two tables, the in-process figures beside
%   them where RESULT_DIR holds them (worker_bench.csv, sisl_bench.csv, scipy_bench.csv),
%   with the speed goals of degree elevation; then many curves in one call against one
%   call each, a surface on a grid, one process against all cores, the cost of one call
%   beside the host's own, the share of point evaluation spent in the host allocator, and
%   how the cost grows with size. Prints figures; asserts nothing.
% bench/run_bench.sh runs it in octave-cli with absolute folders.

% SPDX-License-Identifier: BSD-3-Clause

  addpath(varargin{1});
  if strcmp(mode, 'cases')
    write_cases(varargin{2});
  else
    addpath(varargin{2});
    results = varargin{3};
    time_cases(read_inprocess(fullfile(results, 'worker_bench.csv')), ...
               read_peer(fullfile(results, 'sisl_bench.csv')), ...
               read_peer(fullfile(results, 'scipy_bench.csv')));
  end
end

% ---- the curves: random control points in [-1, 1], clamped knots from 0

% Uniform interior knots.
function c = uniform_curve(d, dim, nc)
  rand('seed', 1);
  c.d = d;
  c.P = 2 * rand(dim, nc) - 1;
  c.K = [zeros(1, d), 0:(nc - d), (nc - d) * ones(1, d)];
end

% Interior knots at sorted uniform random values ('random'), or at such values each
% repeated a random 1..d times ('multiple'), as many as a clamped curve of nc points has.
% The knots come from the Mersenne twister ('state'): the older generator ('seed') has too
% few bits for 1e4 values to stay distinct.
function c = random_knot_curve(d, dim, nc, kind)
  c = uniform_curve(d, dim, nc);
  rand('state', 3);
  n = nc - d - 1;
  copies = ones(1, n);
  if strcmp(kind, 'multiple')
    copies = 1 + floor(d * rand(1, n));
    copies = copies(1:find(cumsum(copies) >= n, 1));
    copies(end) = copies(end) - (sum(copies) - n);
  end
  values = sort(rand(1, numel(copies))) * (nc - d);
  c.K(d + 2:nc) = repelem(values, copies);
end

% Interior knot gaps uniform between 0.5 and 1.5 of their mean.
function c = uneven_curve(d, dim, nc)
  c = uniform_curve(d, dim, nc);
  rand('state', 3);
  ends = cumsum(0.5 + rand(1, nc - d));
  c.K = [zeros(1, d + 1), ends(1:end - 1), ends(end) * ones(1, d + 1)];
end

% Every second interior knot 1e-3 after the one before: the sweep's removal weights grow.
function c = close_knot_curve(d, dim, nc)
  c = uniform_curve(d, dim, nc);
  c.K(d + 3:2:nc) = c.K(d + 2:2:nc - 1) + 1e-3;
end

% n parameters evenly over the range, in order or shuffled.
function U = params(c, n, shuffled)
  U = linspace(c.K(1), c.K(end), n);
  if shuffled
    rand('seed', 2);
    U = U(randperm(n));
  end
end

% ---- the cases

% One case: its id, what it is, the unit its per-unit figures divide by and how many of
% them one timed call holds, the plug-in, the timed call, and what the in-process
% benchmarks are given (bench_cases.h: the curve, U, t, m) or [] for a host-only case.
function s = bench_case(id, what, unit, units, plugin, call, input)
  s = struct('id', id, 'what', what, 'unit', unit, 'units', units, 'plugin', plugin, ...
             'call', call, 'input', input);
end

function in = case_input(c, U, t, m)
  in = struct('d', c.d, 'P', c.P, 'K', c.K, 'U', U, 't', t, 'm', m);
end

function s = point_case(id, what, c, U)
  s = bench_case(id, what, 'param', numel(U), 'curvepoint', @() curvepoint(c.d, c.P, c.K, U), ...
                 case_input(c, U, 0, 0));
end

% A curveraise case; the slow peer (SISL) runs the first m control points when m > 0.
function s = raise_case(id, knots, c, t, m)
  s = bench_case(id, knots, 'point', size(c.P, 2), 'curveraise', ...
                 @() curveraise(c.d, c.P, c.K, t), case_input(c, [], t, m));
end

% N calls in a plain loop, not through a handle, as a user's script makes them.
function point_loop(n, P, K)
  for i = 1:n
    curvepoint(3, P, K, 0.5);
  end
end

function null_loop(n, P, K)
  for i = 1:n
    null_plugin(3, P, K, 0.5);
  end
end

function cases = bench_cases()
  c = uniform_curve(3, 3, 1000);
  cases = point_case('E1', 'curvepoint d=3 dim=3 nc=1000, 1e6 sorted parameters', c, ...
                     params(c, 1e6, false));
  cases(end+1) = point_case('E2', 'curvepoint, the same parameters shuffled', c, ...
                            params(c, 1e6, true));
  c1 = uniform_curve(1, 2, 1000);
  cases(end+1) = point_case('E3', 'curvepoint d=1 dim=2 nc=1000, 1e6 parameters', c1, ...
                            params(c1, 1e6, false));
  c5 = uniform_curve(5, 3, 1000);
  cases(end+1) = point_case('E4', 'curvepoint d=5 dim=3 nc=1000, 1e6 parameters', c5, ...
                            params(c5, 1e6, false));
  cases(end+1) = bench_case('tiny', 'curvepoint d=3 nc=1000, one parameter, 1e5 calls', ...
                            'call', 1e5, 'curvepoint', @() point_loop(1e5, c.P, c.K), ...
                            case_input(c, 0.5, 0, 1e5));
  cases(end+1) = bench_case('null', 'null_plugin (returns at once), the same 1e5 calls', ...
                            'call', 1e5, 'null_plugin', @() null_loop(1e5, c.P, c.K), []);
  cd = uniform_curve(3, 3, 1e6);
  cases(end+1) = bench_case('D1', 'curvediff d=3 dim=3 nc=1e6', 'point', 1e6, 'curvediff', ...
                            @() curvediff(3, cd.P, cd.K), case_input(cd, [], 0, 0));
  cr = uniform_curve(3, 3, 1e5);
  X = (0:(1e5 - 4)) + 0.5;
  cases(end+1) = bench_case('R1', 'curverefine d=3 dim=3 nc=1e5, every span''s midpoint', ...
                            'knot', numel(X), 'curverefine', @() curverefine(3, cr.P, cr.K, X), ...
                            case_input(cr, X, 0, 300));
  cases = [cases, raise_cases(cr)];
end

% Degree elevation, dim 3: uniform knots (U1, U2), close knots (U3), the uneven cubic
% (U4), the highest new degree on random knots (U5), and every knot kind at d = 3, 5, 8,
% 15 and t = 1, 3 (ids a/b/c for uniform/random/random multiplicities, then d and t).
function cases = raise_cases(cr)
  cases = raise_case('U1', 'uniform', cr, 2, 0);
  cases(end+1) = raise_case('U2', 'uniform', uniform_curve(2, 3, 1e4), 1, 0);
  cases(end+1) = raise_case('U3', 'close (1e-3)', close_knot_curve(15, 3, 1e4), 3, 0);
  cases(end+1) = raise_case('U4', 'uneven', uneven_curve(3, 3, 1e5), 2, 0);
  % SISL takes about 0.1 s a control point here: it runs the first 20.
  cases(end+1) = raise_case('U5', 'random', random_knot_curve(3, 3, 1e4, 'random'), 97, 20);
  kinds = {'a', 'uniform'; 'b', 'random'; 'c', 'random mult.'};
  for k = 1:3
    for d = [3 5 8 15]
      switch kinds{k, 1}
        case 'a', c = uniform_curve(d, 3, 1e4);
        case 'b', c = random_knot_curve(d, 3, 1e4, 'random');
        case 'c', c = random_knot_curve(d, 3, 1e4, 'multiple');
      end
      for t = [1 3]
        cases(end+1) = raise_case(sprintf('%s%dt%d', kinds{k, 1}, d, t), kinds{k, 2}, c, t, 0);
      end
    end
  end
end

% ---- the case files

function write_cases(case_dir)
  cases = bench_cases();
  index = fopen(fullfile(case_dir, 'index.txt'), 'w');
  for s = cases(~arrayfun(@(s) isempty(s.input), cases))
    fprintf(index, '%s %s\n', s.id, s.plugin);
    write_case(case_dir, s);
  end
  fclose(index);
end

% ID.case as bench_cases.h reads it; ID.ours, our result on the sample that
% scipy_bench.py checks its own against, for the cases SciPy runs.
function write_case(case_dir, s)
  in = s.input;
  [ours, step] = our_sample(s.plugin, in);
  head = [in.d, size(in.P, 1), size(in.P, 2), numel(in.K), numel(in.U), step, in.m, in.t];
  write_doubles(fullfile(case_dir, [s.id '.case']), [head, in.P(:)', in.K, in.U]);
  if ~isempty(ours)
    write_doubles(fullfile(case_dir, [s.id '.ours']), ours(:)');
  end
end

% Points at every step-th parameter, every step-th point of the derivative curve, or
% the points after inserting the first m knots.
function [ours, step] = our_sample(plugin, in)
  [ours, step] = deal([], 1);
  switch plugin
    case 'curvepoint'
      step = max(1, floor(numel(in.U) / 1000));
      ours = curvepoint(in.d, in.P, in.K, in.U(1:step:end));
    case 'curvediff'
      step = 1000;
      ours = curvediff(in.d, in.P, in.K);
      ours = ours(:, 1:step:end);
    case 'curverefine'
      ours = curverefine(in.d, in.P, in.K, in.U(1:in.m));
  end
end

function write_doubles(file, values)
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
end

% ---- reading the other figures

% The rows of a CSV file after its header line (the first that starts with FIRST_COLUMN),
% each a cell of fields without quotes, and the header's names.
function [rows, names] = read_csv(file, first_column)
  [rows, names] = deal({});
  if ~exist(file, 'file')
    return;
  end
  lines = strsplit(strtrim(fileread(file)), sprintf('\n'));
  head = find(strncmp(lines, [first_column ','], numel(first_column) + 1), 1);
  if isempty(head)
    return;
  end
  unquote = @(line) strrep(strsplit(line, ',', 'CollapseDelimiters', false), '"', '');
  names = unquote(lines{head});
  rows = cellfun(unquote, lines(head + 1:end), 'UniformOutput', false);
end

% worker_bench's CSV (Google Benchmark's, repetitions reported as aggregates): the median
% wall seconds per unit by kind and case id ("sweep/U3_median" gives s.sweep.U3), and the
% worker's path by id from the row's label.
function s = read_inprocess(file)
  s = struct('worker', struct(), 'sweep', struct(), 'path', struct());
  [rows, names] = read_csv(file, 'name');
  col = @(name) find(strcmp(names, name));
  scale = struct('ns', 1e-9, 'us', 1e-6, 'ms', 1e-3, 's', 1);
  for i = 1:numel(rows)
    f = rows{i};
    name = regexp(f{col('name')}, '^(\w+)/(\w+)_median$', 'tokens', 'once');
    if isempty(name)
      continue;
    end
    seconds = str2double(f{col('real_time')}) * scale.(f{col('time_unit')});
    s.(name{1}).(name{2}) = seconds / str2double(f{col('units')});
    if ~isempty(f{col('label')})
      s.path.(name{2}) = f{col('label')};
    end
  end
end

% A peer's CSV (scipy_bench.py's, sisl_bench's): by case id, a struct of its columns.
function s = read_peer(file)
  s = struct();
  [rows, names] = read_csv(file, 'id');
  for i = 1:numel(rows)
    values = num2cell(str2double(rows{i}(2:end)));
    fields = names(2:end);
    s.(rows{i}{1}) = cell2struct(values(:), fields(:), 1);
  end
end

% ---- timing

% Median seconds of RUNS calls of F after three warm-up calls: in a fresh process the
% first few calls of a large case run several times slower (R1 took 14, 7, 6, then
% 2.4 ms a call), and one warm-up call left R1's median among them.
function t = median_time(f, runs)
  for i = 1:3
    f();
  end
  times = zeros(1, runs);
  for i = 1:runs
    t0 = tic;
    f();
    times(i) = toc(t0);
  end
  t = median(times);
end

% Text of a figure, '-' when it is missing (NaN or empty).
function s = figure_text(format, x)
  s = '-';
  if ~isempty(x) && ~isnan(x)
    s = sprintf(format, x);
  end
end

% A field of a struct, NaN when it is not there.
function x = field_or_nan(s, name)
  x = NaN;
  if isfield(s, name)
    x = s.(name);
  end
end

function time_cases(inprocess, sisl, scipy)
  cases = bench_cases();
  host = struct();
  for s = cases
    if exist(s.plugin) == 3
      host.(s.id) = median_time(s.call, 5) / s.units;
    end
  end
  is_raise = strcmp({cases.plugin}, 'curveraise');
  print_table(cases(~is_raise), host, inprocess, scipy);
  print_raise_table(cases(is_raise), host, inprocess, sisl);
  print_raise_goals(cases(is_raise), host, inprocess, sisl);
  units = cell2struct({cases.units}, {cases.id}, 2);
  e1 = cases(strcmp({cases.id}, 'E1')).input;
  % Release the cases' arrays before the rows below, which fork processes.
  clear cases
  print_comparisons(comparison_groups(e1));
  print_per_call(host, inprocess);
  print_allocator(host, units);
  print_growth_points();
  print_growth_degree();
  print_growth_refine(host, units);
  print_growth_raise();
end

% ---- the tables

function print_table(cases, host, inprocess, scipy)
  fprintf('\nIn the host: median of 5 runs after 3 warm-up calls. In-process: the worker alone\n');
  fprintf('with the plain C allocator (Google Benchmark, the median of its repetitions). SciPy:\n');
  fprintf('BSpline on the same curves and parameters, timed as in the host. ns per unit, the unit\n');
  fprintf('what each row divides by: param = a parameter evaluated; call = one call; point = a\n');
  fprintf('control point of the input curve; knot = a knot inserted. SciPy/ours is SciPy''s time\n');
  fprintf('over ours in the host.\n\n');
  row = '%-5s %-52s %-6s %9s %10s %10s %11s %7s %10s\n';
  fprintf(row, 'case', 'what', 'unit', 'host ms', 'host ns', 'worker ns', 'SciPy ns', 'SciPy/', ...
          '|ours-SciPy|');
  fprintf(row, '', '', '', '', '', '', '', 'ours', '/max|P|');
  for s = cases
    if ~isfield(host, s.id)
      fprintf('%-5s %-52s (not built)\n', s.id, s.what);
      continue;
    end
    t = host.(s.id);
    [peer, relative, gap] = deal('-');
    if isfield(scipy, s.id)
      p = scipy.(s.id);
      peer = peer_time(p, '%.1f');
      relative = figure_text('%.2f', p.ns_per_unit / (t * 1e9));
      gap = figure_text('%.0e', p.max_gap);
    end
    fprintf(row, s.id, s.what, s.unit, sprintf('%.2f', t * s.units * 1e3), ...
            sprintf('%.1f', t * 1e9), figure_text('%.1f', 1e9 * field_or_nan(inprocess.worker, s.id)), ...
            peer, relative, gap);
  end
  print_scaled(scipy, 'SciPy', 'knots, one a call');
end

% A peer's ns per unit, marked * when scaled from a part of the case.
function s = peer_time(p, format)
  s = [figure_text(format, p.ns_per_unit), ' *'(1 + p.scaled)];
end

% A footnote for each row a peer ran on a part of the case.
function print_scaled(peer, name, what)
  for id = fieldnames(peer)'
    p = peer.(id{1});
    if p.scaled
      fprintf('* %s, %s: timed on the first %d %s, and scaled to the row''s count.\n', ...
              id{1}, name, p.units_timed, what);
    end
  end
end

function print_raise_table(cases, host, inprocess, sisl)
  fprintf('\nDegree elevation (curveraise), ns per control point of the input curve. worker: the\n');
  fprintf('whole worker in-process; sweep: the published sweep alone in-process on the same input,\n');
  fprintf('where its binomial weights are exact; SISL: s1750 in-process, timed as in the host.\n');
  fprintf('SISL/ours and ours/sweep divide by the worker''s time. path: the method the worker\n');
  fprintf('takes. |SISL-ours|: the largest difference of the two raised curves at %sevenly\n', ...
          sample_count(sisl));
  fprintf('spread parameters, over max|P|; knots: yes when SISL''s knot vector is ours bit for bit.\n\n');
  row = '%-6s %-12s %3s %3s %3s %6s %9s %8s %9s %9s %10s %7s %6s %-6s %8s %5s\n';
  fprintf(row, 'case', 'knots', 'd', 't', 'dim', 'nc', 'host ms', 'host ns', 'worker ns', ...
          'sweep ns', 'SISL ns', 'SISL/', 'ours/', 'path', '|SISL-', 'knots');
  fprintf(row, '', '', '', '', '', '', '', '', '', '', '', 'ours', 'sweep', '', 'ours|', '');
  for s = cases
    if ~isfield(host, s.id)
      fprintf('%-6s %-12s (not built)\n', s.id, s.what);
      continue;
    end
    t = host.(s.id);
    [ours, sweep] = raise_figures(inprocess, s.id);
    [peer, gap, same] = deal('-');
    if isfield(sisl, s.id)
      p = sisl.(s.id);
      peer = peer_time(p, '%.0f');
      gap = figure_text('%.0e', p.max_gap);
      same = yes_no(p.same_knots);
    end
    in = s.input;
    fprintf(row, s.id, s.what, num2str(in.d), num2str(in.t), num2str(size(in.P, 1)), ...
            num2str(size(in.P, 2)), sprintf('%.2f', t * s.units * 1e3), ...
            sprintf('%.0f', t * 1e9), figure_text('%.0f', ours * 1e9), ...
            figure_text('%.0f', sweep * 1e9), peer, figure_text('%.2f', sisl_ratio(sisl, s.id, ours)), ...
            figure_text('%.2f', ours / sweep), path_of(inprocess, s.id), gap, same);
  end
  print_scaled(sisl, 'SISL', 'control points');
  print_sisl_input_gap(sisl);
end

% 'N ' for SISL's N sample parameters, '' when SISL did not run.
function s = sample_count(sisl)
  s = '';
  ids = fieldnames(sisl);
  if ~isempty(ids)
    s = sprintf('%d ', sisl.(ids{1}).samples);
  end
end

% The worker's and the sweep's seconds per unit in-process, NaN where missing.
function [ours, sweep] = raise_figures(inprocess, id)
  ours = field_or_nan(inprocess.worker, id);
  sweep = field_or_nan(inprocess.sweep, id);
end

function s = path_of(inprocess, id)
  s = '-';
  if isfield(inprocess.path, id)
    s = inprocess.path.(id);
  end
end

function s = yes_no(x)
  s = 'no';
  if x
    s = 'yes';
  end
end

function r = sisl_ratio(sisl, id, ours)
  r = NaN;
  if isfield(sisl, id)
    r = sisl.(id).ns_per_unit / (ours * 1e9);
  end
end

% SISL's result against the input curve, the check that says which result is off when
% the two raised curves differ.
function print_sisl_input_gap(sisl)
  ids = fieldnames(sisl);
  if isempty(ids)
    return;
  end
  gaps = cellfun(@(id) sisl.(id).input_gap, ids);
  [worst, at] = max(gaps);
  fprintf('SISL''s raised curves against the input curves at the same parameters: at most %.0e\n', ...
          worst);
  fprintf('max|P| (%s).\n', ids{at});
end

% The speed goals of degree elevation, each with this run's figures: (a) every row at or
% ahead of SISL, (b) every row at most 2x the sweep alone and the uneven cubic (U4) at most
% 1.5x, (c) the highest new degree (U5) in under 2 s.
function print_raise_goals(cases, host, inprocess, sisl)
  ids = {cases.id};
  ours = cellfun(@(id) raise_figures(inprocess, id), ids);
  [~, sweep] = cellfun(@(id) raise_figures(inprocess, id), ids);
  fprintf('\nSpeed goals of degree elevation, in this run (ours: the worker in-process):\n');
  ahead = cellfun(@(id, t) sisl_ratio(sisl, id, t), ids, num2cell(ours));
  print_goal('(a) every row at or ahead of SISL', ids, ahead, ahead >= 1, 'SISL/ours');
  slower = ours ./ sweep;
  print_goal('(b) every row at most 2x the sweep alone', ids, slower, slower <= 2, 'ours/sweep');
  u4 = strcmp(ids, 'U4');
  print_goal('    the uneven cubic (U4) at most 1.5x', ids(u4), slower(u4), slower(u4) <= 1.5, ...
             'ours/sweep');
  u5 = find(strcmp(ids, 'U5'));
  if isempty(u5)
    return;
  end
  [in, n] = deal(cases(u5).input, cases(u5).units);
  fprintf('(c) d = %d, t = %d, nc = %d (U5) under 2 s: in the host %s, ours %s\n', in.d, in.t, ...
          size(in.P, 2), seconds_goal(field_or_nan(host, 'U5') * n), seconds_goal(ours(u5) * n));
end

function s = seconds_goal(t)
  s = '-';
  if ~isnan(t)
    s = sprintf('%.2f s (%s)', t, holds(t < 2));
  end
end

% One goal: whether it holds on the rows with a figure, on how many, the figure or its
% range, and the rows that miss it with theirs.
function print_goal(goal, ids, x, met, what)
  has = ~isnan(x);
  [ids, x, met] = deal(ids(has), x(has), met(has));
  if isempty(x)
    fprintf('%s: no figures\n', goal);
    return;
  end
  range = sprintf('%.2f', x);
  if numel(x) > 1
    range = sprintf('%.2f to %.2f', min(x), max(x));
  end
  fprintf('%s: %s, %d of %d rows (%s %s)\n', goal, holds(all(met)), sum(met), numel(met), ...
          what, range);
  missed = find(~met);
  if ~isempty(missed)
    pairs = arrayfun(@(i) sprintf('%s %.2f', ids{i}, x(i)), missed, 'UniformOutput', false);
    fprintf('    missed by: %s\n', strjoin(pairs, ', '));
  end
end

function s = holds(met)
  s = 'does not hold';
  if met
    s = 'holds';
  end
end

% ---- the same work done two ways

% Groups of rows, each a way of doing the group's work, timed in the host as the cases
% are (print_comparisons).
function groups = comparison_groups(e1)
  K = [0 0 0 0:17 17 17 17];
  U = linspace(0, 17, 1000);
  X = ((1:16) - 0.5) * 17 / 16;
  groups = [many_curves_group('curvepoint at 1000 parameters', K, ...
                              @(P) curvepoint(3, P, K, U), @(C) point_each(C, K, U)), ...
            many_curves_group('curverefine, 16 new knots', K, ...
                              @(P) curverefine(3, P, K, X), @(C) refine_each(C, K, X)), ...
            many_curves_group('curveraise by 1', K, @(P) curveraise(3, P, K, 1), ...
                              @(C) raise_each(C, K)), ...
            surface_group(), cores_group(e1)];
end

% 1000 planar cubics over the knots K: one call per curve, the stacked call alone, and the
% stacked call with the stacking and the split.
function g = many_curves_group(what, K, stacked, each)
  rand('seed', 4);
  C = arrayfun(@(k) 2 * rand(2, numel(K) - 4) - 1, 1:1000, 'UniformOutput', false);
  P = vertcat(C{:});
  n = cellfun(@rows, C);
  split = @(Q) mat2cell(Q, n, size(Q, 2));
  g.title = sprintf('Many curves (1000 planar cubics of 20 control points, the same knots): %s', ...
                    what);
  g.rows = {'one call per curve, in a for loop, cell in, cell out', @() each(C); ...
            'one call on the stacked points (2000 x 20), the call alone', @() stacked(P); ...
            'the same with vertcat of the cell and mat2cell of the result', ...
            @() split(stacked(vertcat(C{:})))};
end

% One call per curve, each plug-in called by name in its own loop, as a user's loop calls
% it: through feval or a handle the loop of 1000 curverefine calls took 28 % and 6 %
% longer.
function R = point_each(C, K, U)
  R = cell(size(C));
  for k = 1:numel(C)
    R{k} = curvepoint(3, C{k}, K, U);
  end
end

function R = refine_each(C, K, X)
  R = cell(size(C));
  for k = 1:numel(C)
    R{k} = curverefine(3, C{k}, K, X);
  end
end

function R = raise_each(C, K)
  R = cell(size(C));
  for k = 1:numel(C)
    R{k} = curveraise(3, C{k}, K, 1);
  end
end

% A bicubic 3 x 100 x 100 net on a 1000 x 1000 grid: surfacepoint (two curvepoint calls
% and two permutes) against one call per net column, then one per grid row.
function g = surface_group()
  rand('seed', 5);
  P = 2 * rand(3, 100, 100) - 1;
  K = [0 0 0 0:97 97 97 97];
  U = linspace(0, 97, 1000);
  g.title = 'A surface: a bicubic 3 x 100 x 100 net on a 1000 x 1000 grid';
  g.rows = {'one curvepoint call per net column (100), then per grid row (1000)', ...
            @() surface_each(P, K, U); ...
            'surfacepoint: two curvepoint calls and two permutes', ...
            @() surfacepoint(3, 3, P, K, K, U, U)};
end

function S = surface_each(P, K, U)
  [dim, ~, ncv] = size(P);
  B = zeros(dim, numel(U), ncv);
  for j = 1:ncv
    B(:, :, j) = curvepoint(3, P(:, :, j), K, U);
  end
  S = zeros(dim, numel(U), numel(U));
  for i = 1:numel(U)
    S(:, i, :) = curvepoint(3, reshape(B(:, i, :), dim, ncv), K, U);
  end
end

% E1's curve and parameters in one call, and split across one process per core; then
% the same split with children that return at once, the cost of the split itself.
function g = cores_group(in)
  g = struct('title', 'All cores: Octave''s parallel package is not installed (Debian: octave-parallel)', ...
             'rows', {{}});
  try
    pkg load parallel
  catch
    return;
  end
  n = nproc();
  [d, P, K, U] = deal(in.d, in.P, in.K, in.U);
  g.title = sprintf('All cores: E1 (curvepoint d=3 dim=3 nc=1000, 1e6 parameters), %d processes', n);
  g.rows = {'one call in this process', @() curvepoint(d, P, K, U); ...
            sprintf('parcellfun: U in %d chunks, one call each in its own process, horzcat', n), ...
            @() across(n, @(u) curvepoint(d, P, K, u), U); ...
            'the same split, each child returning [] at once', @() across(n, @(u) [], U)};
end

% f on U split into n chunks, each in a process of its own, the results joined. parcellfun
% forks this session, so every child has the plug-in folder on its path; it hands each
% child f with the variables f holds, so f should hold only what the call needs.
function R = across(n, f, U)
  edges = round(linspace(0, numel(U), n + 1));
  chunks = arrayfun(@(i) U(edges(i) + 1:edges(i + 1)), 1:n, 'UniformOutput', false);
  R = parcellfun(n, f, chunks, 'UniformOutput', false, 'VerboseLevel', 0);
  R = horzcat(R{:});
end

% Each group's rows timed; ratio is the group's first row's time over the row's, and
% isequal says whether the row's result is the first row's (curves compared stacked; '-'
% for a row that gives none).
function print_comparisons(groups)
  fprintf('\nThe same work done in different ways, in the host: median of 5 after 3 warm-up calls.\n');
  row = '  %-72s %9s %7s %8s\n';
  for g = groups
    fprintf('\n%s\n', g.title);
    if isempty(g.rows)
      continue;
    end
    fprintf(row, '', 'host ms', 'ratio', 'isequal');
    for i = 1:size(g.rows, 1)
      [what, f] = g.rows{i, :};
      t = median_time(f, 5);
      result = stacked(f());
      if i == 1
        [base, t_base] = deal(result, t);
      end
      same = '-';
      if ~isempty(result)
        same = yes_no(isequal(result, base));
      end
      fprintf(row, what, sprintf('%.2f', t * 1e3), sprintf('%.2f', t_base / t), same);
    end
  end
end

% A cell of curves as one array, one above the other; any other result as it is.
function x = stacked(x)
  if iscell(x)
    x = vertcat(x{:});
  end
end

% ---- one call, and the allocator

function print_per_call(host, inprocess)
  if ~isfield(host, 'tiny') || ~isfield(host, 'null')
    return;
  end
  c = uniform_curve(3, 3, 1000);
  one = median_time(@() curvepoint(3, c.P, c.K, 0.5), 5);
  one_null = median_time(@() null_plugin(3, c.P, c.K, 0.5), 5);
  fprintf('\nPer call (d=3, dim=3, nc=1000, one parameter), a plain for loop of 1e5 calls, us a call:\n');
  fprintf('  %-58s %6.2f\n', 'curvepoint', host.tiny * 1e6);
  fprintf('  %-58s %6.2f\n', 'null_plugin, which returns at once: the host''s own call', host.null * 1e6);
  fprintf('  %-58s %6.2f\n', 'the difference: curvepoint''s entry and worker', (host.tiny - host.null) * 1e6);
  if isfield(inprocess.worker, 'tiny')
    fprintf('  %-58s %6.2f\n', 'of which the worker alone, in-process', inprocess.worker.tiny * 1e6);
  end
  fprintf('One call through a function handle, timed alone with tic/toc (median of 5): curvepoint\n');
  fprintf('%.1f us, null_plugin %.1f us.\n', one * 1e6, one_null * 1e6);
end

% The share of point evaluation spent in the host allocator: the same number of
% allocations and releases as E1 (two blocks of d + 1 doubles per parameter), alone.
function print_allocator(host, units)
  if ~isfield(host, 'E1')
    return;
  end
  n = units.E1;
  t_alloc = median_time(@() alloc_probe(n, 4 * 8), 5);
  fprintf('\nHost allocator: %d mxMalloc/mxFree pairs of 32 bytes (E1''s) take %.1f ms, ', ...
          2 * n, t_alloc * 1e3);
  fprintf('%.0f%% of E1\n', 100 * t_alloc / (host.E1 * n));
  fprintf('(%.1f ms): %.1f ns of its %.1f ns per parameter.\n', host.E1 * n * 1e3, ...
          t_alloc / n * 1e9, host.E1 * 1e9);
end

% ---- growth: time per unit at each size; flat columns mean linear cost

function print_growth_points()
  fprintf('\nGrowth of curvepoint (d=3, dim=3, nc=1000) with the number of parameters:\n');
  fprintf('%12s %12s %14s\n', 'nu', 'ms', 'ns/param');
  c = uniform_curve(3, 3, 1000);
  for nu = [1e3 1e4 1e5 1e6 1e7]
    U = params(c, nu, false);
    t = median_time(@() curvepoint(3, c.P, c.K, U), 3 + 2 * (nu < 1e7));
    fprintf('%12d %12.2f %14.1f\n', nu, t * 1e3, t / nu * 1e9);
  end
end

function print_growth_degree()
  fprintf('\nGrowth of curvepoint (dim=3, nc=1000, 1e5 parameters) with the degree:\n');
  fprintf('%4s %12s %14s %18s\n', 'd', 'ms', 'ns/param', 'ns/param/(d+1)^2');
  for d = 1:9
    c = uniform_curve(d, 3, 1000);
    U = params(c, 1e5, false);
    t = median_time(@() curvepoint(d, c.P, c.K, U), 5);
    fprintf('%4d %12.2f %14.1f %18.2f\n', d, t * 1e3, t / 1e5 * 1e9, t / 1e5 * 1e9 / (d + 1)^2);
  end
end

% New knots spread evenly, as R1's midpoints are (at nx = nc - d they are R1's knots).
% The fixed part is the time at the fewest knots; the added cost per knot between two
% sizes is the slope between them.
function print_growth_refine(host, units)
  if exist('curverefine') ~= 3
    return;
  end
  fprintf('\nGrowth of curverefine (d=3, dim=3, nc=1e5) with the number of new knots, spread evenly:\n');
  fprintf('%12s %12s %14s %16s\n', 'nx', 'ms', 'ns/new knot', 'ns/added knot');
  c = uniform_curve(3, 3, 1e5);
  nx = [1e2 1e3 1e4 1e5 1e6];
  t = zeros(size(nx));
  for i = 1:numel(nx)
    X = ((1:nx(i)) - 0.5) * (c.K(end) / nx(i));
    t(i) = median_time(@() curverefine(3, c.P, c.K, X), 3);
  end
  slope = [NaN, diff(t) ./ diff(nx)];
  fprintf('%12d %12.2f %14.1f %16s\n', nx(1), t(1) * 1e3, t(1) / nx(1) * 1e9, '-');
  for i = 2:numel(nx)
    fprintf('%12d %12.2f %14.1f %16.1f\n', nx(i), t(i) * 1e3, t(i) / nx(i) * 1e9, slope(i) * 1e9);
  end
  if isfield(host, 'R1')
    n = units.R1;
    b = slope(nx == 1e5);
    fprintf('Fixed part %.2f ms; at R1''s %d knots %.2f ms + %d x %.1f ns (the added cost from 1e4 to\n', ...
            t(1) * 1e3, n, t(1) * 1e3, n, b * 1e9);
    fprintf('1e5 knots) = %.2f ms; R1 took %.2f ms.\n', (t(1) + b * n) * 1e3, host.R1 * n * 1e3);
  end
end

function print_growth_raise()
  if exist('curveraise') ~= 3
    return;
  end
  fprintf('\nGrowth of curveraise (d=3, dim=3, nc=1e4, uniform knots) with the increment:\n');
  fprintf('%4s %12s %12s %16s %16s\n', 't', 'ms', 'points out', 'ns/input point', 'ns/point out');
  c = uniform_curve(3, 3, 1e4);
  for t_inc = [1 2 4 8 16]
    t = median_time(@() curveraise(3, c.P, c.K, t_inc), 3);
    Q = curveraise(3, c.P, c.K, t_inc);
    fprintf('%4d %12.2f %12d %16.1f %16.1f\n', t_inc, t * 1e3, size(Q, 2), t / 1e4 * 1e9, ...
            t / size(Q, 2) * 1e9);
  end
end
