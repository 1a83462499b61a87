% Insert knots into a B-spline curve, keeping its shape.
%
%   [Q, KR] = CURVEREFINE(D, P, K, X) returns the control points Q and knot
%   vector KR of the non-rational B-spline curve of degree D with control points
%   P and knot vector K after the new knots X have been inserted, all in one
%   sweep. The curve of degree D over Q and KR is the curve over P and K at
%   every parameter, up to rounding.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2),
%        0 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector, a 1 x NK row of exactly NK = NC+D+1 finite,
%        non-decreasing values, their range K(NK) - K(1) at most realmax.
%     X  new knots, a 1 x NX row, non-decreasing, within [K(D+1), K(NC+1)];
%        values equal to existing knots raise their multiplicity. Only the
%        columns count: a column inserts its first value only, an M x N matrix
%        its first N values in storage order, each with the warning
%        curverefine:column ("new knots are a 3x1 column: only the first value
%        is inserted; pass a row, X(:).', for all of them");
%        warning('off', 'curverefine:column') silences it. An empty X ([],
%        zeros(1,0), zeros(0,3)) returns the curve unchanged.
%
%   Results
%     Q   DIM x (NC+NX) control points.
%     KR  1 x (NK+NX): K and X merged in non-decreasing order.
%   With one result or none, only Q is returned.
%
%   Accuracy: each coordinate c of each point Q(:,i) whose basis function is
%   not empty (KR(i) < KR(i+D+1)) is within 4*m*eps*max(abs(P(c,:))) of the
%   exact one, to first order in eps, plus m*2^-1074 where products fall below
%   realmin; m, at most NX, is the largest number of new knots X(j0..j1) with
%   fewer than D old knots strictly between X(j0) and X(j1): 1 for one new
%   knot, at most D for one new knot in each span, none equal to an old knot.
%   Proved for this order of operations: a point passes through at most m
%   blends a*x + (1-a)*y with a in [0, 1], each adding at most 8 roundings of
%   max(abs(P(c,:))). Knots closer than realmin keep the bound, as every weight
%   a is a quotient of knot differences, exact there. The points of empty
%   basis functions play no part in the curve.
%
%   Errors have identifiers: curverefine:class (an argument is not a real, full
%   double matrix), curverefine:degree (not a finite scalar, or outside
%   0..NC-1), curverefine:knots (not a single row, not exactly NC+D+1 values,
%   not finite, decreasing, or a range beyond realmax), curverefine:newknots
%   (NaN, out of order, or outside the parameter range), curverefine:size (more
%   than two dimensions, or more than 2^31-1 rows or columns, in an argument or
%   a result). A message says what was expected and what was given: with P and
%   K of the example, CURVEREFINE(3, P, K, 1.5) fails with curverefine:newknots,
%   and err.message is "new knots must lie within the parameter range [0, 1],
%   but new knot 1 is 1.5" (in Octave after "curverefine: "). Where P holds its
%   points as rows and P.' would pass, the degree and knot messages say so ("P
%   is 8x2, one column per control point: if its rows are the points, pass
%   P.'"). The counts are checked first, with messages that carry no
%   identifier: "Four inputs required" and "Maximum of two outputs required" (in
%   Octave after "curverefine: "; in MATLAB with a line feed at the end).
%
%   Example
%     P = [0 1 2 3 4; 0 2 3 1 0];          % a planar cubic, 5 control points
%     K = [0 0 0 0 0.5 1 1 1 1];
%     [Q, KR] = curverefine(3, P, K, [0.5 0.5 0.5])
%     % Q  = [0 1 1.5 2    2    2.5 3 4
%     %       0 2 2.5 2.25 2.25 2   1 0]   (the point at 0.5 stands twice)
%     % KR = [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]
%
%   See also CURVEPOINT, CURVEDIFF, CURVERAISE.

% SPDX-License-Identifier: BSD-3-Clause

function [Q, KR] = curverefine(d, P, K, X) %#ok<STOUT,INUSD>
  error('curverefine:notbuilt', ['curverefine: the compiled plug-in curverefine.' mexext ...
         ' is not on the path: build it (make, or build_plugins in the toolbox ' ...
         'folder) and addpath the folder that holds it']);
end

% Demo: the refined control polygon lies closer to the same curve.
%!demo
%! P = [0 1 2 3 4; 0 2 3 1 0];
%! K = [0 0 0 0 0.5 1 1 1 1];
%! [Q, KR] = curverefine (3, P, K, [0.25 0.5 0.75]);
%! C = curvepoint (3, P, K, linspace (0, 1, 200));
%! [grey, blue, red] = deal ([0.5 0.5 0.5], [0.12 0.37 0.75], [0.8 0.25 0.12]);
%! plot (P(1,:), P(2,:), "--o", "color", grey, ...
%!       Q(1,:), Q(2,:), "-o", "color", red, "markerfacecolor", red, "markersize", 3, ...
%!       C(1,:), C(2,:), "-", "color", blue, "linewidth", 2.5);
%! text (2.15, 3.05, "control polygon", "color", grey);
%! text (2.7, 2.2, "refined polygon", "color", red);
%! text (1.3, 1.1, "curve", "color", blue);
%! axis equal;
%! axis ([-0.5 4.5 -0.5 3.5]);
%! grid on;
%! xlabel ("x");
%! ylabel ("y");
%! title ("curverefine (3, P, K, [0.25 0.5 0.75]): the same curve, 8 points");

% Host tests: run by 'test curverefine' against the built plug-in, and by make test.

%!shared P, K
%! P = [0 1 2 3 4; 0 2 3 1 0];
%! K = [0 0 0 0 0.5 1 1 1 1];

% The documented examples, bit for bit.
%!test
%! [Q, KR] = curverefine (3, P, K, [0.5 0.5 0.5]);
%! assert (Q, [0 1 1.5 2 2 2.5 3 4; 0 2 2.5 2.25 2.25 2 1 0]);
%! assert (KR, [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]);
%!test
%! [Q, KR] = curverefine (3, P, K, 0.5);
%! assert (Q, [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0]);
%! assert (KR, [0 0 0 0 0.5 0.5 1 1 1 1]);
%!test
%! [Q, KR] = curverefine (3, P, K, 0);
%! assert (Q, [0 0 1 2 3 4; 0 0 2 3 1 0]);
%! assert (KR, [0 0 0 0 0 0.5 1 1 1 1]);
%!test
%! [Q, KR] = curverefine (3, P, K, 1);
%! assert (Q, [P, [4; 0]]);
%! assert (KR, [0 0 0 0 0.5 1 1 1 1 1]);
%!test
%! [Q, KR] = curverefine (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 0.5);
%! assert (Q, [0 0.5 1.5 2; 0 1 1 0]);
%! assert (KR, [0 0 0 0.5 1 1 1]);
%!test
%! [Q, KR] = curverefine (0, [1 2], [0 0.5 1], 0.25);
%! assert (Q, [1 1 2]);
%! assert (KR, [0 0.25 0.5 1]);

% The refined curve is the same curve; knots inserted together or one by one give the
% same knot vector. Pc and Kc are the tests' cubic with a double knot (cubic_2d in
% tests/support/fixtures.h).
%!test
%! Pc = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%! Kc = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! X = [0 0.2 1 1 1.5 2.25 2.9 3];
%! [Q, KR] = curverefine (3, Pc, Kc, X);
%! assert (KR, sort ([Kc X]));
%! u = linspace (0, 3 - eps (3), 61);
%! assert (curvepoint (3, Q, KR, u), curvepoint (3, Pc, Kc, u), 64 * eps (10));
%! Q1 = Pc;  K1 = Kc;
%! for x = X
%!   [Q1, K1] = curverefine (3, Q1, K1, x);
%! endfor
%! assert (K1, KR);

