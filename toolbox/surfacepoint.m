% Points of a tensor-product B-spline surface on a grid.
%
%   S = SURFACEPOINT(DU, DV, P, KU, KV, U, V) evaluates the non-rational
%   tensor-product B-spline surface of degrees DU (in u) and DV (in v) with
%   control net P and knot vectors KU and KV at every pair (U(i), V(k)) of the
%   grid U x V, with two calls of CURVEPOINT and no loop over the grid.
%
%   Arguments
%     DU, DV  degrees in u and in v, as CURVEPOINT takes them.
%     P       control net, DIM x NCU x NCV: P(:, i, j) is the control point of
%             row i in u and column j in v. A DIM x NCU matrix is a net with
%             NCV = 1.
%     KU, KV  knot vectors of NCU+DU+1 and NCV+DV+1 values, as CURVEPOINT
%             takes them; knots beyond those are not read, with the warning
%             surfacepoint:extraknots that says how many the net uses.
%     U, V    parameter rows, 1 x NU and 1 x NV. As for CURVEPOINT, only columns
%             count: a column gives the points at its first value, an M x N
%             matrix those at its first N values, with a warning
%             (surfacepoint:column) that says so;
%             warning('off', 'surfacepoint:column') turns it off.
%
%   Result
%     S  DIM x NU x NV: S(:, i, k) is the point of the surface at (U(i), V(k)).
%
%   How: the NCV rows of the net in u are one curve of DIM*NCV coordinates;
%   CURVEPOINT along u gives them at U, (DIM*NCV) x NU. Regrouped, those are NU
%   curves in v, one curve of DIM*NU coordinates with NCV control points;
%   CURVEPOINT along v gives the grid. Each point costs (DV+1) multiply-adds per
%   coordinate, plus (DU+1) for each of the NCV*NU intermediate points, and one
%   basis evaluation per value of U and of V. A rational surface is the net of
%   weighted points with the weights as the last coordinate: divide by
%   S(end, :, :) afterwards.
%
%   Errors have identifiers, with the kinds CURVEPOINT uses, and name the
%   argument at fault: surfacepoint:count (fewer than seven inputs),
%   surfacepoint:class (an argument is not a real, full double array),
%   surfacepoint:size (P with more than three dimensions, another argument with
%   more than two), surfacepoint:degree (DU or DV not a finite scalar, or
%   outside 0..NCU-1 or 0..NCV-1), surfacepoint:knots (KU or KV a matrix, too
%   few for the net and degree, not finite, decreasing, spanning more than the
%   largest double, or with an empty parameter range).
%
%   Example
%     P = reshape([0 0 0  1 0 1  2 0 0  0 1 1  1 1 2  2 1 1], 3, 3, 2);  % 3x3x2
%     S = surfacepoint(2, 1, P, [0 0 0 1 1 1], [0 0 1 1], [0 0.5 1], [0 1]);
%     % S(:, 2, 1) = [1; 0; 0.5], S(:, 2, 2) = [1; 1; 1.5]
%
%   See also CURVEPOINT, BSPLINECURVES.

% SPDX-License-Identifier: BSD-3-Clause

