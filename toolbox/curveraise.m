%CURVERAISE Raise the degree of a B-spline curve without changing its shape.
%   Q = CURVERAISE(D, P, K, T) writes the clamped non-rational B-spline curve of degree D
%   with control points P and knot vector K as a curve of degree D+T, and returns its
%   control points.
%   [Q, KQ] = CURVERAISE(D, P, K, T) also returns its knot vector.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2), 1 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector, a 1 x NK row of at least NC+D+1 finite, non-decreasing values;
%        only the first NC+D+1 are used. Clamped: its first D+1 values are equal and so
%        are values NC+1 to NC+D+1; each end value occurs exactly D+1 times and no
%        interior value more than D times.
%     T  degree increment, a scalar >= 0, truncated toward zero; D+T <= 100.
%
%   Results
%     Q   DIM x (NC + T*(S+1)) control points, S the number of distinct interior knot
%         values. The first and last points are those of P.
%     KQ  1 x (NC+D+1 + T*(S+2)) knots: K with every distinct value repeated T more
%         times. T = 0 gives K back, and P up to rounding.
%
%   The curve is the same at every parameter, up to rounding. Weights come from binomial
%   coefficients that are exact up to degree 30 and good to about 1e-10 beyond.
%
%   Errors have identifiers: curveraise:class (an argument is not a real, full double
%   matrix), curveraise:degree (not a finite scalar, or outside 1..NC-1, or above 100),
%   curveraise:increment (not a finite scalar, negative, or D+T above 100),
%   curveraise:knots (not a single row, too few, not finite, decreasing, not clamped, an
%   end value more than D+1 times or an interior one more than D times),
%   curveraise:size (a count beyond 2^31-1 or a result too large to hold). Counts are
%   checked first: "Four inputs required", "Maximum of two outputs required".
%
%   Example
%     P = [0 1 2 3 4; 0 2 3 1 0];          % a planar cubic with one interior knot
%     K = [0 0 0 0 0.5 1 1 1 1];
%     [Q, KQ] = curveraise(3, P, K, 1)
%     % Q  = [0 0.75 1.25 2 2.75 3.25 4; 0 1.5 2.25 2.625 1.5 0.75 0]
%     % KQ = [0 0 0 0 0 0.5 0.5 1 1 1 1 1]
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE.

function [Q, KQ] = curveraise(d, P, K, t) %#ok<STOUT,INUSD>
  error('curveraise:notbuilt', ...
        'curveraise: the plug-in is not built here; build it with make or build_plugins');
end