% Results and slots: one result or none gives the control points only.
%!test
%! curverefine (3, P, K, 0.5);
%! assert (ans, [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0]);
%!assert (curverefine (3.9, P, K, 0.5), [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0])
%!assert (curverefine (-0.5, [1 2], [0 0.5 1], 0.25), [1 1 2])

% Sizes come from the arguments. A column of new knots inserts only its first value (the
% others are not read), and the warning curverefine:column says so.
%!warning id=curverefine:column
%! [Q, KR] = curverefine (3, P, K, [0.5; NaN; 7]);
%! assert (Q, [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0]);
%! assert (KR, [0 0 0 0 0.5 0.5 1 1 1 1]);
%!warning <^curverefine: new knots are a 3x1 column: only the first value is inserted; pass a row, X\(:\)\.', for all of them$> curverefine (3, P, K, [0.5; NaN; 7]);
%!warning <^curverefine: new knots are a 2x2 matrix: only the first 2 values, X\(1:2\), are inserted; pass a row, X\(:\)\.', for all of them$> curverefine (3, P, K, [0.25 0.5; 0.5 1]);
%!test
%! ## warning ("off", "curverefine:column") silences it.
%! state = warning ("query", "curverefine:column");
%! restore = onCleanup (@() warning (state.state, "curverefine:column"));
%! warning ("off", "curverefine:column");
%! lastwarn ("");
%! assert (curverefine (3, P, K, [0.5; 0.25]), [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0]);
%! assert (lastwarn (), "");
% No new knots: the curve unchanged.
%!test
%! for X = {[], zeros(1, 0), zeros(0, 3)}
%!   [Q, KR] = curverefine (3, P, K, X{1});
%!   assert (Q, P);
%!   assert (KR, K);
%! endfor
%!test
%! [Q, KR] = curverefine (3, zeros (0, 5), K, [0.25 1]);
%! assert (size (Q), [0 7]);
%! assert (KR, [0 0 0 0 0.25 0.5 1 1 1 1 1]);

