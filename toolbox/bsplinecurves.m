% Recipes for B-spline curves: NURBS, derivatives, surfaces.
%
%   The four plug-ins (help Contents lists them) take any number of coordinates,
%   which makes them the engine for more than plain curves:
%
%   Rational curves (NURBS) through homogeneous coordinates. Multiply each
%   control point by its weight and add the weights as an extra row; evaluate,
%   refine or raise the weighted points; divide by the last row at the end:
%     w  = [1 sqrt(2)/2 1];                 % a quarter of the unit circle
%     Pw = [[1 1 0; 0 1 1] .* w; w];
%     C  = curvepoint(2, Pw, [0 0 0 1 1 1], linspace(0, 1, 9));
%     xy = C(1:2,:) ./ C(3,:);              % on the circle
%
%   Derivatives of any order. Apply CURVEDIFF again, one degree lower each time;
%   the k-th derivative at U is CURVEPOINT(D-K, Q, KQ, U).
%
%   Chains of calls. Every curve one plug-in returns is one the others take: a
%   curve refined with the ends of its range among the new knots can be raised,
%   its derivative refined, and so on. Where not, the message says how to go on:
%   an interior knot of more than D copies, where the curve may break, is raised
%   in the two pieces that meet there, and a curve of degree 0 is raised by
%   repeating its points and knots (repelem).
%
%   Tensor-product surfaces. A control net P, DIM x NCU x NCV (P(:,i,j) the
%   point of row i in u and column j in v), folded with one direction beside the
%   coordinates is one curve along the other, so one call refines, raises or
%   differentiates it:
%     [dim, ncu, ncv] = size(P);
%     Pu = reshape(permute(P, [1 3 2]), dim*ncv, ncu);      % ncv curves in u
%     Pv = reshape(P, dim*ncu, ncv);                        % ncu curves in v
%     from_u = @(Q) permute(reshape(Q, dim, ncv, []), [1 3 2]);
%     from_v = @(Q) reshape(Q, dim, ncu, []);
%     [Q, KuR] = curverefine(du, Pu, Ku, Xu);  PuR = from_u(Q);   % Xu in u
%     [Q, KvE] = curveraise(dv, Pv, Kv, t);    PvE = from_v(Q);   % dv+t in v
%     [Q, KuD] = curvediff(du, Pu, Ku);        Su = from_u(Q);    % dS/du
%   SURFACEPOINT evaluates a net on a grid U x V in two CURVEPOINT calls. A
%   rational surface is the net of weighted points with the weights as the last
%   coordinate (the tests build an octant of the sphere).
%
%   Many curves at once. Curves of one degree over the same knots are one call
%   on their control points stacked as coordinates; split the result by rows:
%     n = cellfun(@(c) size(c, 1), C);      % C = {P1, P2, ...}
%     R = mat2cell(curvepoint(d, vertcat(C{:}), K, U), n, numel(U));
%   Each curve's result is bit for bit that of a call of its own (for
%   CURVERAISE, unless some curve of the stack has a NaN, an Inf or an entry
%   beyond 2^1000, which sends the whole stack to its stable method).
%
%   All cores. Separate processes can share a job: each evaluates a run of the
%   parameters or some rows of the stacked curves, and the pieces joined are the
%   one call. In Octave, with the parallel package (pkg load parallel):
%     parts = mat2cell(U, 1, diff(round(linspace(0, numel(U), n + 1))));
%     R = parcellfun(n, @(u) curvepoint(d, P, K, u), parts, ...
%                    'UniformOutput', false);
%     R = [R{:}];                           % the same as curvepoint(d, P, K, U)
%   Name the plug-in inside the function, as here: a handle to it held in a
%   variable crashes Octave's exit after parcellfun (parallel 4.0.1). In MATLAB,
%   parfor over the parts. CURVEPARALLEL does the split, the calls and the join:
%     R = curveparallel(n, @curvepoint, d, P, K, U);
%     [Q, KQ] = curveparallel(n, @curveraise, d, vertcat(C{:}), K, t);
%   Across machines, CURVESLURM runs the pieces as the tasks of a Slurm job
%   array:
%     R = curveslurm('/shared/job', 64, @curvepoint, d, P, K, U);
%   (The parallel package's own servers, pserver, need a build of it with TLS:
%   without, the one server it starts runs what anyone on the network sends.)
%
%   Each recipe above is run by the host tests: test bsplinecurves for the
%   curves, test surfacepoint for the surfaces, test curveparallel for all
%   cores; curveslurm's jobs by make test's slurm test.
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE, SURFACEPOINT,
%   CURVEPARALLEL, CURVESLURM.

