% Derivative of a B-spline curve, as a curve of degree D-1.
%
%   [Q, KD] = CURVEDIFF(D, P, K) returns the control points Q and knot vector KD
%   of the derivative of the non-rational B-spline curve of degree D with
%   control points P and knot vector K. The derivative has degree D-1; evaluate
%   it with CURVEPOINT(D-1, Q, KD, U).
%
%   Arguments
%     D  degree, a scalar, at least 1; truncated toward zero (2.9 is 2).
%     P  control points, DIM x NC with NC >= 2: one row per coordinate, one
%        column per point.
%     K  knot vector, a 1 x NK row of exactly NK = NC+D+1 finite, non-decreasing
%        values, their range K(NK) - K(1) at most realmax.
%
%   Results
%     Q   DIM x (NC-1): Q(:,i) = D / (K(i+D+1) - K(i+1)) * (P(:,i+1) - P(:,i)).
%     KD  1 x (NK-2): K without its first and its last knot.
%   Both sizes come from the sizes of P and K alone. With one result or none,
%   only Q is returned.
%
%   Where D+1 knots K(i+1..i+D+1) are equal (a knot of multiplicity D+1, where
%   the curve may jump), that control point is Inf or -Inf in each coordinate
%   whose difference is non-zero and NaN where it is zero. So where an end value
%   occurs more than D+1 times, each empty basis function at that end has such
%   a control point: NaN where its two points are equal (as after refining at an
%   end of the range, which repeats the end point), Inf or -Inf where they
%   differ. No parameter's span holds it, so CURVEPOINT never reads it.
%
%   Accuracy: each element of Q is D*(P(:,i+1)-P(:,i))/(K(i+D+1)-K(i+1)) within
%   a relative 2*eps/(1-2*eps) (four roundings; proved), plus 2^-1075 where it
%   falls below realmin; it is Inf or -Inf only where that much above the
%   exact value exceeds realmax. This holds also where K(i+D+1)-K(i+1) > 0 is
%   so small that D divided by it overflows (knots closer than the smallest
%   normal double), as then the factor is formed 2^128 times smaller and the
%   product scaled back. It needs P(:,i+1)-P(:,i) finite: control points whose
%   difference exceeds realmax give Inf.
%
%   Errors have identifiers: curvediff:class (an argument is not a real, full
%   double matrix), curvediff:degree (not a finite scalar, or below 1),
%   curvediff:size (fewer than 2 control points, more than two dimensions, or
%   more than 2^31-1 rows or columns), curvediff:knots (not a single row, not
%   exactly NC+D+1 values, which also catches transposed control points, not
%   finite, decreasing, or a range beyond realmax). A message says what was
%   expected and what was given: CURVEDIFF(2, [0 1 2; 0 2 0], [0 0 1 1]) fails
%   with curvediff:knots, and err.message is "knot vector needs exactly 6 values
%   for 3 control points of degree 2, got 4" (in Octave after "curvediff: ").
%   Where P holds its points as rows and P.' would pass, the messages of the
%   control-point and knot counts say so ("P is 8x2, one column per control
%   point: if its rows are the points, pass P.'"). The counts are checked first,
%   with messages that carry no identifier: "Three inputs required" and "Two
%   output required maximum" (in Octave after "curvediff: "; in MATLAB with a
%   line feed at the end).
%
%   Example
%     [Q, KD] = curvediff(2, [0 1 2; 0 2 0], [0 0 0 1 1 1])
%     % Q = [2 2; 4 -4], KD = [0 0 1 1]: the tangent runs from (2,4) to (2,-4).
%
%   See also CURVEPOINT, CURVEREFINE, CURVERAISE.

% SPDX-License-Identifier: BSD-3-Clause

function [Q, KD] = curvediff(d, P, K) %#ok<STOUT,INUSD>
  error('curvediff:notbuilt', ['curvediff: the compiled plug-in curvediff.' mexext ...
         ' is not on the path: build it (make, or build_plugins in the toolbox ' ...
         'folder) and addpath the folder that holds it']);
