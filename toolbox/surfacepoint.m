%SURFACEPOINT Points of a tensor-product B-spline surface on a grid.
%
%   S = SURFACEPOINT(DU, DV, P, KU, KV, U, V) evaluates the non-rational tensor-product
%   B-spline surface of degrees DU (in u) and DV (in v) with control net P and knot
%   vectors KU and KV at every pair (U(i), V(k)) of the grid U x V, with two calls of
%   CURVEPOINT and no loop over the grid.
%
%   Arguments
%     DU, DV  degrees in u and in v, as CURVEPOINT takes them.
%     P       control net, DIM x NCU x NCV: P(:, i, j) is the control point of row i in
%             u and column j in v. A DIM x NCU matrix is a net with NCV = 1.
%     KU, KV  knot vectors of at least NCU+DU+1 and NCV+DV+1 values.
%     U, V    parameter rows, 1 x NU and 1 x NV (as for CURVEPOINT, only columns count).
%
%   Result
%     S  DIM x NU x NV: S(:, i, k) is the point of the surface at (U(i), V(k)).
%
%   How: the NCV rows of the net in u are one curve of DIM*NCV coordinates; CURVEPOINT
%   along u gives them at U, (DIM*NCV) x NU. Regrouped, those are NU curves in v, one
%   curve of DIM*NU coordinates with NCV control points; CURVEPOINT along v gives the
%   grid. Each point costs (DV+1) multiply-adds per coordinate, plus (DU+1) for each of
%   the NCV*NU intermediate points, and one basis evaluation per value of U and of V.
%   A rational surface is the net of weighted points with the weights as the last
%   coordinate: divide by S(end, :, :) afterwards.
%
%   Errors are those of CURVEPOINT (curvepoint:degree, curvepoint:knots, ...): the first
%   call checks DU, KU and U, the second DV, KV and V.
%
%   Example
%     P = reshape([0 0 0  1 0 1  2 0 0  0 1 1  1 1 2  2 1 1], 3, 3, 2);  % 3 x 3 x 2
%     S = surfacepoint(2, 1, P, [0 0 0 1 1 1], [0 0 1 1], [0 0.5 1], [0 1]);
%     % S(:, 2, 1) = [1; 0; 0.5], S(:, 2, 2) = [1; 1; 1.5]
%
%   See also CURVEPOINT, BSPLINECURVES.

% SPDX-License-Identifier: BSD-3-Clause

function S = surfacepoint(du, dv, P, Ku, Kv, U, V)
  [dim, ncu, ncv] = size(P);
  A = reshape(permute(P, [1 3 2]), dim * ncv, ncu);     % (dim*ncv) x ncu: row c + dim*(j-1)
  B = curvepoint(du, A, Ku, U);                         % (dim*ncv) x nU
  nu = size(B, 2);
  B = reshape(permute(reshape(B, dim, ncv, nu), [1 3 2]), dim * nu, ncv);  % (dim*nU) x ncv
  R = curvepoint(dv, B, Kv, V);                         % (dim*nU) x nV
  S = reshape(R, dim, nu, size(R, 2));
end

% Host tests of surfacepoint and of the surface recipes: 'test surfacepoint' against the
% built plug-ins.

% B-spline basis functions by the Cox-de Boor recursion, written out independently of the
% plug-ins: N(i, :) is the i-th function of degree d at the parameters U (inside
% [K(d+1), K(end-d)]); degree 0 counts each span half-open, the last non-empty one closed.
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

% The double sum over the basis functions in u and in v, coordinate by coordinate.
%!function S = surface_by_double_sum (du, dv, P, Ku, Kv, U, V)
%!  [dim, ncu, ncv] = size (P);
%!  Nu = basis_by_recursion (du, Ku, U);
%!  Nv = basis_by_recursion (dv, Kv, V);
%!  S = zeros (dim, numel (U), numel (V));
%!  for c = 1:dim
%!    S(c,:,:) = Nu.' * reshape (P(c,:,:), ncu, ncv) * Nv;
%!  endfor
%!endfunction