% SPDX-License-Identifier: BSD-3-Clause

% Host tests of the recipes.

% Rational curves through homogeneous coordinates: the weights as an extra row.
%!shared Pw, K, on_circle
%! w = [1 sqrt(2)/2 1];
%! P = [1 1 0; 0 1 1];                  # a quarter of the unit circle
%! Pw = [P .* w; w];
%! K = [0 0 0 1 1 1];
%! on_circle = @(d, Qw, KQ) distance_from_circle (curvepoint (d, Qw, KQ, linspace (0, 1, 1001)));

% Evaluate the weighted points, then divide by the weight row.
%!function e = distance_from_circle (C)
%!  e = abs (hypot (C(1,:) ./ C(3,:), C(2,:) ./ C(3,:)) - 1);
%!endfunction

%!assert (max (on_circle (2, Pw, K)) <= 1e-15)
%!test
%! [Qw, KQ] = curverefine (2, Pw, K, [0.25 0.5 0.5 0.75]);
%! assert (max (on_circle (2, Qw, KQ)) <= 1e-15);
%!test
%! [Ew, KE] = curveraise (2, Pw, K, 1);
%! assert (max (on_circle (3, Ew, KE)) <= 1e-15);
%!test
%! [Qw, KQ] = curverefine (2, Pw, K, [0.3 0.6]);
%! [Ew, KE] = curveraise (2, Qw, KQ, 2);
%! assert (max (on_circle (4, Ew, KE)) <= 1e-15);
%! assert (Ew(:, [1 end]), Pw(:, [1 end]));   # the end points and weights stay

% Derivatives of any order: curvediff applied again and again.
%!function [Q, KQ, p] = derivative_curve_of_order (d, P, K, k)
%!  Q = P; KQ = K; p = d;
%!  for i = 1:k
%!    [Q, KQ] = curvediff (p, Q, KQ);
%!    p = p - 1;
%!  endfor
%!endfunction

%!test
%! d = 4;
%! P = [0 1 3 4 5 7 8; 0 3 4 1 2 5 0];
%! K = [0 0 0 0 0 1 2.5 3 3 3 3 3];
%! u = [0.3 0.9 1.7 2.2 2.8];           # inside spans, away from the knots
%! point = @(t) curvepoint (d, P, K, t);
%! [Q1, K1, p1] = derivative_curve_of_order (d, P, K, 1);
%! [Q2, K2, p2] = derivative_curve_of_order (d, P, K, 2);
%! [Q3, K3, p3] = derivative_curve_of_order (d, P, K, 3);
%! ## Central differences of points, each step chosen so that neither the truncation
%! ## error (h^2 times a higher derivative) nor rounding (eps / h^k) passes 1e-6 relative.
%! h = 1e-5;
%! assert (curvepoint (p1, Q1, K1, u), (point (u + h) - point (u - h)) / (2 * h), -1e-6);
%! h = 1e-4;
%! assert (curvepoint (p2, Q2, K2, u), (point (u + h) - 2 * point (u) + point (u - h)) / h^2, -1e-6);
%! h = 1e-2;   # exact up to rounding: the third derivative of a quartic piece is linear
%! assert (curvepoint (p3, Q3, K3, u), (point (u + 2*h) - 2 * point (u + h) + 2 * point (u - h) - point (u - 2*h)) / (2 * h^3), -1e-6);
%! ## The fourth derivative of a quartic is constant on each span.
%! [Q4, K4, p4] = derivative_curve_of_order (d, P, K, 4);
%! assert (p4, 0);
%! assert (size (Q4), [2 3]);
%!error id=curvediff:degree derivative_curve_of_order (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 3)

