function print_case_tables(cases, host, probe, results)
% print_case_tables(CASES, HOST, PROBE, RESULTS): the cases of host_cases in two tables,
% the host's seconds per unit HOST (by case id) beside the in-process figures RESULTS
% (read_bench_results): every case but degree elevation, then degree elevation beside
% SISL, the worker and the sweep alone in-process and the host's own share (PROBE, the
% seconds per unit of result_probe by case id), then its speed goals with this run's
% figures.

% SPDX-License-Identifier: BSD-3-Clause

  is_raise = strcmp({cases.plugin}, 'curveraise');
  print_table(cases(~is_raise), host, results.inprocess, results.scipy);
  print_raise_table(cases(is_raise), host, probe, results.inprocess, results.sisl);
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

function print_raise_table(cases, host, probe, inprocess, sisl)
  fprintf('\nDegree elevation (curveraise), dim 3, ms per call. host: called from the host for\n');
  fprintf('both results and keeping them, [Q, KQ] = curveraise(d, P, K, t), the median of 9\n');
  fprintf('after 3 warm-up calls. SISL: s1750 in-process on the same curve, timed as in the host.\n');
  fprintf('ours/SISL: host over SISL. worker: the whole worker in-process, and its share of the\n');
  fprintf('host time; host''s: the share of result_probe, which only makes results of the same\n');
  fprintf('sizes (the host''s call, the results'' creation and hand-over); the rest is the entry''s\n');
  fprintf('reading and checks and the worker''s slower start on fresh memory. sweep: the published\n');
  fprintf('sweep alone in-process, where its binomial weights are exact, and the worker over it.\n');
  fprintf('path: the method the worker takes (sweep: alone, where it removes no knot; certified:\n');
  fprintf('with its bound; stable). |SISL-ours|: the largest difference of the two raised curves\n');
  fprintf('at %sevenly spread parameters, over max|P|; knots: yes when SISL''s knot vector is\n', ...
          sample_count(sisl));
  fprintf('ours bit for bit.\n\n');
  row = '%-6s %-12s %2s %2s %6s %9s %9s %6s %9s %6s %6s %9s %6s %-9s %7s %5s\n';
  fprintf(row, 'case', 'knots', 'd', 't', 'nc', 'host ms', 'SISL ms', 'ours/', 'worker', ...
          'worker', 'host''s', 'sweep ms', 'worker', 'path', '|SISL-', 'knots');
  fprintf(row, '', '', '', '', '', '', '', 'SISL', 'ms', 'share', 'share', '', '/sweep', '', ...
          'ours|', '');
  ms = @(x) figure_text('%.3g', x * 1e3);
  for s = cases
    if ~isfield(host, s.id)
      fprintf('%-6s %-12s (not built)\n', s.id, s.what);
      continue;
    end
    n = s.units;
    t = host.(s.id) * n;
    [ours, sweep] = raise_figures(inprocess, s.id);
    [peer, gap, same] = deal(NaN, '-', '-');
    if isfield(sisl, s.id)
      p = sisl.(s.id);
      peer = p.ns_per_unit * 1e-9 * n;
      gap = figure_text('%.0e', p.max_gap);
      same = yes_no(p.same_knots);
    end
    in = s.input;
    fprintf(row, s.id, s.what, num2str(in.d), num2str(in.t), num2str(n), ms(t), ...
            [ms(peer), ' *'(1 + is_scaled(sisl, s.id))], figure_text('%.2f', t / peer), ...
            ms(ours * n), figure_text('%.2f', ours * n / t), ...
            figure_text('%.2f', field_or_nan(probe, s.id) * n / t), ms(sweep * n), ...
            figure_text('%.2f', ours / sweep), path_of(inprocess, s.id), gap, same);
  end
  print_scaled(sisl, 'SISL', 'control points');
  print_sisl_input_gap(sisl);
end

% Whether a peer ran only a part of the case, its time scaled to the whole.
function x = is_scaled(peer, id)
  x = isfield(peer, id) && peer.(id).scaled;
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

% The speed goals of degree elevation, each with this run's figures: (a) every row in the
% host at most 0.5 of SISL's time; (b) the rows where the sweep runs with its bound
% (path certified) at most 1.25x the sweep alone; (c) the highest new degree (U5) in under
% 2 s. Then the goals of earlier rounds, in-process: every row at most 0.75 of SISL's
% time, every row at most 2x the sweep alone and the uneven cubic (U4) at most 1.5x.
function print_raise_goals(cases, host, inprocess, sisl)
  ids = {cases.id};
  ours = cellfun(@(id) raise_figures(inprocess, id), ids);
  [~, sweep] = cellfun(@(id) raise_figures(inprocess, id), ids);
  in_host = cellfun(@(id) field_or_nan(host, id), ids);
  fprintf('\nSpeed goals of degree elevation, in this run:\n');
  share = in_host ./ cellfun(@(id) sisl_time(sisl, id), ids);
  print_goal('(a) every row in the host at most 0.5 of SISL''s time', ids, share, ...
             share <= 0.5, 'ours/SISL');
  slower = ours ./ sweep;
  paths = cellfun(@(id) path_of(inprocess, id), ids, 'UniformOutput', false);
  kept = strcmp(paths, 'certified');
  print_goal('(b) the rows that run the sweep with its bound at most 1.25x the sweep alone', ...
             ids(kept), slower(kept), slower(kept) <= 1.25, 'worker/sweep');
  u5 = find(strcmp(ids, 'U5'));
  if ~isempty(u5)
    [in, n] = deal(cases(u5).input, cases(u5).units);
    fprintf('(c) d = %d, t = %d, nc = %d (U5) under 2 s: in the host %s, ours %s\n', in.d, ...
            in.t, size(in.P, 2), seconds_goal(in_host(u5) * n), seconds_goal(ours(u5) * n));
  end
  fprintf('Goals of earlier rounds, in-process (ours: the worker):\n');
  inprocess_share = ours ./ cellfun(@(id) sisl_time(sisl, id), ids);
  print_goal('    every row at most 0.75 of SISL''s time', ids, inprocess_share, ...
             inprocess_share <= 0.75, 'ours/SISL');
  print_goal('    every row at most 2x the sweep alone', ids, slower, slower <= 2, 'worker/sweep');
  u4 = strcmp(ids, 'U4');
  print_goal('    the uneven cubic (U4) at most 1.5x', ids(u4), slower(u4), slower(u4) <= 1.5, ...
             'worker/sweep');
end

% SISL's seconds per unit, NaN where it did not run.
function x = sisl_time(sisl, id)
  x = NaN;
  if isfield(sisl, id)
    x = sisl.(id).ns_per_unit * 1e-9;
  end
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
