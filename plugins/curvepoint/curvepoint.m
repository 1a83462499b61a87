% Points of a B-spline curve at a row of parameters.
%
%   R = CURVEPOINT(D, P, K, U) evaluates the non-rational B-spline curve of
%   degree D with control points P and knot vector K at each parameter in U.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2),
%        0 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector of NC+D+1 finite, non-decreasing values, a row or a
%        column, not a matrix; their range, last minus first, at most realmax;
%        for D >= 1 the parameter range [K(D+1), K(NC+1)] not empty. Knots
%        beyond the first NC+D+1 are not read, with the warning
%        curvepoint:extraknots ("knot vector has 10 values, but 5 control
%        points of degree 2 use only the first 8, K(1:8)"), which ends with the
%        hint below where P holds its points as rows and P.' fits the knots;
%        warning('off', 'curvepoint:extraknots') silences it.
%     U  parameters, a 1 x NU row. Only the columns count: a column gives the
%        point at its first value, an M x N matrix the points at its first N
%        values, each with the warning curvepoint:column ("parameters are a
%        100x1 column: only the first value is evaluated; pass a row, U(:).',
%        for all of them"). warning('off', 'curvepoint:column') silences it.
%
%   Result
%     R  DIM x NU: column i is the point of the curve at U(i). An empty U gives
%        a DIM x 0 result.
%
%   The end parameter K(NC+1) gives the curve's end point, also where the end
%   knot repeats more than D+1 times (as after refining with linspace up to the
%   end). Parameters outside [K(D+1), K(NC+1)] are evaluated on the nearest
%   non-empty end span: the end piece's polynomial extended. Its basis values
%   come from differences U - K(i), so far out, once |U| is some 2^52 times the
%   knot spacing (or U - K(i) overflows), they give Inf and NaN. Inf and -Inf
%   give NaN for D >= 1 (the arithmetic at infinity) and the end control points
%   for D = 0. A NaN parameter gives a NaN column (for D = 0, the last control
%   point).
%
%   A NaN control point gives NaN wherever it is one of the D+1 points of the
%   parameter's span, also where its basis function is zero (0 * NaN is NaN):
%   with a clamped start, a NaN in P(:,2) makes the point at K(1) NaN, not
%   P(:,1). An Inf or -Inf control point gives Inf or -Inf where its basis
%   function is positive (NaN where the two meet) and NaN where it is zero.
%
%   Accuracy: for U(i) within [K(D+1), K(NC+1)], each coordinate c of R(:,i)
%   is within G*M of the exact point of the curve, G = 3.5*D*eps/(1-3.5*D*eps)
%   and M the largest abs(P(c,j)) among the D+1 control points of U(i)'s span.
%   Proved for this order of operations: within the range every term of the
%   basis recurrence is non-negative, so no rounding is magnified. Underflow
%   adds at most ((D+1)^2*(W+1)*M + D+1)*2^-1075, W = K(NC+D+1) - K(1). Spans
%   shorter than realmin keep the bound: where the recurrence's quotients
%   would overflow there, it runs on weights in [0, 1] instead.
%
%   Errors have identifiers: curvepoint:class (an argument is not a real, full
%   double matrix), curvepoint:degree (not a finite scalar, or outside 0..NC-1),
%   curvepoint:knots (a matrix, too few, not finite, decreasing, a range beyond
%   realmax, or an empty parameter range), curvepoint:size (more than two
%   dimensions, or more than 2^31-1 rows or columns). A message says what was
%   expected and what was given: with P and K of the example,
%   CURVEPOINT(2, P, K(1:6), 0.5) fails with curvepoint:knots, and err.message
%   is "knot vector needs at least 8 values for 5 control points of degree 2,
%   got 6" (in Octave after "curvepoint: "). Where P holds its points as rows
%   (as plot takes them) and P.' would pass, the degree and knot messages say
%   so: "P is 8x2, one column per control point: if its rows are the points,
%   pass P.'".
%   The counts are checked first, with messages that carry no identifier: "Four
%   inputs required" and "One output required" (in Octave after "curvepoint: ";
%   in MATLAB with a line feed at the end).
%
%   Example
%     P = [0 1 3 4 5; 0 2 3 1 0];          % planar quadratic, 5 control points
%     K = [0 0 0 1 2 3 3 3];
%     R = curvepoint(2, P, K, [0 0.5 1 3])
%     % R = [0 1 2 5; 0 1.625 2.5 0]
%
%   See also CURVEDIFF, CURVEREFINE, CURVERAISE.

% SPDX-License-Identifier: BSD-3-Clause

function R = curvepoint(d, P, K, U) %#ok<STOUT,INUSD>
  error('curvepoint:notbuilt', ['curvepoint: the compiled plug-in curvepoint.' mexext ...
         ' is not on the path: build it (make, or build_plugins in the toolbox ' ...
         'folder) and addpath the folder that holds it']);
end

% Demo: the curve, its control polygon and its points at the knots.
%!demo
%! P = [0 1 3 4 5; 0 2 3 1 0];
%! K = [0 0 0 1 2 3 3 3];
%! C = curvepoint (2, P, K, linspace (0, 3, 200));
%! A = curvepoint (2, P, K, [0 1 2 3]);
%! [grey, blue] = deal ([0.5 0.5 0.5], [0.12 0.37 0.75]);
%! plot (P(1,:), P(2,:), "--o", "color", grey, ...
%!       C(1,:), C(2,:), "-", "color", blue, "linewidth", 2.5, ...
%!       A(1,:), A(2,:), "ks", "markerfacecolor", "k", "markersize", 4);
%! text (3.2, 3.1, "control polygon", "color", grey);
%! text (1.6, 1.2, "curve", "color", blue);
%! text (A(1,:) + 0.2, A(2,:) - 0.2, {"u = 0", "u = 1", "u = 2", "u = 3"});
%! axis equal;
%! axis ([-0.5 6 -0.6 3.6]);
%! grid on;
%! xlabel ("x");
%! ylabel ("y");
%! title ("curvepoint (2, P, K, U): a quadratic B-spline curve");

% Host tests: run by 'test curvepoint' against the built plug-in, and by make test.

%!shared P, K
%! P = [0 1 3 4 5; 0 2 3 1 0];
%! K = [0 0 0 1 2 3 3 3];

% The documented examples, bit for bit.
%!assert (curvepoint (2, P, K, [0 0.5 1 3]), [0 1 2 5; 0 1.625 2.5 0])
%!assert (curvepoint (1, [0 1 2; 0 1 0], [0 0 1 2 2], [0 0.5 1 1.5 2]), [0 0.5 1 1.5 2; 0 0.5 1 0.5 0])
%!assert (curvepoint (0, [10 20 30], [0 1 2 3], [0 0.5 1 2.5 3]), [10 10 20 30 30])

% Shapes: results are sized from the arguments.
%!assert (size (curvepoint (2, ones (3, 5), K, linspace (0, 3, 7))), [3 7])
%!assert (curvepoint (2, P, K', 0.5), [1; 1.625])
%!assert (size (curvepoint (2, P, K, [])), [2 0])
%!assert (size (curvepoint (2, P, K, zeros (1, 0))), [2 0])
%!assert (size (curvepoint (2, P, K, zeros (0, 3))), [2 0])
%!assert (size (curvepoint (2, zeros (0, 5), K, [0.5 1])), [0 2])
%!assert (curvepoint (2.9, P, K, 0.5), [1; 1.625])
%!assert (curvepoint (-0.5, [4 6], [0 1 2], 1.5), 6)

% Parameters of several rows: only the columns count, and the warning curvepoint:column
% says what was given and what was used.
%!warning id=curvepoint:column assert (curvepoint (2, P, K, [0.5; 1; 3]), [1; 1.625])
%!warning id=curvepoint:column assert (curvepoint (2, P, K, [0.5 3; 1 0]), [1 2; 1.625 2.5])
%!warning <^curvepoint: parameters are a 3x1 column: only the first value is evaluated; pass a row, U\(:\)\.', for all of them$> curvepoint (2, P, K, [0.5; 1; 3]);
%!warning <^curvepoint: parameters are a 2x2 matrix: only the first 2 values, U\(1:2\), are evaluated; pass a row, U\(:\)\.', for all of them$> curvepoint (2, P, K, [0.5 3; 1 0]);
%!test
%! ## warning ("off", "curvepoint:column") silences it; turned into an error, it ends the
%! ## call before anything is made, and the session goes on.
%! state = warning ("query", "curvepoint:column");
%! restore = onCleanup (@() warning (state.state, "curvepoint:column"));
%! warning ("off", "curvepoint:column");
%! lastwarn ("");
%! assert (curvepoint (2, P, K, [0.5; 1; 3]), [1; 1.625]);
%! assert (lastwarn (), "");
%! warning ("error", "curvepoint:column");
%! err = [];
%! try
%!   curvepoint (2, P, K, [0.5; 1; 3]);
%! catch err
%! end_try_catch
%! assert (! isempty (err), "the warning did not become an error");
%! assert (err.identifier, "curvepoint:column");
%! assert (curvepoint (2, P, K, [0.5 1 3]), [1 2 5; 1.625 2.5 0]);

% Knots beyond NC+D+1 are not read: the points of the knots used, with the warning
% curvepoint:extraknots, which says how many the curve uses and to pass P.' where that
% fits the knots.
%!warning id=curvepoint:extraknots assert (curvepoint (2, P, [K 7 8], 0.5), [1; 1.625])
%!warning <^curvepoint: knot vector has 10 values, but 5 control points of degree 2 use only the first 8, K\(1:8\)$> curvepoint (2, P, [K 7 8]', 0.5);
%!warning <^curvepoint: knot vector has 11 values, but 3 control points of degree 2 use only the first 6, K\(1:6\); P is 8x3, one column per control point: if its rows are the points, pass P\.'$> curvepoint (2, rand (8, 3), [0 0 0 0.2 0.4 0.5 0.6 0.8 1 1 1], [0 0.5 1]);
%!warning <^curvepoint: knot vector has 7 values, but 2 control points of degree 1 use only the first 4, K\(1:4\); P is 5x2, one column per control point: if its rows are the points, pass P\.'$> curvepoint (1, P', [0 0 1 2 3 4 4], [0 1 2]);
%!test
%! ## Silenced, and turned into an error that ends the call before anything is made.
%! state = warning ("query", "curvepoint:extraknots");
%! restore = onCleanup (@() warning (state.state, "curvepoint:extraknots"));
%! warning ("off", "curvepoint:extraknots");
%! lastwarn ("");
%! assert (curvepoint (2, P, [K 7 8], [0.5 1]), [1 2; 1.625 2.5]);
%! assert (lastwarn (), "");
%! warning ("error", "curvepoint:extraknots");
%! err = [];
%! try
%!   curvepoint (2, P, [K 7 8], 0.5);
%! catch err
%! end_try_catch
%! assert (! isempty (err), "the warning did not become an error");
%! assert (err.identifier, "curvepoint:extraknots");
%! assert (curvepoint (2, P, K, 0.5), [1; 1.625]);

% No result requested: the point still goes to ans.
%!test
%! curvepoint (2, P, K, 0.5);
%! assert (ans, [1; 1.625]);

% Outside the range: the end pieces' polynomials extended. At +-Inf the arithmetic gives
% NaN for d >= 1 (Inf - Inf in the basis recurrence); for d = 0 the end control points.
%!test
%! R = curvepoint (2, P, K, [-1 4]);
%! first = curvepoint (2, P, K, [0 0.5 1]);
%! last = curvepoint (2, P, K, [2 2.5 3]);
%! assert (R(:,1), first * [6; -8; 3], 1e-12);
%! assert (R(:,2), last * [3; -8; 6], 1e-12);
%!assert (curvepoint (2, P, K, [-Inf Inf NaN]), NaN (2, 3))
%!test
%! ## Far outside, the differences u - K(i) lose every digit of the knot spacing.
%! assert (all (isfinite (curvepoint (2, P, K, [-1e6 1e6])(:))));
%! assert (! any (isfinite (curvepoint (2, P, K, [-1e17 1e17 1.7e308])(:))));

% A NaN control point gives NaN where it is one of the span's points, even where its
% basis function is zero: at the clamped start, only P(:,1) counts, yet x is NaN. An Inf
% one gives Inf where its basis function is positive, NaN where it is zero or meets -Inf.
%!assert (curvepoint (2, [0 NaN 3 4 5; 0 2 3 1 0], K, [0 0.5 3]), [NaN NaN 5; 0 1.625 0])
%!assert (curvepoint (2, [0 Inf 3 4 5; 0 2 3 1 0], K, [0 0.5 1 3]), [NaN Inf Inf 5; 0 1.625 2.5 0])
%!assert (curvepoint (2, [0 Inf -Inf 4 5; 0 2 3 1 0], K, 0.5), [NaN; 1.625])
%!assert (curvepoint (0, [10 20 30], [0 1 2 3], [-Inf Inf NaN]), [10 30 30])

% Wrong counts: the messages as the user sees them.
%!error <curvepoint: Four inputs required> curvepoint (1, 2, 3)
%!error <curvepoint: Four inputs required> curvepoint (1, 2, 3, 4, 5)
%!error <curvepoint: One output required> [a, b] = curvepoint (2, [0 1 3 4 5; 0 2 3 1 0], [0 0 0 1 2 3 3 3], 0.5)

% Input outside the preconditions: clear errors with identifiers.
%!error id=curvepoint:class curvepoint (int32 (2), P, K, 0.5)
%!error id=curvepoint:class curvepoint (2, single (P), K, 0.5)
%!error id=curvepoint:class curvepoint (2, P, K > 1, 0.5)
%!error id=curvepoint:class curvepoint (2, P, "abcdefgh", 0.5)
%!error id=curvepoint:class curvepoint (2, P * 1i, K, 0.5)
%!error id=curvepoint:class curvepoint (2, sparse (P), K, 0.5)
%!error id=curvepoint:class curvepoint (2, P, K, {0.5})
%!error id=curvepoint:class curvepoint (2, P, K, struct ("u", 0.5))
%!error <parameters must be a real, full double matrix, got function_handle> curvepoint (2, P, K, @sin)
%!error <degree must be a scalar, got a 0x0 matrix> curvepoint ([], P, K, 0.5)
%!error <degree must be a scalar, got a 1x2 matrix> curvepoint ([2 2], P, K, 0.5)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got NaN> curvepoint (NaN, P, K, 0.5)
%!error <got Inf> curvepoint (Inf, P, K, 0.5)
%!error <got 3e\+09> curvepoint (3e9, P, K, 0.5)
%!error <degree must be at least 0, got -1> curvepoint (-1, P, K, 0.5)
%!error <curvepoint: degree 2 needs at least 3 control points, got 2> curvepoint (2, [0 1; 0 1], [0 0 0 1 1], 0.5)
%!error id=curvepoint:degree curvepoint (0, zeros (2, 0), [0 1], 0.5)
%!error <knot vector needs at least 8 values for 5 control points of degree 2, got 6> curvepoint (2, P, [0 0 0 1 3 3], 0.5)
%!error <knot vector must be finite, but knot 4 is NaN> curvepoint (2, P, [0 0 0 NaN 2 3 3 3], 0.5)
%!error <but knot 8 is Inf> curvepoint (2, P, [0 0 0 1 2 3 3 Inf], 0.5)
%!error <knot 5 \(1\) is less than knot 4 \(2\)> curvepoint (2, P, [0 0 0 2 1 3 3 3], 0.5)
%!error <knot 5 \(0.3\) is less than knot 4 \(0.30000000000000004\)> curvepoint (2, P, [0 0 0 0.1+0.2 0.3 3 3 3], 0.5)
%!error <knot vector must be a row or a column, got a 2x4 matrix> curvepoint (2, P, reshape (K, 2, 4), 0.5)
%!error <curvepoint: knot range exceeds the largest double \(1.7976931348623157e\+308\): knot 8 \(1e\+308\) minus knot 1 \(-1e\+308\) overflows; scale the knots down> curvepoint (2, P, [-1 -1 -1 -0.5 0.5 1 1 1] * 1e308, 0.5)
%!error <curvepoint: the parameter range \[1, 1\] is empty: knots 3 to 6 are all equal> curvepoint (2, P, [0 0 1 1 1 1 1 2], 1)
%!error <degree 2 needs at least 3 control points, got 2; P is 5x2, one column per control point: if its rows are the points, pass P\.'> curvepoint (2, P', K, 0.5)
%!error <the parameter range \[0, 0\] is empty: knots 2 to 3 are all equal; P is 5x2, one column per control point: if its rows are the points, pass P\.'> curvepoint (1, P', [0 0 0 0 0.5 1 1 1 1], [0 0.5])
%!error <knot vector needs at least 8 values for 5 control points of degree 2, got 6$> curvepoint (2, P, [0 0 0 1 3 3], 0.5)
%!test
%! ## Knots whose range is just within the largest double give the curve of the same
%! ## knots scaled down, at the parameters scaled alike.
%! K1 = [-1 -1 -1 -0.5 0.5 1 1 1];
%! u = linspace (-1, 1, 9);
%! for s = [8.98e307 1e-300]
%!   assert (curvepoint (2, P, K1 * s, u * s), curvepoint (2, P, K1, u), 8 * eps (5));
%! endfor
%!test
%! ## Spans shorter than the smallest normal double, where the quotient of the basis
%! ## recurrence would overflow: the points of the same curve with its knots and
%! ## parameters scaled up exactly by a power of two, within the accuracy the help states.
%! P2 = [1 2 3 4 5; 0 1 0 1 0];
%! K1 = [0 0 0 0 1e-310 1 1 1 1];
%! u = [0 0.25e-310 0.5e-310 1e-310 0.5 1];
%! R = curvepoint (3, P2, K1, u);
%! assert (R(:, [1 end]), P2(:, [1 end]));
%! assert (R, curvepoint (3, P2, K1 * 2^60, u * 2^60), 2 * 3.5 * 3 * eps * 5);
%! u = [3 3.5 4.25 5.5 6];
%! assert (curvepoint (3, P2, (0:8) * 2^-1070, u * 2^-1070), curvepoint (3, P2, 0:8, u), 2 * 3.5 * 3 * eps * 5);
%!error <curvepoint: parameters must have two dimensions, got a 1x2x2 array> curvepoint (2, P, K, ones (1, 2, 2) / 2)
%!error id=curvepoint:size curvepoint (2, ones (2, 5, 1, 2), K, 0.5)
%!error id=curvepoint:size curvepoint (ones (1, 1, 2), P, K, 0.5)

% A rejected call leaves the session working.
%!test
%! err = [];
%! try
%!   curvepoint (2, [0 1; 0 1], [0 0 0 1 1], 0.5);
%! catch err
%! end_try_catch
%! assert (! isempty (err), "the call was not rejected");
%! assert (err.identifier, "curvepoint:degree");
%! assert (err.message, "curvepoint: degree 2 needs at least 3 control points, got 2");
%! assert (curvepoint (2, P, K, 1), [2; 2.5]);

% The help text answers.
%!test
%! text = get_help_text ("curvepoint");
%! assert (! isempty (strfind (text, "Points of a B-spline curve")));
%! assert (! isempty (strfind (text, "Example")));

% Knot vectors that are not clamped, or repeat knots, are evaluated as given.
%!test
%! U = [2 2.5 3 4];
%! R = curvepoint (2, P, [0 1 2 3 4 5 6 7], U);     # uniform, unclamped: range [2, 5]
%! assert (size (R), [2 4]);
%! assert (R(:,1), [0.5; 1]);                        # (P1 + P2) / 2 at the start
%!test
%! ## A knot of multiplicity d + 1 inside: the curve jumps there and the point at the knot
%! ## is the start of the piece on the right.
%! P6 = [0 1 3 4 5 6; 0 2 3 1 0 2];
%! R = curvepoint (2, P6, [0 0 0 1 1 1 2 2 2], [0.5 1 1.5]);
%! assert (R(:,2), P6(:,4));
%! assert (R(:,1), [1.25; 1.75]);                  # the left piece is a Bezier curve
%!test
%! ## An end knot repeated d + 2 times leaves the last span empty: the end parameter
%! ## gives the curve's end point, the left limit on the last non-empty span.
%! assert (curvepoint (2, [0 1 2 3; 0 1 0 0], [0 0 0 1 1 1 1], [0.5 1]), [1 2; 0.5 0]);
%!assert (curvepoint (0, [1 2 3], [0 0.5 1 1], 1), 2)
%!test
%! ## Refining uniformly inserts the end value too, repeating the end knot d + 2 times;
%! ## the refined curve still has the original points, its end point included.
%! [Q, KQ] = curverefine (2, P, K, linspace (0, 3, 11));
%! u = linspace (0, 3, 101);
%! assert (curvepoint (2, Q, KQ, u), curvepoint (2, P, K, u), 8 * eps (5));
%! assert (curvepoint (2, Q, KQ, 3), P(:,end));

% Sizes beyond int are rejected before anything is read.
%!error <too many columns in control points \(2147483648; at most 2147483647\)> curvepoint (2, zeros (0, 2^31), [0 0 0 1 1 1], 0.5)
%!error id=curvepoint:size curvepoint (2, [0 1 3 4 5; 0 2 3 1 0], [0 0 0 1 2 3 3 3], zeros (2^31, 0))
