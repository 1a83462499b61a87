function print_host_rows(host, units, e1, inprocess)
% print_host_rows(HOST, UNITS, E1, INPROCESS): the rows after the case tables, each timed
% here in the host: the groups of host_comparisons, the cost of one call beside the
% host's own, the share of point evaluation spent in the host allocator, and how the
% cost grows with size. HOST is the host's seconds per unit by case id, UNITS each
% case's unit count, E1 that case's input and INPROCESS the worker's figures
% (read_bench_results).

% SPDX-License-Identifier: BSD-3-Clause

  print_comparisons(host_comparisons(e1));
  print_per_call(host, inprocess);
  print_allocator(host, units);
  print_growth_points();
  print_growth_degree();
  print_growth_refine(host, units);
  print_growth_raise();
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
  c = bench_curve('uniform', 3, 3, 1000);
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
  c = bench_curve('uniform', 3, 3, 1000);
  for nu = [1e3 1e4 1e5 1e6 1e7]
    U = linspace(c.K(1), c.K(end), nu);
    t = median_time(@() curvepoint(3, c.P, c.K, U), 3 + 2 * (nu < 1e7));
    fprintf('%12d %12.2f %14.1f\n', nu, t * 1e3, t / nu * 1e9);
  end
end

function print_growth_degree()
  fprintf('\nGrowth of curvepoint (dim=3, nc=1000, 1e5 parameters) with the degree:\n');
  fprintf('%4s %12s %14s %18s\n', 'd', 'ms', 'ns/param', 'ns/param/(d+1)^2');
  for d = 1:9
    c = bench_curve('uniform', d, 3, 1000);
    U = linspace(c.K(1), c.K(end), 1e5);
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
  c = bench_curve('uniform', 3, 3, 1e5);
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
  c = bench_curve('uniform', 3, 3, 1e4);
  for t_inc = [1 2 4 8 16]
    t = median_time(@() curveraise(3, c.P, c.K, t_inc), 3);
    Q = curveraise(3, c.P, c.K, t_inc);
    fprintf('%4d %12.2f %12d %16.1f %16.1f\n', t_inc, t * 1e3, size(Q, 2), t / 1e4 * 1e9, ...
            t / size(Q, 2) * 1e9);
  end
end
