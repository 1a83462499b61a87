function groups = host_comparisons(e1)
% groups = host_comparisons(E1): the same work done in different ways, each group a
% title and rows {what, function handle}, timed in the host as the cases are
% (print_host_rows): many curves in one call against one call each, a surface on a grid,
% and E1 (the case's input, host_cases) in one process against all cores.

% SPDX-License-Identifier: BSD-3-Clause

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
