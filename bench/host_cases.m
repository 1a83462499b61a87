function cases = host_cases()
% cases = host_cases(): the benchmark's cases in table order, each a struct with its id,
% what it is, the unit its per-unit figures divide by and how many of them one timed
% call holds, the plug-in, the timed call (a function handle), what the in-process
% benchmarks are given (bench_cases.h: the curve, U, t, m) or [] for a host-only case, and
% how many results the timed call asks for.
% A new row is one more line here (or in raise_cases).

% SPDX-License-Identifier: BSD-3-Clause

  c = bench_curve('uniform', 3, 3, 1000);
  cases = point_case('E1', 'curvepoint d=3 dim=3 nc=1000, 1e6 sorted parameters', c, ...
                     params(c, 1e6, false));
  cases(end+1) = point_case('E2', 'curvepoint, the same parameters shuffled', c, ...
                            params(c, 1e6, true));
  c1 = bench_curve('uniform', 1, 2, 1000);
  cases(end+1) = point_case('E3', 'curvepoint d=1 dim=2 nc=1000, 1e6 parameters', c1, ...
                            params(c1, 1e6, false));
  c5 = bench_curve('uniform', 5, 3, 1000);
  cases(end+1) = point_case('E4', 'curvepoint d=5 dim=3 nc=1000, 1e6 parameters', c5, ...
                            params(c5, 1e6, false));
  cases(end+1) = bench_case('tiny', 'curvepoint d=3 nc=1000, one parameter, 1e5 calls', ...
                            'call', 1e5, 'curvepoint', @() point_loop(1e5, c.P, c.K), ...
                            case_input(c, 0.5, 0, 1e5));
  cases(end+1) = bench_case('null', 'null_plugin (returns at once), the same 1e5 calls', ...
                            'call', 1e5, 'null_plugin', @() null_loop(1e5, c.P, c.K), []);
  cd = bench_curve('uniform', 3, 3, 1e6);
  cases(end+1) = bench_case('D1', 'curvediff d=3 dim=3 nc=1e6', 'point', 1e6, 'curvediff', ...
                            @() curvediff(3, cd.P, cd.K), case_input(cd, [], 0, 0));
  cr = bench_curve('uniform', 3, 3, 1e5);
  X = (0:(1e5 - 4)) + 0.5;
  cases(end+1) = bench_case('R1', 'curverefine d=3 dim=3 nc=1e5, every span''s midpoint', ...
                            'knot', numel(X), 'curverefine', @() curverefine(3, cr.P, cr.K, X), ...
                            case_input(cr, X, 0, 300));
  cases = [cases, raise_cases(cr)];
end

% Degree elevation, dim 3: uniform knots at nc = 1e5 (U1), close knots (U3), the uneven
% cubic (U4), the highest new degree on random knots (U5), and every knot kind at d = 2, 3,
% 4, 5, 8, 15 and t = 1, 3, at nc = 1e4 and 1e5 (ids a/b/c for uniform/random/random
% multiplicities at nc = 1e4, A/B/C at nc = 1e5, then d and t).
function cases = raise_cases(cr)
  cases = raise_case('U1', 'uniform', cr, 2, 0);
  cases(end+1) = raise_case('U3', 'close (1e-3)', bench_curve('close', 15, 3, 1e4), 3, 0);
  cases(end+1) = raise_case('U4', 'uneven', bench_curve('uneven', 3, 3, 1e5), 2, 0);
  % SISL takes about 0.1 s a control point here: it runs the first 20.
  cases(end+1) = raise_case('U5', 'random', bench_curve('random', 3, 3, 1e4), 97, 20);
  kinds = {'a', 'uniform', 'uniform'; 'b', 'random', 'random'; ...
           'c', 'random mult.', 'multiple'};
  for nc = [1e4 1e5]
    for k = 1:3
      id = kinds{k, 1};
      if nc > 1e4
        id = upper(id);
      end
      for d = [2 3 4 5 8 15]
        c = bench_curve(kinds{k, 3}, d, 3, nc);
        for t = [1 3]
          cases(end+1) = raise_case(sprintf('%s%dt%d', id, d, t), kinds{k, 2}, c, t, 0);
        end
      end
    end
  end
end

% n parameters evenly over the range, in order or shuffled.
function U = params(c, n, shuffled)
  U = linspace(c.K(1), c.K(end), n);
  if shuffled
    rand('seed', 2);
    U = U(randperm(n));
  end
end

% A case whose call is timed with one result asked for (outputs), as cases but degree
% elevation's are.
function s = bench_case(id, what, unit, units, plugin, call, input)
  s = struct('id', id, 'what', what, 'unit', unit, 'units', units, 'plugin', plugin, ...
             'call', call, 'input', input, 'outputs', 1);
end

function in = case_input(c, U, t, m)
  in = struct('d', c.d, 'P', c.P, 'K', c.K, 'U', U, 't', t, 'm', m);
end

function s = point_case(id, what, c, U)
  s = bench_case(id, what, 'param', numel(U), 'curvepoint', @() curvepoint(c.d, c.P, c.K, U), ...
                 case_input(c, U, 0, 0));
end

% A curveraise case, called for both results as users call it (the raised curve is its
% points and its knots); the slow peer (SISL) runs the first m control points when m > 0.
function s = raise_case(id, knots, c, t, m)
  s = bench_case(id, knots, 'point', size(c.P, 2), 'curveraise', ...
                 @() curveraise(c.d, c.P, c.K, t), case_input(c, [], t, m));
  s.outputs = 2;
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