function S = surfacepoint(du, dv, P, Ku, Kv, U, V)
  if nargin < 7
    fail('count', 'seven inputs required (du, dv, P, Ku, Kv, U, V), got %d', nargin);
  end
  % The checks CURVEPOINT makes, each argument alone and then against the others, made
  % here so that a message names the surface's argument, not that of a folded curve.
  check_degree_value(du, 'du');
  check_degree_value(dv, 'dv');
  check_array(P, 'control net P', 'array', 3);
  check_array(Ku, 'knot vector Ku', 'matrix', 2);
  check_array(Kv, 'knot vector Kv', 'matrix', 2);
  check_array(U, 'parameters U', 'matrix', 2);
  check_array(V, 'parameters V', 'matrix', 2);
  [dim, ncu, ncv] = size(P);
  check_degree_range(du, 'du', ncu, 'u', 2);
  check_degree_range(dv, 'dv', ncv, 'v', 3);
  check_knots(Ku, 'Ku', ncu, fix(du), 'u');
  check_knots(Kv, 'Kv', ncv, fix(dv), 'v');
  Ku = used_knots(Ku, 'Ku', ncu, fix(du), 'u');
  Kv = used_knots(Kv, 'Kv', ncv, fix(dv), 'v');
  U = used_parameters(U, 'U');
  V = used_parameters(V, 'V');

  A = reshape(permute(P, [1 3 2]), dim * ncv, ncu);     % (dim*ncv) x ncu: row c + dim*(j-1)
  B = curvepoint(du, A, Ku, U);                         % (dim*ncv) x nU
  nu = size(B, 2);
  B = reshape(permute(reshape(B, dim, ncv, nu), [1 3 2]), dim * nu, ncv);  % (dim*nU) x ncv
  R = curvepoint(dv, B, Kv, V);                         % (dim*nU) x nV
  S = reshape(R, dim, nu, size(R, 2));
end

% Ends the call with identifier surfacepoint:<kind> and the formatted message.
function fail(kind, format, varargin)
  error(['surfacepoint:' kind], ['surfacepoint: ' format], varargin{:});
end

% A real, full double array of at most ndims_max dimensions.
function check_array(x, name, shape, ndims_max)
  if ~isa(x, 'double') || ~isreal(x) || issparse(x)
    if ~isa(x, 'double')
      given = class(x);
    elseif ~isreal(x)
      given = 'complex double';
    else
      given = 'sparse double';
    end
    fail('class', '%s must be a real, full double %s, got %s', name, shape, given);
  end
  if ndims(x) > ndims_max
    limits = {'', 'two dimensions', 'at most three dimensions'};
    fail('size', '%s must have %s, got a %s array', name, limits{ndims_max}, size_text(x));
  end
end

% A degree is a finite real double scalar, truncated toward zero as CURVEPOINT takes it.
function check_degree_value(d, name)
  check_array(d, ['degree ' name], 'scalar', 2);
  if ~isscalar(d)
    fail('degree', 'degree %s must be a scalar, got a %s matrix', name, size_text(d));
  end
  if ~isfinite(d)
    fail('degree', 'degree %s must be finite, got %s', name, show(d));
  end
end

% 0 <= fix(d) <= nc - 1, nc = size(P, dimension) the control points in the direction.
function check_degree_range(d, name, nc, direction, dimension)
  d = fix(d);
  if d < 0
    fail('degree', 'degree %s must be at least 0, got %d', name, d);
  end
  if d > nc - 1
    fail('degree', ['degree %s %d needs at least %d control points in %s, size(P, %d), ' ...
                    'got %d'], name, d, d + 1, direction, dimension, nc);
  end
end

% A row or a column of at least nc + d + 1 values, the first nc + d + 1 of them finite,
% non-decreasing, spanning at most the largest double, and a parameter range
% [K(d+1), K(nc+1)] that is not empty (for d > 0).
function check_knots(K, name, nc, d, direction)
  if size(K, 1) > 1 && size(K, 2) > 1
    fail('knots', 'knot vector %s must be a row or a column, got a %s matrix', name, ...
         size_text(K));
  end
  n = nc + d + 1;
  if numel(K) < n
    fail('knots', ['knot vector %s needs at least %d values for %d control points in %s ' ...
                   'of degree %d, got %d'], name, n, nc, direction, d, numel(K));
  end
  K = K(1:n);
  bad = find(~isfinite(K), 1);
  down = find(K(2:end) < K(1:end-1), 1) + 1;
  if ~isempty(bad) && (isempty(down) || bad <= down)
    fail('knots', 'knot vector %s must be finite, but knot %d is %s', name, bad, ...
         show(K(bad)));
  end
  if ~isempty(down)
    fail('knots', ['knot vector %s must be non-decreasing, but knot %d (%s) is less than ' ...
                   'knot %d (%s)'], name, down, show(K(down)), down - 1, show(K(down - 1)));
  end
  if ~isfinite(K(n) - K(1))
    fail('knots', ['knot vector %s spans more than the largest double (%s): knot %d (%s) ' ...
                   'minus knot 1 (%s) overflows; scale the knots down'], name, ...
         show(realmax), n, show(K(n)), show(K(1)));
  end
  if d > 0 && K(d + 1) >= K(nc + 1)
    fail('knots', ['knot vector %s gives an empty parameter range [%s, %s] in %s: knots ' ...
                   '%d to %d are all equal'], name, show(K(d + 1)), show(K(nc + 1)), ...
         direction, d + 1, nc + 1);
  end
