%BSPLINECURVES Recipes: rational curves, derivatives, surfaces and many curves.
%
%   The four plug-ins (help Contents lists them) take any number of coordinates, which
%   makes them the engine for more than plain curves:
%
%   Rational curves (NURBS) through homogeneous coordinates. Multiply each control
%   point by its weight and add the weights as an extra row; evaluate, refine or raise
%   the weighted points; divide by the last row at the end:
%     w  = [1 sqrt(2)/2 1];                 % a quarter of the unit circle
%     Pw = [[1 1 0; 0 1 1] .* w; w];
%     C  = curvepoint(2, Pw, [0 0 0 1 1 1], linspace(0, 1, 9));
%     xy = C(1:2,:) ./ C(3,:);              % on the circle
%
%   Derivatives of any order. Apply CURVEDIFF again, one degree lower each time; the
%   k-th derivative at U is CURVEPOINT(D-K, Q, KQ, U).
%
%   Tensor-product surfaces. A control net P, DIM x NCU x NCV (P(:,i,j) the point of
%   row i in u and column j in v), folded with one direction beside the coordinates is
%   one curve along the other, so one call refines, raises or differentiates it:
%     [dim, ncu, ncv] = size(P);
%     Pu = reshape(permute(P, [1 3 2]), dim*ncv, ncu);            % ncv curves in u
%     Pv = reshape(P, dim*ncu, ncv);                              % ncu curves in v
%     from_u = @(Q) permute(reshape(Q, dim, ncv, []), [1 3 2]);
%     from_v = @(Q) reshape(Q, dim, ncu, []);
%     [Q, KuR] = curverefine(du, Pu, Ku, Xu);  PuR = from_u(Q);   % knots Xu in u
%     [Q, KvE] = curveraise(dv, Pv, Kv, t);    PvE = from_v(Q);   % degree dv+t in v
%     [Q, KuD] = curvediff(du, Pu, Ku);        Su = from_u(Q);    % dS/du
%   SURFACEPOINT evaluates a net on a grid U x V in two CURVEPOINT calls. A rational
%   surface is the net of weighted points with the weights as the last coordinate (the
%   tests build an octant of the sphere).
%
%   Many curves at once. Curves of one degree over the same knots are one call on
%   their control points stacked as coordinates; split the result by rows:
%     n = cellfun(@(c) size(c, 1), C);      % C = {P1, P2, ...}
%     R = mat2cell(curvepoint(d, vertcat(C{:}), K, U), n, numel(U));
%   Each curve's result is bit for bit that of a call of its own.
%
%   The tests of this file run each recipe as the README writes it: test bsplinecurves
%   (the grid evaluation: test surfacepoint).
%
%   See also CONTENTS, CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE, SURFACEPOINT.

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

% Surfaces: refinement, elevation and derivatives in u and in v, the README's lines.
%!function r = surface_recipes (du, dv, P, Ku, Kv, Xu, Xv, t)
%!  [dim, ncu, ncv] = size(P);
%!  Pu = reshape(permute(P, [1 3 2]), dim*ncv, ncu);            % ncv curves in u: (dim*ncv) x ncu
%!  Pv = reshape(P, dim*ncu, ncv);                              % ncu curves in v: (dim*ncu) x ncv
%!  from_u = @(Q) permute(reshape(Q, dim, ncv, []), [1 3 2]);   % (dim*ncv) x n  ->  dim x n x ncv
%!  from_v = @(Q) reshape(Q, dim, ncu, []);                     % (dim*ncu) x n  ->  dim x ncu x n
%!  [Q, KuR] = curverefine(du, Pu, Ku, Xu);  PuR = from_u(Q);   % knots Xu inserted: knots (KuR, Kv)
%!  [Q, KvR] = curverefine(dv, Pv, Kv, Xv);  PvR = from_v(Q);   % knots Xv inserted: knots (Ku, KvR)
%!  [Q, KuE] = curveraise(du, Pu, Ku, t);    PuE = from_u(Q);   % degrees (du+t, dv), knots (KuE, Kv)
%!  [Q, KvE] = curveraise(dv, Pv, Kv, t);    PvE = from_v(Q);   % degrees (du, dv+t), knots (Ku, KvE)
%!  [Q, KuD] = curvediff(du, Pu, Ku);        Su = from_u(Q);    % dS/du: degrees (du-1, dv), knots (KuD, Kv)
%!  [Q, KvD] = curvediff(dv, Pv, Kv);        Sv = from_v(Q);    % dS/dv: degrees (du, dv-1), knots (Ku, KvD)
%!  r = struct ("PuR", PuR, "KuR", KuR, "PvR", PvR, "KvR", KvR, "PuE", PuE, "KuE", KuE, ...
%!              "PvE", PvE, "KvE", KvE, "Su", Su, "KuD", KuD, "Sv", Sv, "KvD", KvD);
%!endfunction