end

% Demo: a cubic with its tangents, and its derivative: the derivative curve at u is the
% tangent vector of the curve at u.
%!demo
%! P = [0 1 2 3 4; 0 2 3 1 0];
%! K = [0 0 0 0 0.5 1 1 1 1];
%! [Q, KD] = curvediff (3, P, K);
%! u = linspace (0, 1, 200);
%! at = [0 0.25 0.5 0.75 1];
%! C = curvepoint (3, P, K, u);
%! A = curvepoint (3, P, K, at);
%! D = curvepoint (2, Q, KD, u);
%! T = curvepoint (2, Q, KD, at);
%! [grey, blue, red] = deal ([0.5 0.5 0.5], [0.12 0.37 0.75], [0.8 0.25 0.12]);
%! subplot (1, 2, 1);
%! plot (P(1,:), P(2,:), "--o", "color", grey, ...
%!       C(1,:), C(2,:), "-", "color", blue, "linewidth", 2.5);
%! hold on;
%! quiver (A(1,:), A(2,:), T(1,:) / 10, T(2,:) / 10, 0, "color", red, "linewidth", 1.5);
%! hold off;
%! text (2.2, 3.25, "polygon", "color", grey);
%! text (1.5, 1.0, "curve", "color", blue);
%! axis equal;
%! axis ([-0.5 4.9 -1 3.6]);
%! grid on;
%! xlabel ("x");
%! ylabel ("y");
%! title ("the curve, tangents / 10");
%! subplot (1, 2, 2);
%! plot (u, D(1,:), "-", "color", blue, "linewidth", 2.5, ...
%!       u, D(2,:), "-", "color", red, "linewidth", 2.5, ...
%!       at, T, "ks", "markerfacecolor", "k", "markersize", 3);
%! text (0.3, 9, "dy/du", "color", red);
%! text (0.55, 5.2, "dx/du", "color", blue);
%! axis ([-0.05 1.05 -8 14]);
%! axis square;
%! grid on;
%! xlabel ("u");
%! title ("its derivative, curvediff");

% Host tests: run by 'test curvediff' against the built plug-in, and by make test.

%!shared P, K
%! P = [0 1 2; 0 2 0];
%! K = [0 0 0 1 1 1];

% The documented examples, bit for bit.
%!test
%! [Q, KD] = curvediff (2, P, K);
%! assert (Q, [2 2; 4 -4]);
%! assert (KD, [0 0 1 1]);
%!test
%! [Q, KD] = curvediff (2, [0 1 3 4], [0 0 0 0.3 1 1 1]);
%! assert (Q, [2/0.3, 4, 2/(1-0.3)]);
%! assert (KD, [0 0 0.3 1 1]);
%!test
%! [Q, KD] = curvediff (1, [0 3; 0 6], [0 0 2 2]);
%! assert (Q, [1.5; 3]);
%! assert (KD, [0 2]);

% A knot of multiplicity d + 1: that control point is +-Inf, or NaN where the
% difference is zero; the others are untouched.
%!test
%! [Q, KD] = curvediff (1, [0 2 2 5; 0 1 3 3], [0 0 0.5 0.5 1 1]);
%! assert (Q, [4 NaN 6; 2 Inf 0]);
%! assert (KD, [0 0.5 0.5 1]);
% An end value more than D+1 times: the point of the empty basis function at that end is
% Inf where its two points differ, NaN where they are equal, as after refining at the end.
%!assert (curvediff (2, [0 1 3 4 5 7; 0 2 3 1 0 7], [0 0 0 1 2 3 3 3 3]), [2 2 1 2 Inf; 4 1 -2 -2 Inf])
%!test
%! [Q, KQ] = curverefine (2, [0 1 3 4 5; 0 2 3 1 0], [0 0 0 1 2 3 3 3], 3);
%! assert (curvediff (2, Q, KQ)(:, end), [NaN; NaN]);