end

% The nc + d + 1 knots the net uses; more are not read, and a warning says so.
function K = used_knots(K, name, nc, d, direction)
  n = nc + d + 1;
  if numel(K) > n
    warning('surfacepoint:extraknots', ['surfacepoint: knot vector %s has %d values, but ' ...
            '%d control points in %s of degree %d use only the first %d, %s(1:%d)'], ...
            name, numel(K), nc, direction, d, n, name, n);
    K = K(1:n);
  end
end

% The parameters CURVEPOINT would evaluate, as a row: an M x N argument (M > 1) counts
% its first N values, and says so.
function X = used_parameters(X, name)
  if isempty(X)
    X = zeros(1, 0);
  elseif size(X, 1) > 1
    n = size(X, 2);
    if n == 1
      what = 'column: only the first value is';
    else
      what = sprintf('matrix: only the first %d values are', n);
    end
    warning('surfacepoint:column', ['surfacepoint: parameters %s are a %s %s evaluated; ' ...
            'pass a row, %s(:).'', for all of them'], name, size_text(X), what, name);
    X = X(1:n);
  end
end

% '2x3x4' for a 2 x 3 x 4 array.
function text = size_text(x)
  text = sprintf('%dx', size(x));
  text = text(1:end-1);
end

% The shortest text that reads back as the same double, as the plug-ins print values.
function text = show(x)
  for digits = 15:17
    text = sprintf('%.*g', digits, x);
    if str2double(text) == x
      return
    end
  end
