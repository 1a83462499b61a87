function host_bench(mode, varargin)
% host_bench('cases', TOOLBOX_DIR, CASE_DIR)
%   Writes the curves and parameters of the cases that SciPy runs too into CASE_DIR as
%   raw doubles, with our results on a sample of each, for bench/scipy_bench.py.
% host_bench('time', TOOLBOX_DIR, PROBE_DIR, INPROCESS_CSV, PEER_CSV)
%   Times the plug-ins in the host: three warm-up calls, then the median of 5 runs,
%   timing the call only. Prints one table, with the in-process figures of the workers and
%   SciPy's beside the host's where their CSV files exist; then the cost of one call
%   beside the host's own, the share of point evaluation spent in the host allocator,
%   how the cost grows with size, and one line per comparison with SciPy.
% bench/run_bench.sh runs it in octave-cli with absolute folders; MATLAB runs it too.

% SPDX-License-Identifier: BSD-3-Clause

  addpath(varargin{1});
  if strcmp(mode, 'cases')
    write_cases(varargin{2});
  else
    addpath(varargin{2});
    time_cases(read_inprocess(varargin{3}), read_peer(varargin{4}));
  end
end

% A clamped curve with uniform interior knots over [0, nc - d] and random control points.
function c = uniform_curve(d, dim, nc)
  rand('seed', 1);
  c.d = d;
  c.P = 2 * rand(dim, nc) - 1;
  c.K = [zeros(1, d), 0:(nc - d), (nc - d) * ones(1, d)];
end

% n parameters evenly over the range, in order or shuffled.
function U = params(c, n, shuffled)
  U = linspace(c.K(1), c.K(end), n);
  if shuffled
    rand('seed', 2);
    U = U(randperm(n));
  end
end

% What SciPy is given for one case: the plug-in it stands beside, the curve, the
% parameters (or knots), and m, the number of calls it makes one unit at a time (zero
% when one call takes all units).
function p = peer_case(plugin, c, U, m)
  p = struct('plugin', plugin, 'd', c.d, 'P', c.P, 'K', c.K, 'U', U, 'm', m);
end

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

% The cases: id, description, units per call, unit, plug-in, call. PEERS holds, by id,
% what SciPy needs to run the same case.
function [cases, peers] = bench_cases()
  cases = {};
  c = uniform_curve(3, 3, 1000);
  U = params(c, 1e6, false);
  cases(end+1, :) = {'E1', 'curvepoint d=3 dim=3 nc=1000, 1e6 sorted parameters', 1e6, 'param', 'curvepoint', @() curvepoint(3, c.P, c.K, U)};
  peers.E1 = peer_case('curvepoint', c, U, 0);
  Us = params(c, 1e6, true);
  cases(end+1, :) = {'E2', 'curvepoint, the same parameters shuffled', 1e6, 'param', 'curvepoint', @() curvepoint(3, c.P, c.K, Us)};
  peers.E2 = peer_case('curvepoint', c, Us, 0);
  c1 = uniform_curve(1, 2, 1000);
  Ud1 = params(c1, 1e6, false);
  cases(end+1, :) = {'E3', 'curvepoint d=1 dim=2 nc=1000, 1e6 parameters', 1e6, 'param', 'curvepoint', @() curvepoint(1, c1.P, c1.K, Ud1)};
  peers.E3 = peer_case('curvepoint', c1, Ud1, 0);
  c5 = uniform_curve(5, 3, 1000);
  U5 = params(c5, 1e6, false);
  cases(end+1, :) = {'E4', 'curvepoint d=5 dim=3 nc=1000, 1e6 parameters', 1e6, 'param', 'curvepoint', @() curvepoint(5, c5.P, c5.K, U5)};
  peers.E4 = peer_case('curvepoint', c5, U5, 0);
  cases(end+1, :) = {'tiny', 'curvepoint d=3 nc=1000, one parameter, 1e5 calls', 1e5, 'call', 'curvepoint', @() point_loop(1e5, c.P, c.K)};
  peers.tiny = peer_case('curvepoint', c, 0.5, 1e5);
  cases(end+1, :) = {'null', 'null_plugin (returns at once), the same 1e5 calls', 1e5, 'call', 'null_plugin', @() null_loop(1e5, c.P, c.K)};
  cd = uniform_curve(3, 3, 1e6);
  cases(end+1, :) = {'D1', 'curvediff d=3 dim=3 nc=1e6', 1e6, 'point', 'curvediff', @() curvediff(3, cd.P, cd.K)};
  peers.D1 = peer_case('curvediff', cd, [], 0);
  cr = uniform_curve(3, 3, 1e5);
  X = (0:(1e5 - 4)) + 0.5;
  cases(end+1, :) = {'R1', 'curverefine d=3 dim=3 nc=1e5, every span''s midpoint', numel(X), 'knot', 'curverefine', @() curverefine(3, cr.P, cr.K, X)};
  peers.R1 = peer_case('curverefine', cr, X, 300);
  cases(end+1, :) = {'U1', 'curveraise d=3 t=2 dim=3 nc=1e5', 1e5, 'point', 'curveraise', @() curveraise(3, cr.P, cr.K, 2)};
  cu = uniform_curve(2, 3, 1e4);
  cases(end+1, :) = {'U2', 'curveraise d=2 t=1 dim=3 nc=1e4', 1e4, 'point', 'curveraise', @() curveraise(2, cu.P, cu.K, 1)};
  % Every second interior knot 1e-3 after the one before: the convex method's path.
  cc = uniform_curve(15, 3, 1e4);
  cc.K(18:2:1e4) = cc.K(17:2:1e4 - 1) + 1e-3;
  cases(end+1, :) = {'U3', 'curveraise d=15 t=3 dim=3 nc=1e4, close knots', 1e4, 'point', 'curveraise', @() curveraise(15, cc.P, cc.K, 3)};