% A new knot may raise a multiplicity beyond d + 1: it is inserted, the curve's point
% there repeats, and the curve is unchanged.
%!test
%! [Q, KR] = curverefine (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], [0.25 0.25 0.25 0.25]);
%! assert (Q, [0 0.25 0.5 0.5 0.5 1.25 2; 0 0.5 0.75 0.75 0.75 1.5 0]);
%! assert (KR, [0 0 0 0.25 0.25 0.25 0.25 1 1 1]);
%! assert (curvepoint (2, Q, KR, 0.5), [1; 1]);

% Wrong counts: the messages as the user sees them.
%!error <curverefine: Four inputs required> curverefine (3, [0 1 2 3 4], [0 0 0 0 0.5 1 1 1 1])
%!error <curverefine: Four inputs required> curverefine (1, 2, 3, 4, 5)
%!error <curverefine: Maximum of two outputs required> [a, b, c] = curverefine (3, [0 1 2 3 4], [0 0 0 0 0.5 1 1 1 1], 0.5)

% Input outside the preconditions: clear errors with identifiers.
%!error id=curverefine:class curverefine (uint8 (3), P, K, 0.5)
%!error id=curverefine:class curverefine (3, single (P), K, 0.5)
%!error id=curverefine:class curverefine (3, P, K > 0, 0.5)
%!error id=curverefine:class curverefine (3, P, K, "a")
%!error id=curverefine:class curverefine (3, P, K, 0.5i)
%!error id=curverefine:class curverefine (3, P, sparse (K), 0.5)
%!error id=curverefine:class curverefine (3, P, K, {0.5})
%!error <new knots must be a real, full double matrix, got function_handle> curverefine (3, P, K, @sin)
%!error <degree must be a scalar, got a 1x2 matrix> curverefine ([3 3], P, K, 0.5)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got Inf> curverefine (Inf, P, K, 0.5)
%!error <curverefine: degree must be at least 0, got -1> curverefine (-1, P, K, 0.5)
%!error <degree 5 needs at least 6 control points, got 5> curverefine (5, P, [K 1 1], 0.5)
%!assert (any (isnan (curverefine (3, [0 NaN 2 3 4; 0 2 3 1 0], K, [0.25 0.75])), 2), [true; false])
%!error <degree 3 needs at least 4 control points, got 2; P is 5x2, one column per control point: if its rows are the points, pass P\.'> curverefine (3, P', K, 0.5)
%!error <curverefine: knot range exceeds the largest double \(1.7976931348623157e\+308\): knot 9 \(1e\+308\) minus knot 1 \(-1e\+308\) overflows; scale the knots down> curverefine (3, P, [-1 -1 -1 -1 0 1 1 1 1] * 1e308, 0)
%!test
%! ## Knots just within the largest double: the points of the same refinement on knots
%! ## scaled down.
%! K1 = [-1 -1 -1 -1 0 1 1 1 1];
%! [Q, KR] = curverefine (3, P, K1 * 8.98e307, [-0.5 0 0.5] * 8.98e307);
%! assert (Q, curverefine (3, P, K1, [-0.5 0 0.5]), 8 * eps (4));
%! assert (KR, sort ([K1, -0.5 0 0.5]) * 8.98e307);
%!error id=curverefine:degree curverefine (0, zeros (2, 0), 0, 0.5)
%!error <knot vector must be a single row, got a 9x1 matrix> curverefine (3, P, K', 0.5)
%!error <knot vector must be a single row, got a 3x3 matrix> curverefine (3, P, reshape (K, 3, 3), 0.5)
%!error <knot vector needs exactly 9 values for 5 control points of degree 3, got 8> curverefine (3, P, [0 0 0 0 1 1 1 1], 0.5)
%!error <knot vector needs exactly 9 values for 5 control points of degree 3, got 10> curverefine (3, P, [K 2], 0.5)
%!error <knot vector must be finite, but knot 5 is NaN> curverefine (3, P, [0 0 0 0 NaN 1 1 1 1], 0.5)
%!error <knot 9 \(0.9\) is less than knot 8 \(1\)> curverefine (3, P, [0 0 0 0 0.5 1 1 1 0.9], 0.5)
%!error <curverefine: new knots must be non-decreasing, but new knot 3 \(0.25\) is less than new knot 2 \(0.75\)> curverefine (3, P, K, [0.5 0.75 0.25])
%!error <new knots must not be NaN, but new knot 2 is NaN> curverefine (3, P, K, [0.25 NaN])
%!error <new knots must lie within the parameter range \[0, 1\], but new knot 1 is -0.125> curverefine (3, P, K, [-0.125 0.5])
%!error <new knots must lie within the parameter range \[0, 1\], but new knot 2 is 1.5> curverefine (3, P, K, [0.5 1.5])
%!error <but new knot 1 is -Inf> curverefine (3, P, K, -Inf)
%!error <curverefine: new knots must have two dimensions, got a 1x1x2 array> curverefine (3, P, K, cat (3, 0.25, 0.5))
% A matrix of new knots: its first (column count) values in storage order.
%!error <new knot 2 is -3> curverefine (3, P, K, [0.25 0.5; -3 9])

% Knots closer than the smallest normal double: every weight is a quotient of knot
% differences, exact there, so the result is that of the knots scaled up exactly by 2^60,
% bit for bit, and the same curve within the accuracy the helps state (m = 3 here).
%!test
%! Pr = [1 2 4 3 5; 0 1 0 1 2];
%! Kr = [0 0 0 0 1e-310 5e-310 5e-310 5e-310 5e-310];
%! X = [0.5e-310 2e-310 2e-310];
%! [Q, KQ] = curverefine (3, Pr, Kr, X);
%! [Q2, KQ2] = curverefine (3, Pr, Kr * 2^60, X * 2^60);
%! assert (isequal (Q, Q2) && isequal (KQ * 2^60, KQ2));
%! u = linspace (0, 5e-310, 11);
%! assert (curvepoint (3, Q, KQ, u), curvepoint (3, Pr, Kr, u), 2 * 3.5 * 3 * eps * 5);

% Sizes beyond int, on empty arrays that cost no memory (result sizes beyond int need
% gigabytes of knots; the stand-in tests cover them).
%!error <too many columns in new knots \(2147483648; at most 2147483647\)> curverefine (3, P, K, zeros (0, 2^31))
%!error id=curverefine:size curverefine (3, zeros (2^31, 0), K, 0.5)

% A rejected call leaves the session working.
%!test
%! err = [];
%! try
%!   curverefine (3, P, K, [0.75 0.25]);
%! catch err
%! end_try_catch
%! assert (! isempty (err), "the call was not rejected");
%! assert (err.identifier, "curverefine:newknots");
%! assert (curverefine (3, P, K, 0.5), [0 1 1.5 2.5 3 4; 0 2 2.5 2 1 0]);

% The help text answers.
%!test
%! text = get_help_text ("curverefine");
%! assert (! isempty (strfind (text, "Insert knots into a B-spline curve")));
%! assert (! isempty (strfind (text, "Example")));

% Knots that are not clamped are refined as given: the curve stays the same.
%!test
%! P = [0 1 3 4 5; 0 2 3 1 0];
%! K = [0 1 2 3 4 5 6 7];
%! [Q, KR] = curverefine (2, P, K, [2.5 3.5 3.5 4.25]);
%! assert (KR, [0 1 2 2.5 3 3.5 3.5 4 4.25 5 6 7]);
%! U = linspace (2, 5, 31)(1:end-1);
%! assert (curvepoint (2, Q, KR, U), curvepoint (2, P, K, U), 4 * eps (8));