end
% Demo: a biquadratic surface over its control net, on a grid of 31 x 21 parameters.
%!demo
%! [x, y] = ndgrid (0:4, 0:3);
%! z = [0 0 0 0; 0 1.5 1.5 0; 0 3 2 1; 0 1.5 1.5 0; 0 0 0 0];
%! P = permute (cat (3, x, y, z), [3 1 2]);          # 3 x 5 x 4: P(:, i, j)
%! Ku = [0 0 0 1 2 3 3 3];
%! Kv = [0 0 0 1 2 2 2];
%! S = surfacepoint (2, 2, P, Ku, Kv, linspace (0, 3, 31), linspace (0, 2, 21));
%! surf (squeeze (S(1,:,:)), squeeze (S(2,:,:)), squeeze (S(3,:,:)));
%! hold on;
%! plot3 (x, y, z, "--o", "color", [0.3 0.3 0.3], "markersize", 4);
%! plot3 (x', y', z', "--", "color", [0.3 0.3 0.3]);
%! hold off;
%! axis equal;
%! view (-30, 35);
%! xlabel ("x");
%! ylabel ("y");
%! zlabel ("z");
%! title ("surfacepoint (2, 2, P, ...): the surface and its control net");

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

% Knots as CURVEPOINT judges them, as KU and as KV: every knot vector it rejects (drawn
% from special values, sorted or not) the surface rejects with surfacepoint:knots, naming
% the argument; every one it takes gives the curve's points along that direction.
%!test
%! rand ("state", 6);
%! values = [0 0 1 1 2 -1 0.5 1e-310 -1e-310 2^-1074 1e308 realmax -realmax Inf -Inf NaN];
%! U = [-1 0 0.5 1 2];
%! for k = 1:500
%!   d = floor (3 * rand ());
%!   nc = d + 1 + floor (2 * rand ());
%!   K = values(ceil (numel (values) * rand (1, nc + d + 1)));
%!   if (rand () < 0.8)
%!     K = sort (K);
%!   endif
%!   P = rand (1, nc);
%!   calls = {"Ku", {d, 0, P, K, [0 1], U, 0.5}
%!            "Kv", {0, d, reshape(P, 1, 1, nc), [0 1], K, 0.5, U}};
%!   try
%!     R = curvepoint (d, P, K, U);
%!   catch expected
%!     R = [];
%!     assert ({k, expected.identifier}, {k, "curvepoint:knots"});
%!   end_try_catch
%!   for c = 1:2
%!     [name, args] = calls{c, :};
%!     if (isempty (R))
%!       err = struct ("identifier", "accepted", "message", "");
%!       try
%!         surfacepoint (args{:});
%!       catch err
%!       end_try_catch
%!       assert ({k, name, err.identifier}, {k, name, "surfacepoint:knots"});
%!       assert (! isempty (strfind (err.message, ["knot vector " name])));
%!     else
%!       S = surfacepoint (args{:});
%!       assert ({k, name, isequaln(S(:)', R)}, {k, name, true});
%!     endif
%!   endfor
%! endfor

% Knots closer than the smallest normal double in one direction, as CURVEPOINT takes
% them (its points, or its error): where the other direction is at its first knot, the
% surface is the curve of the net's first row or column.
%!test
%! rand ("state", 7);
%! P = rand (1, 5, 5);
%! K = [0 0 0 0 1e-310 1 1 1 1];
%! N = [0 0 0 0 0.5 1 1 1 1];
%! T = [0 1e-311 0.5 1];
%! rows = {P(:, :, 1), {3, 3, P, K, N, T, 0}
%!         reshape(P(1, 1, :), 1, 5), {3, 3, P, N, K, 0, T}};
%! for i = 1:2
%!   [curve, args] = rows{i, :};
%!   try
%!     R = curvepoint (3, curve, K, T);
%!   catch expected
%!     R = [];
%!   end_try_catch
%!   if (isempty (R))
%!     err = struct ("identifier", "accepted");
%!     try
%!       surfacepoint (args{:});
%!     catch err
%!     end_try_catch
%!     assert ({i, err.identifier}, {i, strrep(expected.identifier, "curvepoint", "surfacepoint")});
%!   else
%!     S = surfacepoint (args{:});
%!     assert ({i, isequaln(S(:)', R)}, {i, true});
%!   endif
%! endfor
%! S = surfacepoint (3, 3, P, K, K, [0 1], [0 1]);       # both: the net's corners, as clamped
%! assert (S, P(:, [1 5], [1 5]));

% As CURVEPOINT takes them: degrees truncated toward zero, knots as a row or a column,
% degree 0 over equal knots (its one span is the parameter range).
%!test
%! rand ("state", 5);
%! P = rand (2, 4, 3);  Ku = [0 0 0 .5 1 1 1];  Kv = [0 0 .4 1 1];  U = [0 .3 .5 1];  V = [0 .7 1];
%! S = surfacepoint (2, 1, P, Ku, Kv, U, V);
%! assert (isequal (surfacepoint (2.9, 1.5, P, Ku, Kv, U, V), S));
%! assert (isequal (surfacepoint (2, 1, P, Ku', Kv', U, V), S));
%! assert (isequal (surfacepoint (-0.5, 1, P(:, 1, :), [2 2], Kv, U, V), repmat (surfacepoint (0, 1, P(:, 1, :), [0 1], Kv, 0, V), 1, 4)));

% Knots beyond the NCU+DU+1 (NCV+DV+1) the net uses are not read: the surface of the
% knots used, and one warning for each such argument, surfacepoint:extraknots, its own
% and no other; silenced, none; made an error, the call's end.
%!test
%! rand ("state", 5);
%! P = rand (2, 4, 3);  Ku = [0 0 0 .5 1 1 1];  Kv = [0 0 .4 1 1];  U = [0 .3 .5 1];  V = [0 .7 1];
%! S = surfacepoint (2, 1, P, Ku, Kv, U, V);
%! warning ("off", "quiet", "local");   # shown, as pkg test may have them quiet
%! warning ("on", "surfacepoint:extraknots", "local");
%! warning ("on", "curvepoint:extraknots", "local");
%! text = evalc ("T = surfacepoint (2, 1, P, [Ku NaN -1], [Kv 0]', U, V);");
%! assert (isequal (T, S));
%! assert (regexp (text, '^warning: (?!called from).*$', "match", "lineanchors", "dotexceptnewline"), ...
%!         {["warning: surfacepoint: knot vector Ku has 9 values, but 4 control points in u " ...
%!           "of degree 2 use only the first 7, Ku(1:7)"], ...
%!          ["warning: surfacepoint: knot vector Kv has 6 values, but 3 control points in v " ...
%!           "of degree 1 use only the first 5, Kv(1:5)"]});
%! warning ("off", "surfacepoint:extraknots", "local");
%! assert (evalc ("surfacepoint (2, 1, P, [Ku 1], Kv, U, V);"), "");
%! warning ("error", "surfacepoint:extraknots", "local");
%! err = struct ("identifier", "accepted");
%! try
%!   surfacepoint (2, 1, P, Ku, [Kv 1], U, V);
%! catch err
%! end_try_catch
%! assert (err.identifier, "surfacepoint:extraknots");

% Shapes: a matrix is a net with one column, empty grids give empty pages, zero
% coordinates give a 0 x NU x NV result.
%!assert (surfacepoint (1, 0, [0 2; 4 6], [0 0 1 1], [0 1], [0 0.5 1], 0.3), [0 1 2; 4 5 6])
%!assert (size (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], [], [0 1])), [2 0 2])
%!assert (size (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], [0 1], zeros (1, 0))), [2 2 0])
%!assert (size (surfacepoint (1, 1, ones (2, 2, 3), [0 0 1 1], [0 0 .5 1 1], zeros (0, 3), [0 1])), [2 0 2])
%!assert (size (surfacepoint (1, 1, zeros (0, 2, 3), [0 0 1 1], [0 0 .5 1 1], [0 1], [0 .5 1])), [0 2 3])

% A column of parameters gives the point at its first value, an M x N matrix those at
% its first N values, as in CURVEPOINT, with a warning that names the argument; the
% warning can be turned off.
%!shared P2
%! P2 = reshape ([0 0  4 0  0 4  4 4], 2, 2, 2);    # the square [0 4] x [0 4], bilinear
%!warning <parameters U are a 2x1 column: only the first value is evaluated; pass a row, U\(:\)\.', for all of them>
%! surfacepoint (1, 1, P2, [0 0 1 1], [0 0 1 1], [0.25; 1], 0.5);
%!warning <parameters V are a 2x2 matrix: only the first 2 values are evaluated> ...
%! surfacepoint (1, 1, P2, [0 0 1 1], [0 0 1 1], 0.5, [0.25 0.5; 0.75 1]);
%!test
%! warning ("off", "surfacepoint:column", "local");
%! lastwarn ("");
%! assert (surfacepoint (1, 1, P2, [0 0 1 1], [0 0 1 1], [0.25; 1], 0.5), [1; 2]);
%! S = surfacepoint (1, 1, P2, [0 0 1 1], [0 0 1 1], 0.5, [0.25 0.5; 0.75 1]);
%! assert (S, cat (3, [2; 1], [2; 3]));                  # V = 0.25, then 0.75
%! assert (lastwarn (), "");

% Rejected arguments: the identifier's kind is the one CURVEPOINT uses, and the message
% names the argument of the surface, what was expected and what was given.
%!test
%! P = ones (2, 2, 3);  Ku = [0 0 1 1];  Kv = [0 0 .5 1 1];
%! ## The arguments of a valid call, with argument i replaced by x.
%! with = @(i, x) subsasgn ({1, 1, P, Ku, Kv, 0.5, 0.5}, substruct ("{}", {i}), x);
%! cases = {
%!   "count",  "seven inputs required (du, dv, P, Ku, Kv, U, V), got 3", {2, 1, P}
%!   "class",  "degree dv must be a real, full double scalar, got int32", with(2, int32(1))
%!   "class",  "control net P must be a real, full double array, got char", with(3, "abc")
%!   "class",  "control net P must be a real, full double array, got sparse double", with(3, sparse(ones(2)))
%!   "class",  "knot vector Ku must be a real, full double matrix, got logical", with(4, logical(Ku))
%!   "class",  "knot vector Kv must be a real, full double matrix, got complex double", with(5, Kv * 1i)
%!   "class",  "parameters U must be a real, full double matrix, got single", with(6, single(0.5))
%!   "class",  "parameters V must be a real, full double matrix, got cell", with(7, {0.5})
%!   "size",   "control net P must have at most three dimensions, got a 2x2x3x2 array", with(3, ones(2, 2, 3, 2))
%!   "size",   "knot vector Kv must have two dimensions, got a 1x5x2 array", with(5, cat(3, Kv, Kv))
%!   "size",   "parameters V must have two dimensions, got a 1x1x2 array", with(7, cat(3, 0.5, 0.5))
%!   "degree", "degree du must be a scalar, got a 1x2 matrix", with(1, [1 1])
%!   "degree", "degree du must be a scalar, got a 0x0 matrix", with(1, [])
%!   "degree", "degree dv must be finite, got NaN", with(2, NaN)
%!   "degree", "degree du must be at least 0, got -1", with(1, -1.5)
%!   "degree", "degree du 2 needs at least 3 control points in u, size(P, 2), got 2", with(1, 2.9)
%!   "degree", "degree dv 3 needs at least 4 control points in v, size(P, 3), got 3", with(2, 3)
%!   "knots",  "knot vector Ku must be a row or a column, got a 2x4 matrix", with(4, [Ku; Ku])
%!   "knots",  "knot vector Ku needs at least 4 values for 2 control points in u of degree 1, got 3", with(4, [0 0 1])
%!   "knots",  "knot vector Kv must be finite, but knot 3 is Inf", with(5, [0 0 Inf 1 1])
%!   "knots",  "knot vector Kv must be non-decreasing, but knot 3 (0.3) is less than knot 2 (0.30000000000000004)", with(5, [0 0.1+0.2 0.3 1 1])
%!   "knots",  "knot vector Ku gives an empty parameter range [1, 1] in u: knots 2 to 3 are all equal", with(4, [0 1 1 1])
%!   "knots",  "knot vector Kv gives an empty parameter range [0.5, 0.5] in v: knots 2 to 4 are all equal", with(5, [0 0.5 0.5 0.5 1])
%!   "knots",  "knot vector Ku spans more than the largest double (1.7976931348623157e+308): knot 4 (1e+308) minus knot 1 (-1e+308) overflows; scale the knots down", with(4, [-1e308 0 0 1e308])
%!   "knots",  "knot vector Kv spans more than the largest double (1.7976931348623157e+308): knot 5 (1.7976931348623157e+308) minus knot 1 (-1.7976931348623157e+308) overflows; scale the knots down", with(5, [-realmax 0 .5 1 realmax])
%! };
%! for n = 1:rows (cases)
%!   [kind, message, inputs] = cases{n,:};
%!   try
%!     surfacepoint (inputs{:});
%!     error ("row %d: accepted", n);
%!   catch err
%!     assert ({err.identifier, err.message}, {["surfacepoint:" kind], ["surfacepoint: " message]});
%!   end_try_catch
%! endfor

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