end

% ---- the case files for SciPy

function write_cases(case_dir)
  [~, peers] = bench_cases();
  ids = fieldnames(peers);
  for i = 1:numel(ids)
    write_peer(case_dir, ids{i}, peers.(ids{i}));
  end
end

% ID.case: d, dim, nc, numel(K), numel(U), step, m, then P (dim x nc, by columns), K, U.
% ID.ours: our result on the sample that scipy_bench.py checks its own against.
function write_peer(case_dir, id, p)
  [ours, step] = our_sample(p);
  head = [p.d, size(p.P, 1), size(p.P, 2), numel(p.K), numel(p.U), step, p.m];
  write_doubles(fullfile(case_dir, [id '.case']), [head, p.P(:)', p.K, p.U]);
  write_doubles(fullfile(case_dir, [id '.ours']), ours(:)');
end

% Points at every step-th parameter, every step-th point of the derivative curve, or
% the points after inserting the first m knots.
function [ours, step] = our_sample(p)
  step = 1;
  if strcmp(p.plugin, 'curvepoint')
    step = max(1, floor(numel(p.U) / 1000));
    ours = curvepoint(p.d, p.P, p.K, p.U(1:step:end));
  elseif strcmp(p.plugin, 'curvediff')
    step = 1000;
    ours = curvediff(p.d, p.P, p.K);
    ours = ours(:, 1:step:end);
  else
    ours = curverefine(p.d, p.P, p.K, p.U(1:p.m));
  end
end

function write_doubles(file, values)
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
end

% ---- reading the other figures

% Google Benchmark's CSV: wall seconds per unit by case id ("points/E1_d3..." gives E1).
% Its items_per_second counts units against CPU time; turned back into units per
% iteration, they divide the wall time, which is what tic and toc give in the host.
function s = read_inprocess(file)
  s = struct();
  if ~exist(file, 'file')
    return;
  end
  lines = strsplit(fileread(file), sprintf('\n'));
  scale = struct('ns', 1e-9, 'us', 1e-6, 'ms', 1e-3, 's', 1);
  for i = 1:numel(lines)
    f = strsplit(lines{i}, ',', 'CollapseDelimiters', false);
    if numel(f) < 7 || isempty(regexp(f{1}, '^"[a-z]+/', 'once'))
      continue;
    end
    id = regexprep(f{1}, '^"[a-z]+/([A-Za-z0-9]+)_.*$', '$1');
    unit = scale.(f{5});
    units = str2double(f{7}) * str2double(f{4}) * unit;
    s.(id) = str2double(f{3}) * unit / units;
  end
end

% scipy_bench.py's CSV: id, ns per unit, 1 when scaled from a prefix, max |ours - SciPy|,
% units timed.
function s = read_peer(file)
  s = struct();
  if ~exist(file, 'file')
    return;
  end
  lines = strsplit(strtrim(fileread(file)), sprintf('\n'));
  for i = 2:numel(lines)
    f = strsplit(lines{i}, ',');
    s.(f{1}) = str2double(f(2:5));
  end
end

% ---- the timings

function time_cases(inprocess, peer)
  fprintf('\nIn the host: median of 5 runs after 3 warm-up calls. In-process: the worker alone\n');
  fprintf('with the plain C allocator (Google Benchmark). SciPy: BSpline on the same curves and\n');
  fprintf('parameters, timed the same way. ns per unit; the unit is what each row divides by.\n\n');
  fprintf('%-5s %-52s %-6s %9s %10s %10s %11s %7s %8s\n', 'case', 'what', 'unit', 'host ms', ...
          'host ns', 'worker ns', 'SciPy ns', 'SciPy/', '|ours -');
  fprintf('%-5s %-52s %-6s %9s %10s %10s %11s %7s %8s\n', '', '', '', '', '', '', '', ...
          'ours', 'SciPy|');
  cases = bench_cases();
  host = struct();
  for i = 1:size(cases, 1)
    [id, what, units, unit, plugin, f] = cases{i, :};
    if exist(plugin) ~= 3
      fprintf('%-5s %-52s (not built)\n', id, what);
      continue;
    end
    t = median_time(f, 5);
    host.(id) = [t, units];
    print_row(id, what, unit, t, units, inprocess, peer);
  end
  fprintf('Units: param = a parameter evaluated; call = one call; point = a control point of\n');
  fprintf('the input curve; knot = a knot inserted.\n');
  print_scaled(peer);
  print_per_call(host, inprocess);
  alloc = print_allocator(host);
  print_growth_points();
  print_growth_degree();
  print_growth_refine(host);
  print_growth_raise();
  print_peer_lines(host, inprocess, peer, alloc);
end

function print_row(id, what, unit, t, units, inprocess, peer)
  worker = '-';
  if isfield(inprocess, id)
    worker = sprintf('%.1f', inprocess.(id) * 1e9);
  end
  [scipy, relative, gap] = deal('-');
  if isfield(peer, id)
    p = peer.(id);
    marks = ' *';
    scipy = sprintf('%.1f%s', p(1), marks(1 + p(2)));
    relative = sprintf('%.2f', p(1) / (t / units * 1e9));
    gap = sprintf('%.0e', p(3));
  end
  fprintf('%-5s %-52s %-6s %9.2f %10.1f %10s %11s %7s %8s\n', id, what, unit, t * 1e3, ...
          t / units * 1e9, worker, scipy, relative, gap);
end

function print_scaled(peer)
  ids = fieldnames(peer);
  for i = 1:numel(ids)
    p = peer.(ids{i});
    if p(2)
      fprintf('* %s, SciPy: timed on the first %d units, one a call, and scaled to the row''s\n', ...
              ids{i}, p(4));
      fprintf('  count.\n');
    end
  end
end

% Seconds per unit of a timed case, empty when it was not timed.
function s = per_unit(host, id)
  s = [];
  if isfield(host, id)
    s = host.(id)(1) / host.(id)(2);
  end
end

function print_per_call(host, inprocess)
  if ~isfield(host, 'tiny') || ~isfield(host, 'null')
    return;
  end
  c = uniform_curve(3, 3, 1000);
  one = median_time(@() curvepoint(3, c.P, c.K, 0.5), 5);
  one_null = median_time(@() null_plugin(3, c.P, c.K, 0.5), 5);
  t_call = per_unit(host, 'tiny');
  t_null = per_unit(host, 'null');
  fprintf('\nPer call (d=3, dim=3, nc=1000, one parameter), a plain for loop of 1e5 calls, us a call:\n');
  fprintf('  %-58s %6.2f\n', 'curvepoint', t_call * 1e6);
  fprintf('  %-58s %6.2f\n', 'null_plugin, which returns at once: the host''s own call', t_null * 1e6);
  fprintf('  %-58s %6.2f\n', 'the difference: curvepoint''s entry and worker', (t_call - t_null) * 1e6);
  if isfield(inprocess, 'tiny')
    fprintf('  %-58s %6.2f\n', 'of which the worker alone, in-process', inprocess.tiny * 1e6);
  end
  fprintf('One call through a function handle, timed alone with tic/toc (median of 5): curvepoint\n');
  fprintf('%.1f us, null_plugin %.1f us.\n', one * 1e6, one_null * 1e6);
end

% The share of point evaluation spent in the host allocator: the same number of
% allocations and releases as E1 (two blocks of d + 1 doubles per parameter), alone.
% Returns their seconds per parameter.
function alloc = print_allocator(host)
  alloc = [];
  if ~isfield(host, 'E1')
    return;
  end
  t_alloc = median_time(@() alloc_probe(1e6, 4 * 8), 5);
  alloc = t_alloc / 1e6;
  fprintf('\nHost allocator: 2e6 mxMalloc/mxFree pairs of 32 bytes (E1''s) take %.1f ms, ', ...
          t_alloc * 1e3);
  fprintf('%.0f%% of E1\n', 100 * t_alloc / host.E1(1));
  fprintf('(%.1f ms): %.1f ns of its %.1f ns per parameter.\n', host.E1(1) * 1e3, alloc * 1e9, ...
          per_unit(host, 'E1') * 1e9);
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
function print_growth_refine(host)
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
    n = host.R1(2);
    b = slope(nx == 1e5);
    fprintf('Fixed part %.2f ms; at R1''s %d knots %.2f ms + %d x %.1f ns (the added cost from 1e4 to\n', ...
            t(1) * 1e3, n, t(1) * 1e3, n, b * 1e9);
    fprintf('1e5 knots) = %.2f ms; R1 took %.2f ms.\n', (t(1) + b * n) * 1e3, host.R1(1) * 1e3);
  end
end

function print_growth_raise()
  if exist('curveraise') ~= 3
    return;
  end
  fprintf('\nGrowth of curveraise (d=3, dim=3, nc=1e4) with the increment:\n');
  fprintf('%4s %12s %12s %16s %16s\n', 't', 'ms', 'points out', 'ns/input point', 'ns/point out');
  c = uniform_curve(3, 3, 1e4);
  for t_inc = [1 2 4 8 16]
    t = median_time(@() curveraise(3, c.P, c.K, t_inc), 3);
    Q = curveraise(3, c.P, c.K, t_inc);
    fprintf('%4d %12.2f %12d %16.1f %16.1f\n', t_inc, t * 1e3, size(Q, 2), t / 1e4 * 1e9, ...
            t / size(Q, 2) * 1e9);
  end
end

% ---- beside SciPy: one conclusion each

function print_peer_lines(host, inprocess, peer, alloc)
  if isempty(fieldnames(peer))
    return;
  end
  fprintf('\nBeside SciPy (SciPy/ours: SciPy''s time over ours in the host; above 1, ours is ahead):\n');
  print_evaluation_line(host, inprocess, peer, alloc);
  if isfield(peer, 'tiny') && isfield(host, 'tiny') && isfield(host, 'null')
    r = ratio(host, peer, 'tiny');
    fprintf('- One parameter a call (tiny): %s, SciPy/ours %.2f: spl(0.5) from Python takes %.2f us\n', ...
            ahead(r), r, peer.tiny(1) / 1e3);
    fprintf('  a call, curvepoint from Octave %.2f us: %.2f us the host''s own call (null_plugin), the\n', ...
            per_unit(host, 'tiny') * 1e6, per_unit(host, 'null') * 1e6);
    fprintf('  rest the entry (reading and checking the arguments, making the result) and the worker.\n');
  end
  if isfield(peer, 'D1') && isfield(host, 'D1')
    r = ratio(host, peer, 'D1');
    fprintf('- Derivative (D1): %s, SciPy/ours %.2f: ours is one compiled pass over the points; SciPy''s\n', ...
            ahead(r), r);
    fprintf('  derivative() works in whole-array NumPy steps, each a pass with a temporary, and pads the\n');
    fprintf('  coefficients to the knot count.\n');
  end
  if isfield(peer, 'R1') && isfield(host, 'R1')
    r = ratio(host, peer, 'R1');
    fprintf('- Refinement (R1): %s, SciPy/ours %.0f (scaled): ours inserts all %d knots in one sweep,\n', ...
            ahead(r), r, host.R1(2));
    fprintf('  linear in nc + nx; insert() takes one knot a call and returns a whole new curve, so each\n');
    fprintf('  knot costs a pass over all of its coefficients (%.0f us a knot here).\n', peer.R1(1) / 1e3);
  end
  fprintf('- Degree elevation (U rows): SciPy has none.\n');
end

function print_evaluation_line(host, inprocess, peer, alloc)
  ids = {'E1', 'E2', 'E3', 'E4'};
  ids = ids(isfield(peer, ids) & isfield(host, ids) & isfield(inprocess, ids));
  if isempty(ids) || isempty(alloc)
    return;
  end
  r = zeros(size(ids));
  pairs = '';
  for i = 1:numel(ids)
    r(i) = ratio(host, peer, ids{i});
    pairs = sprintf('%s, %s %.1f/%.1f', pairs, ids{i}, inprocess.(ids{i}) * 1e9, peer.(ids{i})(1));
  end
  fprintf('- Evaluation (E1-E4): SciPy ahead in %d of %d rows, SciPy/ours %.2f-%.2f. Of our %.1f ns per\n', ...
          sum(r < 1), numel(r), min(r), max(r), per_unit(host, 'E1') * 1e9);
  fprintf('  parameter in E1, %.1f are the host allocator: point evaluation takes and releases two small\n', ...
          alloc * 1e9);
  fprintf('  host blocks per parameter, by design. Our worker alone against SciPy, ns per parameter:\n');
  fprintf('  %s.\n', pairs(3:end));
end

function r = ratio(host, peer, id)
  r = peer.(id)(1) / (per_unit(host, id) * 1e9);
end

function s = ahead(r)
  if r > 1
    s = 'ours ahead';
  else
    s = 'SciPy ahead';
  end
end