% Many curves: stacked as coordinates, one call is bit for bit the calls one curve at a
% time, for each plug-in; the README's lines.
%!test
%! rand ("state", 5);
%! d = 3;  K = [0 0 0 0 0.2 0.5 0.5 0.8 1 1 1 1];
%! P1 = rand (2, 8);  P2 = 100 * rand (3, 8) - 50;  P3 = rand (1, 8);
%! U = [0 rand(1, 20) 0.5 1];  X = [0.1 0.5 0.65 0.65];  t = 2;
%! C = {P1, P2, P3};                           % curves of degree d over the knots K
%! n = cellfun(@(c) size(c, 1), C);            % coordinates of each
%! Pall = vertcat(C{:});                       % one curve of sum(n) coordinates
%! R = mat2cell(curvepoint(d, Pall, K, U), n, numel(U));          % R{k}: curve k at U
%! [Q, KR] = curverefine(d, Pall, K, X);  QR = mat2cell(Q, n, size(Q, 2));   % QR{k} over KR
%! [Q, KE] = curveraise(d, Pall, K, t);   QE = mat2cell(Q, n, size(Q, 2));   % QE{k} over KE
%! [Q, KD] = curvediff(d, Pall, K);       QD = mat2cell(Q, n, size(Q, 2));   % QD{k} over KD
%! for k = 1:numel (C)
%!   assert (isequal (R{k}, curvepoint (d, C{k}, K, U)));
%!   assert (isequal ({QR{k}, KR}, nthargout (1:2, @curverefine, d, C{k}, K, X)));
%!   assert (isequal ({QE{k}, KE}, nthargout (1:2, @curveraise, d, C{k}, K, t)));
%!   assert (isequal ({QD{k}, KD}, nthargout (1:2, @curvediff, d, C{k}, K)));
%! endfor

% Stacked curves raised on uneven knots, where the sweep's estimate gives up and the stable
% method answers: still bit for bit the calls one curve at a time, whatever the points;
% only a NaN, an Inf or an entry beyond 2^1000 in some curve changes the method.
%!test
%! rand ("state", 9);
%! for d = [4 6 9]
%!   K = [zeros(1, d+1), cumsum(0.5 + rand (1, 12)) / 20, ones(1, d+1)];
%!   nc = numel (K) - d - 1;
%!   C = {rand(2, nc), 1e6 * (rand (1, nc) - 0.5), [0.1; 0.2] .* ones(2, nc)};
%!   n = cellfun (@(c) size (c, 1), C);
%!   [Q, KE] = curveraise (d, vertcat (C{:}), K, 2);
%!   QE = mat2cell (Q, n, size (Q, 2));
%!   for k = 1:numel (C)
%!     assert (isequal ({QE{k}, KE}, nthargout (1:2, @curveraise, d, C{k}, K, 2)));
%!   endfor
%! endfor

% Every help text of the toolbox within 80 columns, so that help reads whole in a
% terminal of that width; the lines beyond it named.
%!test
%! names = {"curvepoint", "curvediff", "curverefine", "curveraise", "Contents", ...
%!          "bsplinecurves", "surfacepoint", "curveparallel", "curvedemo", "build_plugins", ...
%!          "plugin_flags", "curvecheck", "curveslurm"};
%! for n = names
%!   lines = strsplit (get_help_text (n{1}), "\n");
%!   long = find (cellfun (@numel, lines) > 80);
%!   assert (isempty (long), sprintf ("help %s, line %d: %d columns", n{1}, [long; cellfun(@numel, lines(long))]));
%! endfor