% The surface as the double sum over its basis functions, written out independently of
% the plug-ins (the same as in the tests of surfacepoint.m): the Cox-de Boor recursion
% from degree 0, each span half-open and the last non-empty one closed.
%!function N = basis_by_recursion (d, K, U)
%!  nk = numel (K);
%!  last = find (K(1:end-1) < K(2:end), 1, "last");
%!  N = zeros (nk - 1, numel (U));
%!  for i = 1:nk-1
%!    N(i,:) = (K(i) <= U & U < K(i+1)) | (i == last & U == K(i+1));
%!  endfor
%!  for p = 1:d
%!    for i = 1:nk-1-p
%!      left = right = 0;
%!      if (K(i+p) > K(i))
%!        left = (U - K(i)) / (K(i+p) - K(i));
%!      endif
%!      if (K(i+p+1) > K(i+1))
%!        right = (K(i+p+1) - U) / (K(i+p+1) - K(i+1));
%!      endif
%!      N(i,:) = left .* N(i,:) + right .* N(i+1,:);
%!    endfor
%!  endfor
%!  N = N(1:nk-1-d, :);
%!endfunction

%!function S = surface_by_double_sum (du, dv, P, Ku, Kv, U, V)
%!  [dim, ncu, ncv] = size (P);
%!  Nu = basis_by_recursion (du, Ku, U);
%!  Nv = basis_by_recursion (dv, Kv, V);
%!  S = zeros (dim, numel (U), numel (V));
%!  for c = 1:dim
%!    S(c,:,:) = Nu.' * reshape (P(c,:,:), ncu, ncv) * Nv;
%!  endfor
%!endfunction

% Random nets over fixed knots. Degrees, counts and increments differ in u and v, so a
% recipe that folds the wrong direction fails; the new knots include an existing one.
%!shared cases
%! cases = {  # du dv dim, interior knots in u and in v, new knots in u and in v, t
%!   3, 2, 3, [0.2 0.5 0.5], [0.3 0.6], [0.1 0.2 0.7 0.75], [0.6 0.9], 2
%!   1, 3, 2, [0.4 0.7], [0.25], [0.4 0.55], [0.1 0.25 0.5], 1
%!   2, 1, 1, [0.1 0.9], [0.3 0.8], [0.5], [0.1 0.3], 3
%! };

% Refined and raised nets are the same surface: on a grid with the ends and every knot,
% each agrees with the original to a few ulps of the largest control point coordinate
% (at most 3 over 200 random nets on these knots; 16 leaves room for other nets).
%!test
%! rand ("state", 2);
%! for n = 1:rows (cases)
%!   [du, dv, dim, iu, iv, Xu, Xv, t] = cases{n,:};
%!   Ku = [zeros(1, du+1), iu, ones(1, du+1)];
%!   Kv = [zeros(1, dv+1), iv, ones(1, dv+1)];
%!   P = 10 * rand (dim, numel (iu) + du + 1, numel (iv) + dv + 1) - 5;
%!   r = surface_recipes (du, dv, P, Ku, Kv, Xu, Xv, t);
%!   U = unique ([0 1 iu Xu rand(1, 9)]);
%!   V = unique ([0 1 iv Xv rand(1, 7)]);
%!   S = @(du, dv, P, Ku, Kv) surface_by_double_sum (du, dv, P, Ku, Kv, U, V);
%!   S0 = S (du, dv, P, Ku, Kv);
%!   tol = 16 * eps (max (abs (P(:))));
%!   assert (S (du, dv, r.PuR, r.KuR, Kv), S0, tol);
%!   assert (S (du, dv, r.PvR, Ku, r.KvR), S0, tol);
%!   assert (S (du + t, dv, r.PuE, r.KuE, Kv), S0, tol);
%!   assert (S (du, dv + t, r.PvE, Ku, r.KvE), S0, tol);
%! endfor

