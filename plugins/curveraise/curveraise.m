% Raise the degree of a B-spline curve, keeping its shape.
%
%   Q = CURVERAISE(D, P, K, T) writes the clamped non-rational B-spline curve of
%   degree D with control points P and knot vector K as a curve of degree D+T,
%   and returns its control points.
%   [Q, KQ] = CURVERAISE(D, P, K, T) also returns its knot vector.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2),
%        1 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector, a 1 x NK row of at least NC+D+1 finite, non-decreasing
%        values; only the first NC+D+1 are used, their range at most realmax.
%        Clamped: its first D+1 values are equal and so are values NC+1 to
%        NC+D+1, and no interior value occurs more than D times (the curve may
%        break there: raise the pieces on either side apart, as the message
%        says). An end value may occur more than D+1 times, as curverefine
%        leaves it after inserting an end of the range: the control points of
%        the empty basis functions at that end, which never weigh in, are
%        dropped first, with as many copies of the end value, and NC counts the
%        others. Knots may lie closer than realmin: every weight is a ratio of
%        knot differences, so the result is the one for K scaled by a power of
%        two, bit for bit.
%     T  degree increment, a scalar >= 0, truncated toward zero; D+T <= 100.
%
%   Results
%     Q   DIM x (NC + T*(S+1)) control points, S the number of distinct interior
%         knot values. The first and last points are those of P (of the
%         points kept), bit for bit.
%     KQ  1 x (NC+D+1 + T*(S+2)) knots: K with every distinct value repeated T
%         more times. T = 0 gives K back, and P up to rounding, less the
%         empty end points and their knots where an end value occurs more than
%         D+1 times.
%
%   Accuracy, proven to first order in eps for every accepted input with finite
%   control points (1 <= D, D+T <= 100, any knots): the raised curve C' stays
%   within 32*(D+T)*eps*M + 2^-1074 of the input curve C at every parameter,
%   where M = max(abs(P(:))) and the distance is the largest coordinate
%   difference max(abs(C(u) - C'(u))). The last term, the smallest subnormal,
%   counts only for points below 2^-900 in size. Finite points give finite
%   results. Two methods, chosen from the input alone (so the same call always
%   gives the same bits):
%     - the published one-sweep degree elevation (Piegl and Tiller, The NURBS
%       Book, A5.9), bit for bit, where D+T <= 37, every point is within 2^1000
%       in size, and a bound of the sweep's rounding, worked out from the knots
%       as it runs, stays within the bound above. One step of it is mended: its
%       knot removal reads the knot it inverts against where the published sweep
%       takes the last knot written. The two differ only where a knot value has
%       at least two copies more than the value before it, and there the
%       published sweep leaves the curve in some cases, from D = 2*T+8 on;
%     - elsewhere a stable method: raising by one T times, each new point an
%       average of points of refinements of the curve, all formed with weights
%       in [0, 1]. Its error is proven to stay below the sum over j = 1..T of
%       4*ceil((D+j-1)/j) + (3 + floor((D+j-2)/(j+1)))/2 units of eps*M, under
%       half the bound above.
%
%   Errors have identifiers: curveraise:class (an argument is not a real, full
%   double matrix), curveraise:degree (not a finite scalar, or outside 1..NC-1,
%   or above 100), curveraise:increment (not a finite scalar, negative, or D+T
%   above 100), curveraise:knots (not a single row, too few, not finite,
%   decreasing, a range beyond realmax, an empty parameter range, not clamped,
%   or an interior value more than D times), curveraise:size (more than two
%   dimensions, a count beyond 2^31-1 or a result too large to hold). A message
%   says what was expected and what was given: with P and K of the example,
%   CURVERAISE(3, P, K, -1) fails with curveraise:increment, and err.message is
%   "increment must be at least 0, got -1" (in Octave after "curveraise: ").
%   Where P holds its points as rows and P.' would pass, the degree and knot
%   messages say so ("P is 8x2, one column per control point: if its rows are
%   the points, pass P.'"). The counts are checked first, with messages that
%   carry no identifier: "Four inputs required" and "Maximum of two outputs
%   required" (in Octave after "curveraise: "; in MATLAB with a line feed at
%   the end).
%
%   Example
%     P = [0 1 2 3 4; 0 2 3 1 0];          % a planar cubic, one interior knot
%     K = [0 0 0 0 0.5 1 1 1 1];
%     [Q, KQ] = curveraise(3, P, K, 1)
%     % Q  = [0 0.75 1.25 2 2.75 3.25 4; 0 1.5 2.25 2.625 1.5 0.75 0]
%     % KQ = [0 0 0 0 0 0.5 0.5 1 1 1 1 1]
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE.

% SPDX-License-Identifier: BSD-3-Clause

function [Q, KQ] = curveraise(d, P, K, t) %#ok<STOUT,INUSD>
  error('curveraise:notbuilt', ['curveraise: the compiled plug-in curveraise.' mexext ...
         ' is not on the path: build it (make, or build_plugins in the toolbox ' ...
         'folder) and addpath the folder that holds it']);
end

% Demo: the raised control polygon of the same curve.
%!demo
%! P = [0 1 2 3 4; 0 2 3 1 0];
%! K = [0 0 0 0 0.5 1 1 1 1];
%! [Q, KQ] = curveraise (3, P, K, 2);
%! C = curvepoint (3, P, K, linspace (0, 1, 200));
%! [grey, blue, red] = deal ([0.5 0.5 0.5], [0.12 0.37 0.75], [0.8 0.25 0.12]);
%! plot (P(1,:), P(2,:), "--o", "color", grey, ...
%!       Q(1,:), Q(2,:), "-o", "color", red, "markerfacecolor", red, "markersize", 3, ...
%!       C(1,:), C(2,:), "-", "color", blue, "linewidth", 2.5);
%! text (2.15, 3.05, "control polygon, degree 3", "color", grey);
%! text (2.4, 2.2, "raised polygon, degree 5", "color", red);
%! text (1.3, 1.1, "curve", "color", blue);
%! axis equal;
%! axis ([-0.5 4.5 -0.5 3.5]);
%! grid on;
%! xlabel ("x");
%! ylabel ("y");
%! title ("curveraise (3, P, K, 2): the same curve, degree 5");

% Host tests: run by 'test curveraise' against the built plug-in, and by make test.

%!shared P, K
%! P = [0 1 2 3 4; 0 2 3 1 0];
%! K = [0 0 0 0 0.5 1 1 1 1];

% The worked cases. Dyadic values come out exact; the others within 1 ulp.
%!test
%! [Q, KQ] = curveraise (3, P, K, 1);
%! assert (Q, [0 0.75 1.25 2 2.75 3.25 4; 0 1.5 2.25 2.625 1.5 0.75 0]);
%! assert (KQ, [0 0 0 0 0 0.5 0.5 1 1 1 1 1]);
%!test
%! [Q, KQ] = curveraise (2, [0 1 3; 0 2 1], [0 0 0 1 1 1], 1);
%! assert (Q, [0 2 5 9; 0 4 5 3] / 3, eps);
%! assert (KQ, [0 0 0 0 1 1 1 1]);
%!test
%! [Q, KQ] = curveraise (4, [0 1 2 3 4 5; 0 2 3 1 0 2], [0 0 0 0 0 0.25 1 1 1 1 1], 1);
%! assert (Q, [0 16 23 39 55 71 84 100; 0 32 43 53 31 9 8 40] / 20, 4 * eps);
%! assert (KQ, [0 0 0 0 0 0 0.25 0.25 1 1 1 1 1 1]);
%!test
%! [Q, KQ] = curveraise (3, [0 1 2 3 4 5 6; 0 2 3 1 0 2 0], [0 0 0 0 0.5 0.5 0.5 1 1 1 1], 1);
%! assert (Q, [0 3 6 9 12 15 18 21 24; 0 6 10 10 4 1 4 6 0] / 4);
%! assert (KQ, [0 0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1 1]);

% Sizes follow the knot structure; the shape is kept.
%!test
%! [Q, KQ] = curveraise (3, P, K, 2);
%! assert ([size(Q), size(KQ)], [2 9 1 15]);
%!test
%! [Q, KQ] = curveraise (3, P, K, 0);
%! assert (KQ, K);
%! assert (Q, P, 4 * eps);
%!test
%! [Q, KQ] = curveraise (3, P, K, 4);
%! u = linspace (0, 1, 101);
%! assert (curvepoint (7, Q, KQ, u), curvepoint (3, P, K, u), 1e-14);
%!test
%! [Q1, K1] = curveraise (3, P, K, 1);
%! [Q2, K2] = curveraise (4, Q1, K1, 2);
%! [Q3, K3] = curveraise (3, P, K, 3);
%! assert (K2, K3);
%! assert (Q2, Q3, 1e-14);
%!assert (size (curveraise (3, ones (3, 5), K, 1)), [3 7])
%!assert (size (curveraise (3, zeros (0, 5), K, 1)), [0 7])
%!assert (curveraise (3.9, P, K, 1.7), curveraise (3, P, K, 1))
%!assert (curveraise (3, P, [K 2 3], 1), curveraise (3, P, K, 1))
%!assert (size (curveraise (2, [0 1 3 4 5; 0 2 3 1 0], [0 0 0 1 2 3 3 3], 98)), [2 299])

% The ends of the double range: finite points give finite results, on the curve; below
% 2^-900 only the rounding of each result into the subnormal range is added.
%!test
%! K5 = [0 0 0 0 0 0.5 1 1 1 1 1];
%! for s = [1, -1]
%!   Q = curveraise (4, s * realmax * ones (1, 6), K5, 1);
%!   assert (all (isfinite (Q)));
%!   assert (abs (Q - s * realmax) <= 2 * eps (realmax));
%! end
%!test
%! [Q, KQ] = curveraise (2, [0 1 3] * 2^-1070, [0 0 0 1 1 1], 1);
%! assert (abs (Q - [0 2/3 5/3 3] * 2^-1070) <= 2^-1075);
% A value standing two or more times more often than the one before it, at degree 10:
% the same curve.
%!test
%! K10 = [zeros(1, 11), 0.25, 0.5 0.5 0.5, ones(1, 11)];
%! P10 = sin (1:15);
%! [Q, KQ] = curveraise (10, P10, K10, 1);
%! u = linspace (0, 1, 201);
%! assert (curvepoint (11, Q, KQ, u), curvepoint (10, P10, K10, u), 1e-12);

% The end points are P's own, -0 too, on either method.
%!test
%! Q = curveraise (2, [-0 2 -0], [0 0 0 1 1 1], 1);
%! assert (1 ./ Q([1 end]), [-Inf -Inf]);
%! Q = curveraise (5, [-0 sin(2:7) -0], [zeros(1, 6), 0.65, 0.655, ones(1, 6)], 2);
%! assert (1 ./ Q([1 end]), [-Inf -Inf]);
% T = 0 with an end value more than D+1 times: K and P less the empty end point.
%!test
%! [Q, KQ] = curveraise (2, [0 1 2 3; 0 2 1 0], [0 0 0 0 1 1 1], 0);
%! assert (Q, [1 2 3; 2 1 0]);
%! assert (KQ, [0 0 0 1 1 1]);
% Knots closer than realmin: the bits of the same knots scaled by 2^64, on the sweep
% (a quadratic) and on the stable method (a cubic whose removal weight is 2^1074).
%!test
%! for c = {{2, [0 0 0 2^-1074 2^-1074 1 1 1]}, {3, [0 0 0 0 1e-310 1 1 1 1]}, ...
%!          {3, [0 0 0 0 2^-1074 2^-1073 1 1 1 1]}}
%!   [d, Kc] = c{1}{:};
%!   Pc = sin (1:numel (Kc) - d - 1);
%!   for t = [1 3]
%!     [Q, KQ] = curveraise (d, Pc, Kc, t);
%!     [Q64, KQ64] = curveraise (d, Pc, Kc * 2^64, t);
%!     assert (Q, Q64);
%!     assert (KQ * 2^64, KQ64);
%!   end
%! end

% One or no result: the points only, to ans when none is asked for.
%!test
%! curveraise (3, P, K, 1);
%! assert (size (ans), [2 7]);

% Wrong counts: the messages as the user sees them.
%!error <curveraise: Four inputs required> curveraise (3, P, K)
%!error <curveraise: Four inputs required> curveraise (3, P, K, 1, 2)
%!error <curveraise: Maximum of two outputs required> [a, b, c] = curveraise (3, [0 1 2 3 4; 0 2 3 1 0], [0 0 0 0 0.5 1 1 1 1], 1)

% Input outside the preconditions: clear errors with identifiers.
%!error id=curveraise:class curveraise (int32 (3), P, K, 1)
%!error id=curveraise:class curveraise (3, single (P), K, 1)
%!error id=curveraise:class curveraise (3, P, K > 0, 1)
%!error id=curveraise:class curveraise (3, P, "abcdefghi", 1)
%!error id=curveraise:class curveraise (3, P * 1i, K, 1)
%!error id=curveraise:class curveraise (3, sparse (P), K, 1)
%!error id=curveraise:class curveraise (3, P, K, {1})
%!error id=curveraise:class curveraise (3, P, K, struct ("t", 1))
%!error <increment must be a real, full double scalar, got function_handle> curveraise (3, P, K, @sin)
%!error <degree must be a scalar, got a 0x0 matrix> curveraise ([], P, K, 1)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got NaN> curveraise (NaN, P, K, 1)
%!error <degree must be a scalar, got a 1x2 matrix> curveraise ([3 3], P, K, 1)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got -Inf> curveraise (-Inf, P, K, 1)
%!error <degree must be finite and from -2147483648 to 2147483647 once truncated toward zero, got 3e\+09> curveraise (3e9, P, K, 1)
%!error <degree must be at least 1, got 0; a curve of degree 0 raised by T is repelem\(P, 1, T\+1\) over repelem\(K, T\+1\)> curveraise (0, P, [0 1 2 3 4 5], 1)
%!test
%! ## What that message says: a step curve raised by T, each span a Bezier piece.
%! [P0, K0, T] = deal ([10 20 30; 1 -1 2], [0 1 1.5 3], 2);
%! u = linspace (0, 3, 61);
%! assert (curvepoint (T, repelem (P0, 1, T+1), repelem (K0, T+1), u), curvepoint (0, P0, K0, u), 1e-13);
%!error <degree must be at least 1, got -1> curveraise (-1, P, K, 1)
%!error <degree 5 needs at least 6 control points, got 5> curveraise (5, P, K, 1)
%!error <degree must be at most 100, got 101> curveraise (101, ones (1, 102), [zeros(1, 102) ones(1, 102)], 0)
%!error <increment must be a scalar, got a 1x2 matrix> curveraise (3, P, K, [1 1])
%!error <increment must be a scalar, got a 0x0 matrix> curveraise (3, P, K, [])
%!error <increment must be finite and from -2147483648 to 2147483647 once truncated toward zero, got Inf> curveraise (3, P, K, Inf)
%!error <increment must be finite and from -2147483648 to 2147483647 once truncated toward zero, got 1e\+10> curveraise (3, P, K, 1e10)
%!error <increment must be at least 0, got -1> curveraise (3, P, K, -1)
%!error <increment 200 would raise degree 3 to 203; the new degree must be at most 100> curveraise (3, P, K, 200)
%!error <increment 98 would raise degree 3 to 101> curveraise (3, P, K, 98)
%!error <increment 2147483647 would raise degree 3 to 2147483650> curveraise (3, P, K, 2147483647)
%!error <knot vector must be a single row, got a 9x1 matrix> curveraise (3, P, K', 1)
%!error <knot vector must be a single row, got a 2x9 matrix> curveraise (3, P, [K; K], 1)
%!error <knot vector must be a single row, got a 0x9 matrix> curveraise (3, P, zeros (0, 9), 1)
%!error <knot vector needs at least 9 values for 5 control points of degree 3, got 8> curveraise (3, P, [0 0 0 0 1 1 1 1], 1)
%!error <knot vector must be finite, but knot 5 is NaN> curveraise (3, P, [0 0 0 0 NaN 1 1 1 1], 1)
%!error <knot vector must be finite, but knot 9 is Inf> curveraise (3, P, [0 0 0 0 0.5 1 1 1 Inf], 1)
%!error <knot 6 \(0.25\) is less than knot 5 \(0.5\)> curveraise (3, P, [0 0 0 0 0.5 0.25 1 1 1], 1)
%!error <knots 1 to 4 must be equal, but knot 1 is 0 and knot 4 is 3> curveraise (3, P, [0 1 2 3 4 5 6 7 8], 1)
%!error <knot 1 is 1 and knot 4 is 1.0000000000000002> curveraise (3, P, [1 1 1 1+eps 2 3 3 3 3], 1)
%!error <curveraise: knot vector must have two dimensions, got a 1x9x2 array> curveraise (3, P, cat (3, K, K), 1)
%!error <knots 6 to 9 must be equal, but knot 6 is 1 and knot 9 is 4> curveraise (3, P, [0 0 0 0 0.5 1 2 3 4], 1)
%!error <knots 4 to 6 must be equal, but knot 4 is 1 and knot 6 is 2$> curveraise (2, [0 1 2], [0 0 0 1 1 2], 1)
%!error <knot 4 is 1 and knot 6 is 3; P is 8x3, one column per control point: if its rows are the points, pass P\.'> curveraise (2, ones (8, 3), [0 0 0 1 2 3 4 5 6 6 6], 1)
%!error <interior knot 0.5 may occur at most 3 times \(the degree\), but occurs 4 times \(knots 5 to 8\), where the curve may break: raise the pieces P\(:, 1:4\) over K\(1:8\) and P\(:, 5:end\) over K\(5:end\) apart> curveraise (3, ones (2, 8), [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1], 1)
%!error <curveraise: the parameter range \[0, 0\] is empty: knots 4 to 6 are all equal> curveraise (3, P, zeros (1, 9), 1)
%!error <curveraise: knot range exceeds the largest double \(1.7976931348623157e\+308\): knot 9 \(1e\+308\) minus knot 1 \(-1e\+308\) overflows; scale the knots down> curveraise (3, P, [-1 -1 -1 -1 0 1 1 1 1] * 1e308, 1)
%!error <degree 3 needs at least 4 control points, got 2; P is 5x2, one column per control point: if its rows are the points, pass P\.'> curveraise (3, P', K, 1)

% An end value more than d + 1 times leaves points whose basis functions are empty: they
% are dropped, and the result is that of the curve without them, bit for bit.
%!test
%! [Q, KQ] = curveraise (3, [NaN(2, 1), P], [0 K], 1);
%! [Q0, KQ0] = curveraise (3, P, K, 1);
%! assert (Q, Q0);
%! assert (KQ, KQ0);
%! [Q, KQ] = curveraise (3, [P, P(:, [end end])], [K 1 1], 2);
%! [Q0, KQ0] = curveraise (3, P, K, 2);
%! assert (Q, Q0);
%! assert (KQ, KQ0);

% Knots just within the largest double: the points raised on the knots scaled down.
%!test
%! K1 = [-1 -1 -1 -1 0 1 1 1 1];
%! [Q, KQ] = curveraise (3, P, K1 * 8.98e307, 2);
%! [Q1, KQ1] = curveraise (3, P, K1, 2);
%! assert (Q, Q1, 8 * eps (4));
%! assert (KQ, KQ1 * 8.98e307);

% A rejected call leaves the session working.
%!test
%! for c = {{[0 1 2 3 4 5 6 7 8], 1, "curveraise:knots"}, {K, 200, "curveraise:increment"}}
%!   [Kc, t, id] = c{1}{:};
%!   err = [];
%!   try
%!     curveraise (3, P, Kc, t);
%!   catch err
%!   end_try_catch
%!   assert (! isempty (err), "the call was not rejected");
%!   assert (err.identifier, id);
%! endfor
%! assert (size (curveraise (3, P, K, 1)), [2 7]);

% The help text answers.
%!test
%! text = get_help_text ("curveraise");
%! assert (! isempty (strfind (text, "Raise the degree of a B-spline curve")));
%! assert (! isempty (strfind (text, "Example")));

% ---- Accuracy: within 32 (D+T) eps max|P| of the input curve at every degree ----------
% Both curves evaluated by curvepoint; |.| the largest coordinate difference.

% The close-knot curve: sin(1:d+3) on the close interior knots 0.65 and 0.655.
%!test
%! u = linspace (0, 1, 2001);
%! for d = [3 4 5 6 8 10 12 15 20 30 50 80 90]
%!   P = sin (1:d+3);
%!   K = [zeros(1, d+1), 0.65, 0.655, ones(1, d+1)];
%!   for t = [0 1 3]
%!     [Q, KQ] = curveraise (d, P, K, t);
%!     err = max (max (abs (curvepoint (d + t, Q, KQ, u) - curvepoint (d, P, K, u))));
%!     assert (err <= 32 * (d + t) * eps * max (abs (P(:))), sprintf ("d = %d, t = %d", d, t));
%!     assert (KQ, sort ([K, repmat([0 0.65 0.655 1], 1, t)]));
%!   end
%! end

% Random clamped curves up to degree 90 by up to 10: a pair of knots 1e-6 of the range
% apart, and interior multiplicities up to D.
%!test
%! rand ("seed", 3);
%! for trial = 1:40
%!   d = 1 + floor (rand * (trial <= 20) * 10 + rand * (trial > 20) * 90);
%!   t = floor (rand * (min (10, 100 - d) + 1));
%!   lo = 4 * rand - 2;
%!   w = 0.5 + 3 * rand;
%!   v = sort (0.02 + 0.96 * rand (1, 2 + floor (5 * rand)));
%!   v(2) = v(1) + 1e-6;
%!   inner = [];
%!   for x = v
%!     inner = [inner, repmat(lo + w * x, 1, 1 + floor (rand * d * (mod (trial, 2) == 0)))];
%!   end
%!   K = [lo * ones(1, d+1), inner, (lo + w) * ones(1, d+1)];
%!   nc = numel (K) - d - 1;
%!   dim = 1 + floor (3 * rand);
%!   P = 2 * rand (dim, nc) - 1;
%!   [Q, KQ] = curveraise (d, P, K, t);
%!   u = [linspace(lo, lo + w, 801), inner];
%!   err = max (max (abs (curvepoint (d + t, Q, KQ, u) - curvepoint (d, P, K, u))));
%!   assert (err <= 32 * (d + t) * eps * max (abs (P(:))), sprintf ("trial %d: d = %d, t = %d", trial, d, t));
%!   assert (size (Q, 2), nc + t * (numel (unique (inner)) + 1));
%! end

% Where the sweep cannot be vouched for, T = 0 gives P and K back exactly.
%!test
%! P = sin (1:13);
%! K = [zeros(1, 11), 0.65, 0.655, ones(1, 11)];
%! [Q, KQ] = curveraise (10, P, K, 0);
%! assert (Q, P);
%! assert (KQ, K);

% A NaN or Inf control point ends in a result of the same size.
%!assert (size (curveraise (3, [0 1 NaN 3 4; 0 2 3 1 0], [0 0 0 0 0.5 1 1 1 1], 2)), [2 9])
%!assert (size (curveraise (3, [0 1 Inf 3 4; 0 2 3 1 0], [0 0 0 0 0.5 1 1 1 1], 2)), [2 9])
%!assert (any (isnan (curveraise (3, [0 1 NaN 3 4; 0 2 3 1 0], [0 0 0 0 0.5 1 1 1 1], 2)), 2), [true; false])

% Near the top of the double range nothing overflows: no extrapolating blend of the
% sweep reaches the result, and the stable method adds weighted points that stay within
% the curve's range.
%!test
%! u = linspace (0, 1, 501);
%! for d = [3 8 40]
%!   P = 1e308 * sin (1:d+3);
%!   K = [zeros(1, d+1), 0.65, 0.655, ones(1, d+1)];
%!   for t = [1 3]
%!     [Q, KQ] = curveraise (d, P, K, t);
%!     assert (all (isfinite (Q)));
%!     err = max (abs (curvepoint (d + t, Q, KQ, u) - curvepoint (d, P, K, u)));
%!     assert (err <= 32 * (d + t) * eps * max (abs (P)));
%!   end
%! end
%!assert (curveraise (3, 1.7e308 * ones (1, 5), [0 0 0 0 0.5 1 1 1 1], 2), 1.7e308 * ones (1, 9), -4 * eps)