% The documented example, bit for bit.
%!test
%! P = reshape ([0 0 0  1 0 1  2 0 0  0 1 1  1 1 2  2 1 1], 3, 3, 2);
%! S = surfacepoint (2, 1, P, [0 0 0 1 1 1], [0 0 1 1], [0 0.5 1], [0 1]);
%! assert (size (S), [3 3 2]);
%! assert (S(:,2,1), [1; 0; 0.5]);
%! assert (S(:,2,2), [1; 1; 1.5]);
%! assert (S(:,[1 3],:), P(:,[1 3],:));   # a clamped net meets its corner rows

% Surfaces: a surface on a grid, the README's lines and the helper, on random nets
% against the double sum. Degrees, counts and grid sizes all differ, so a permute or
% reshape that swaps u and v, or coordinates and rows, cannot pass. The grids hold the
% ends and the interior knots, a double one among them. Both sums are convex
% combinations of the control points formed in different orders; they agree to a few
% ulps of the largest coordinate (half an ulp per degree over 200 random nets).
%!test
%! rand ("state", 1);
%! cases = {  # du dv dim, interior knots in u and in v
%!   3, 2, 3, [0.2 0.5 0.5], [0.3 0.6]
%!   1, 4, 2, [0.4 0.7], [0.25]
%!   2, 0, 1, [0.1 0.9], [0.3 0.8]
%!   0, 1, 4, [0.5], []
%! };
%! for n = 1:rows (cases)
%!   [du, dv, dim, iu, iv] = cases{n,:};
%!   Ku = [zeros(1, du+1), iu, ones(1, du+1)];
%!   Kv = [zeros(1, dv+1), iv, ones(1, dv+1)];
%!   P = 10 * rand (dim, numel (iu) + du + 1, numel (iv) + dv + 1) - 5;
%!   U = unique ([0 1 iu rand(1, 9)]);
%!   V = unique ([0 1 iv rand(1, 6)]);
%!   [dim, ncu, ncv] = size(P);
%!   A = reshape(permute(P, [1 3 2]), dim*ncv, ncu);                  % (dim*ncv) x ncu
%!   B = curvepoint(du, A, Ku, U);                                    % (dim*ncv) x nU
%!   B = reshape(permute(reshape(B, dim, ncv, []), [1 3 2]), [], ncv);  % (dim*nU) x ncv
%!   S = reshape(curvepoint(dv, B, Kv, V), dim, numel(U), []);        % dim x nU x nV
%!   tol = 8 * (du + dv + 2) * eps (max (abs (P(:))));
%!   assert (S, surface_by_double_sum (du, dv, P, Ku, Kv, U, V), tol);
%!   assert (isequal (surfacepoint (du, dv, P, Ku, Kv, U, V), S));
%! endfor

% Shapes: a matrix is a net with one column, empty grids give empty pages, zero
% coordinates give a 0 x NU x NV result; a column of parameters counts its first value.
%!assert (surfacepoint (1, 0, [0 2; 4 6], [0 0 1 1], [0 1], [0 0.5 1], 0.3), [0 1 2; 4 5 6])
%!assert (size (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], [], [0 1])), [2 0 2])
%!assert (size (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], [0 1], zeros (1, 0))), [2 2 0])
%!assert (size (surfacepoint (1, 1, zeros (0, 2, 3), [0 0 1 1], [0 0 .5 1 1], [0 1], [0 .5 1])), [0 2 3])
%!assert (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], [0.5; 1], [0 1]), ones (2, 1, 2))

% Errors come from the call along the direction at fault.
%!error id=curvepoint:knots surfacepoint (1, 1, ones (2, 2, 3), [0 0 1], [0 0 .5 1 1], 0.5, 0.5)
%!error id=curvepoint:knots surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 1 1], 0.5, 0.5)
%!error id=curvepoint:degree surfacepoint (1, 3, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], 0.5, 0.5)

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