% Knots closer than the smallest normal double, where D divided by K(i+D+1) - K(i+1)
% overflows: the exact points (powers of two here), Inf only beyond realmax.
%!assert (curvediff (1, [0 2^-1000], [0 0 2^-1074 2^-1074]), 2^74)
%!assert (curvediff (1, [0 1 1; 0 -2^-1000 -2^-1000], [0 0 2^-1074 1 1]), [Inf 0; -2^74 0])
%!test
%! ## The derivative of the same curve with its knots scaled up exactly by 2^100, scaled
%! ## down alike, within the accuracy the help states.
%! Pd = [1 2 4 3 5; 0 1 0 1 2] * 1e-300;
%! Kd = [0 0 0 1e-310 3e-310 5e-310 5e-310 5e-310];
%! Q = curvediff (2, Pd, Kd);
%! assert (all (isfinite (Q(:))));
%! assert (Q, curvediff (2, Pd, Kd * 2^100) * 2^100, -4 * eps)

% The derivative curve matches central differences of the curve. Pc and Kc are the
% tests' cubic with a double knot (cubic_2d in tests/support/fixtures.h).
%!test
%! Pc = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%! Kc = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! [Q, KD] = curvediff (3, Pc, Kc);
%! u = [0.1 0.7 1.2 2 2.9];
%! h = 1e-6;
%! fd = (curvepoint (3, Pc, Kc, u + h) - curvepoint (3, Pc, Kc, u - h)) / (2 * h);
%! assert (curvepoint (2, Q, KD, u), fd, 1e-6 * max (abs (fd(:))));

% Results and slots: one result or none gives the control points only.
%!test
%! curvediff (2, P, K);
%! assert (ans, [2 2; 4 -4]);
%!assert (curvediff (2, P, K), [2 2; 4 -4])
%!assert (curvediff (2.9, P, K), [2 2; 4 -4])

% Sizes come from the arguments. A degree above NC-1 with its NC+D+1 knots is
% differentiated as given.
%!test
%! [Q, KD] = curvediff (3, [0 1 3], [0 0 0 1 2 3 3]);
%! assert (Q, [1.5 2]);
%! assert (KD, [0 0 1 2 3]);
%!test
%! [Q, KD] = curvediff (2, zeros (0, 3), K);
%! assert (size (Q), [0 2]);
%! assert (KD, [0 0 1 1]);

% Wrong counts: the messages as the user sees them.
%!error <curvediff: Three inputs required> curvediff (2, [0 1 2; 0 2 0])
%!error <curvediff: Three inputs required> curvediff (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 1)
%!error <curvediff: Two output required maximum> [a, b, c] = curvediff (2, [0 1 2; 0 2 0], [0 0 0 1 1 1])