% Chains of calls: every curve a plug-in returns is taken by the others, or rejected with
% a message that says how to go on. Each chain of up to three steps (refining at every
% span's midpoint and at both ends, refining with linspace, refining an interior knot to
% d + 1 copies, raising by 1 or 2, differentiating) starts from a cubic with a double
% knot, a quadratic and a polyline; each curve it makes must have the points (or, after
% k derivatives, the k-th derivative) of the start curve inside its spans.
%!function c = chain_step (c, step)
%!  [d, P, K] = deal (c.d, c.P, c.K);
%!  values = unique (K(d+1:end-d));
%!  switch (step)
%!    case "refine at the midpoints and the ends"
%!      [c.P, c.K] = curverefine (d, P, K, [values(1), (values(1:end-1) + values(2:end)) / 2, values(end)]);
%!    case "refine with linspace"
%!      [c.P, c.K] = curverefine (d, P, K, linspace (values(1), values(end), 5));
%!    case "refine an interior knot to d + 1 copies"
%!      x = values(2);
%!      [c.P, c.K] = curverefine (d, P, K, repmat (x, 1, d + 1 - sum (K == x)));
%!    case {"raise by 1", "raise by 2"}
%!      t = str2double (step(end));
%!      [c.P, c.K] = curveraise (d, P, K, t);
%!      c.d = d + t;
%!    case "differentiate"
%!      [c.P, c.K] = curvediff (d, P, K);
%!      c.d = d - 1;
%!      c.k += 1;
%!  endswitch
%!endfunction

%!test
%! steps = {"refine at the midpoints and the ends", "refine with linspace", ...
%!          "refine an interior knot to d + 1 copies", "raise by 1", "raise by 2", ...
%!          "differentiate"};
%! mends = {"raise the pieces", "repelem(P, 1, T+1)", "its derivative there is 0"};
%! starts = {struct("d", 3, "P", [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2], ...
%!                  "K", [0 0 0 0 0.5 1 1 2.25 3 3 3 3], "k", 0), ...
%!           struct("d", 2, "P", [0 1 3 4 5; 0 2 3 1 0], "K", [0 0 0 1 2 3 3 3], "k", 0), ...
%!           struct("d", 1, "P", [0 1 2 4; 0 1 0 2], "K", [0 0 1 1.5 3 3], "k", 0)};
%! [accepted, mended] = deal (0);
%! for s = starts
%!   start = s{1};
%!   values = unique (start.K);
%!   u = [values(1:end-1) + diff(values) / 3, values(2:end) - diff(values) / 4];
%!   wanted = {curvepoint(start.d, start.P, start.K, u)};   # the k-th derivative at u
%!   c = start;
%!   while (c.d > 0)
%!     c = chain_step (c, "differentiate");
%!     wanted{end+1} = curvepoint (c.d, c.P, c.K, u);
%!   endwhile
%!   wanted(end+1:4) = {zeros(size (wanted{1}))};   # beyond the degree, 0 in the spans
%!   for i = 1:numel (steps)^3
%!     [a, b, e] = ind2sub (numel (steps) * [1 1 1], i);
%!     chain = steps([a b e]);
%!     c = start;
%!     for j = 1:3
%!       try
%!         c = chain_step (c, chain{j});
%!       catch err
%!         what = sprintf ("degree %d: %s", start.d, strjoin (chain(1:j), ", then "));
%!         assert (any (cellfun (@(m) ! isempty (strfind (err.message, m)), mends)), ...
%!                 [what ": " err.message]);
%!         mended += 1;
%!         break;
%!       end_try_catch
%!       accepted += 1;
%!       got = curvepoint (c.d, c.P, c.K, u);
%!       want = wanted{c.k + 1};
%!       assert (got, want, 1e-12 * max (1, max (abs (want(:)))));
%!     endfor
%!   endfor
%! endfor
%! assert (accepted > 1000 && mended > 50);