% The derivative nets against central differences of the surface, at points inside the
% spans. The step h = 1e-6 keeps both the truncation (h^2 times a third derivative) and
% the rounding (an ulp of the points over h) near 1e-10 of the largest derivative on
% these knots (at most 7e-11 over 200 random nets); 1e-8 is the bound.
%!test
%! rand ("state", 4);
%! for n = 1:rows (cases)
%!   [du, dv, dim, iu, iv] = cases{n,:};
%!   Ku = [zeros(1, du+1), iu, ones(1, du+1)];
%!   Kv = [zeros(1, dv+1), iv, ones(1, dv+1)];
%!   P = 10 * rand (dim, numel (iu) + du + 1, numel (iv) + dv + 1) - 5;
%!   r = surface_recipes (du, dv, P, Ku, Kv, [], [], 0);
%!   inside = @(k) unique (k)(1:end-1) + diff (unique (k)) .* [0.3; 0.7];
%!   U = inside (Ku)(:)';
%!   V = inside (Kv)(:)';
%!   h = 1e-6;
%!   S = @(U, V) surface_by_double_sum (du, dv, P, Ku, Kv, U, V);
%!   Su = surface_by_double_sum (du - 1, dv, r.Su, r.KuD, Kv, U, V);
%!   Sv = surface_by_double_sum (du, dv - 1, r.Sv, Ku, r.KvD, U, V);
%!   assert (Su, (S (U + h, V) - S (U - h, V)) / (2 * h), 1e-8 * max (abs (Su(:))));
%!   assert (Sv, (S (U, V + h) - S (U, V - h)) / (2 * h), 1e-8 * max (abs (Sv(:))));
%! endfor

% Surfaces: a rational patch, an octant of the unit sphere; the README's lines.
%!shared xyz, Pw, K, on_sphere
%! w  = [1 sqrt(2)/2 1];  W = w' * w;          % weights, ncu x ncv
%! r  = [1 1 0];  z = [0 1 1];                 % the meridian's control points (r, z)
%! x  = [1 1 0];  y = [0 1 1];                 % the quarter circle's (x, y)
%! Pw = permute(cat(3, (r' * x) .* W, (r' * y) .* W, (z' * [1 1 1]) .* W, W), [3 1 2]);  % 4 x 3 x 3
%! K  = [0 0 0 1 1 1];
%! S  = surfacepoint(2, 2, Pw, K, K, linspace(0, 1, 21), linspace(0, 1, 21));
%! xyz = S(1:3, :, :) ./ S(4, :, :);           % on the unit sphere, x, y, z >= 0
%! on_sphere = @(du, dv, Qw, Ku, Kv) distance_from_sphere (surfacepoint (du, dv, Qw, Ku, Kv, linspace (0, 1, 101), linspace (0, 1, 101)));

%!function e = distance_from_sphere (Sw)
%!  e = abs (sqrt (sum ((Sw(1:3,:,:) ./ Sw(4,:,:)) .^ 2, 1)) - 1);
%!  e = max (e(:));
%!endfunction

% On the sphere to 1e-15 (a few ulps of 1), in the closed octant, with its corners at
% the axes: the grid's first row the equator's quarter, its last the pole.
%!test
%! assert (max (abs (sqrt (sum (xyz .^ 2, 1)) - 1)(:)) <= 1e-15);
%! assert (all (xyz(:) >= 0));
%! assert (xyz(:, [1 end], 1), [1 0; 0 0; 0 1]);
%! assert (xyz(:, 1, end), [0; 1; 0], eps);
%! assert (xyz(:, end, :), repmat ([0; 0; 1], [1 1 21]), eps);
%!assert (on_sphere (2, 2, Pw, K, K) <= 1e-15)
%!test
%! r = surface_recipes (2, 2, Pw, K, K, [0.25 0.5 0.5], [0.3 0.6], 2);
%! assert (on_sphere (2, 2, r.PuR, r.KuR, K) <= 1e-15);
%! assert (on_sphere (2, 2, r.PvR, K, r.KvR) <= 1e-15);
%! assert (on_sphere (4, 2, r.PuE, r.KuE, K) <= 1e-15);
%! assert (on_sphere (2, 4, r.PvE, K, r.KvE) <= 1e-15);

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