% Input outside the preconditions: clear errors with identifiers.
%!error id=curvediff:class curvediff (int8 (2), P, K)
%!error id=curvediff:class curvediff (2, single (P), K)
%!error id=curvediff:class curvediff (2, P, K > 0)
%!error id=curvediff:class curvediff (2, P, "abcdef")
%!error id=curvediff:class curvediff (2, P * 1i, K)
%!error id=curvediff:class curvediff (2, sparse (P), K)
%!error id=curvediff:class curvediff (2, {P}, K)
%!error <knot vector must be a real, full double matrix, got function_handle> curvediff (2, P, @sin)
%!error <degree must be a scalar, got a 0x0 matrix> curvediff ([], P, K)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got NaN> curvediff (NaN, P, K)
%!error <got 3e\+09> curvediff (3e9, P, K)
%!error <curvediff: degree must be at least 1, got 0; a curve of degree 0 is constant between its knots, so its derivative there is 0> curvediff (0, P, K)
%!error <degree must be at least 1, got 0> curvediff (-0.5, P, K)
%!error <degree must be at least 1, got -2> curvediff (-2, P, K)
%!error <the derivative needs at least 2 control points, got 1> curvediff (1, [1; 2], [0 0 1])
%!error id=curvediff:size curvediff (1, zeros (2, 0), [0 1])
%!error <knot vector must be a single row, got a 6x1 matrix> curvediff (2, P, K')
%!error <knot vector must be a single row, got a 2x3 matrix> curvediff (2, P, [0 0 0; 1 1 1])
%!error <knot vector needs exactly 6 values for 3 control points of degree 2, got 4> curvediff (2, P, [0 0 1 1])
%!error <knot vector needs exactly 103 values> curvediff (99, P, K)
%!error <knot vector needs exactly 7 values for 4 control points of degree 2, got 6> curvediff (2, [0 1 3 4], K)
%!error <knot vector needs exactly 6 values for 3 control points of degree 2, got 7> curvediff (2, P, [K 2])
% A NaN control point gives NaN in that coordinate of the two points formed from it.
%!assert (find (isnan (curvediff (3, [0 1 NaN 3 4 5 6; 0 2 3 1 0 2 1], [0 0 0 0 0.25 0.5 0.75 1 1 1 1]))), [3; 5])

% Transposed control points (3 x 2) do not fit the knot count, and the message says so.
%!error <knot vector needs exactly 5 values for 2 control points of degree 2, got 6; P is 3x2, one column per control point: if its rows are the points, pass P\.'> curvediff (2, P', K)
%!error <the derivative needs at least 2 control points, got 1; P is 3x1, one column per control point: if its rows are the points, pass P\.'> curvediff (2, [0; 1; 2], K)
%!error <knot vector needs exactly 5 values for 2 control points of degree 2, got 6$> curvediff (2, ones (4, 2), K)
%!error <curvediff: knot range exceeds the largest double \(1.7976931348623157e\+308\): knot 6 \(1e\+308\) minus knot 1 \(-1e\+308\) overflows; scale the knots down> curvediff (2, P, [-1 -1 -1 1 1 1] * 1e308)
%!test
%! ## Knots just within the largest double: the derivative of the same curve over knots
%! ## scaled down, scaled up alike.
%! [Q, KD] = curvediff (2, P, [-1 -1 -1 1 1 1] * 8.98e307);
%! assert (Q * 2 * 8.98e307, [2 2; 4 -4], 8 * eps);
%! assert (KD, [-1 -1 1 1] * 8.98e307);
%!error <knot vector must be finite, but knot 4 is NaN> curvediff (2, P, [0 0 0 NaN 1 1])
%!error <knot vector must be finite, but knot 1 is NaN> curvediff (2, P, [NaN 0 0 1 1 1])
%!error <but knot 6 is Inf> curvediff (2, P, [0 0 0 1 1 Inf])
%!error <knot 4 \(0.5\) is less than knot 3 \(1\)> curvediff (2, P, [0 0 1 0.5 1 1])
%!error <knot 6 \(0.5\) is less than knot 5 \(1\)> curvediff (2, P, [0 0 0 1 1 0.5])
%!error <curvediff: control points must have two dimensions, got a 2x3x1x2 array> curvediff (2, ones (2, 3, 1, 2), K)

% Sizes beyond int, on empty arrays that cost no memory.
%!error <too many columns in control points \(2147483648; at most 2147483647\)> curvediff (2, zeros (0, 2^31), K)
%!error id=curvediff:size curvediff (2, P, zeros (2^31, 0))

% A rejected call leaves the session working.
%!test
%! err = [];
%! try
%!   curvediff (2, P, [0 0 1 0.5 1 1]);
%! catch err
%! end_try_catch
%! assert (! isempty (err), "the call was not rejected");
%! assert (err.identifier, "curvediff:knots");
%! assert (curvediff (2, P, K), [2 2; 4 -4]);

% The help text answers.
%!test
%! text = get_help_text ("curvediff");
%! assert (! isempty (strfind (text, "Derivative of a B-spline curve")));
%! assert (! isempty (strfind (text, "Example")));

% Knots that are not clamped are differentiated as given.
%!test
%! [Q, KD] = curvediff (2, [0 1 3 4 5; 0 2 3 1 0], [0 1 2 3 4 5 6 7]);
%! assert (Q, [1 2 1 1; 2 1 -2 -1]);
%! assert (KD, [1 2 3 4 5 6]);
