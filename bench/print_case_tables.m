function print_case_tables(cases, host, results)
% print_case_tables(CASES, HOST, RESULTS): the cases of host_cases in two tables, the
% host's seconds per unit HOST (by case id) beside the in-process figures RESULTS
% (read_bench_results): every case but degree elevation, then degree elevation beside
% the sweep alone and SISL, then its speed goals with this run's figures.

% SPDX-License-Identifier: BSD-3-Clause

  is_raise = strcmp({cases.plugin}, 'curveraise');
  print_table(cases(~is_raise), host, results.inprocess, results.scipy);
  print_raise_table(cases(is_raise), host, results.inprocess, results.sisl);
  print_raise_goals(cases(is_raise), host, results.inprocess, results.sisl);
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
% ahead of SISL, and at most 0.75 of SISL's time; (b) every row at most 2x the sweep alone,
% the uneven cubic (U4) at most 1.5x and the rows the sweep's bound keeps (path sweep) at
% most 1.25x; (c) the highest new degree (U5) in under 2 s.
function print_raise_goals(cases, host, inprocess, sisl)
  ids = {cases.id};
  ours = cellfun(@(id) raise_figures(inprocess, id), ids);
  [~, sweep] = cellfun(@(id) raise_figures(inprocess, id), ids);
  fprintf('\nSpeed goals of degree elevation, in this run (ours: the worker in-process):\n');
  ahead = cellfun(@(id, t) sisl_ratio(sisl, id, t), ids, num2cell(ours));
  print_goal('(a) every row at or ahead of SISL', ids, ahead, ahead >= 1, 'SISL/ours');
  share = 1 ./ ahead;
  print_goal('    every row at most 0.75 of SISL''s time', ids, share, share <= 0.75, 'ours/SISL');
  slower = ours ./ sweep;
  print_goal('(b) every row at most 2x the sweep alone', ids, slower, slower <= 2, 'ours/sweep');
  u4 = strcmp(ids, 'U4');
  print_goal('    the uneven cubic (U4) at most 1.5x', ids(u4), slower(u4), slower(u4) <= 1.5, ...
             'ours/sweep');
  kept = strcmp(cellfun(@(id) path_of(inprocess, id), ids, 'UniformOutput', false), 'sweep');
  print_goal('    the rows the sweep''s bound keeps at most 1.25x', ids(kept), slower(kept), ...
             slower(kept) <= 1.25, 'ours/sweep');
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
