%CURVEREFINE Insert knots into a B-spline curve without changing its shape.
%   [Q, KR] = CURVEREFINE(D, P, K, X) returns the control points Q and knot vector KR of
%   the non-rational B-spline curve of degree D with control points P and knot vector K
%   after the new knots X have been inserted, all in one sweep. The curve of degree D
%   over Q and KR is the curve over P and K at every parameter.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2), 0 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector, a 1 x NK row of exactly NK = NC+D+1 finite, non-decreasing values.
%     X  new knots, a 1 x NX row, non-decreasing, within [K(D+1), K(NC+1)]; values equal
%        to existing knots raise their multiplicity. Only the columns count: a column
%        inserts its first value only, an M x N matrix its first N values in storage
%        order. An empty X ([], zeros(1,0), zeros(0,3)) returns the curve unchanged.
%
%   Results
%     Q   DIM x (NC+NX) control points.
%     KR  1 x (NK+NX): K and X merged in non-decreasing order.
%   With one result or none, only Q is returned.
%
%   Errors have identifiers: curverefine:class (an argument is not a real, full double
%   matrix), curverefine:degree (not a finite scalar, or outside 0..NC-1),
%   curverefine:knots (not a single row, not exactly NC+D+1 values, not finite, or
%   decreasing), curverefine:newknots (NaN, out of order, or outside the parameter
%   range), curverefine:size (more than 2^31-1 rows or columns, in an argument or a
%   result). Counts are checked first: "Four inputs required", "Maximum of two outputs
%   required".
%
%   Example
%     P = [0 1 2 3 4; 0 2 3 1 0];          % a planar cubic with 5 control points
%     K = [0 0 0 0 0.5 1 1 1 1];
%     [Q, KR] = curverefine(3, P, K, [0.5 0.5 0.5])
%     % Q  = [0 1 1.5 2    2    2.5 3 4
%     %       0 2 2.5 2.25 2.25 2   1 0]   (the point at 0.5, (2, 2.25), stands twice)
%     % KR = [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]
%
%   See also CURVEPOINT, CURVEDIFF, CURVERAISE.

function [Q, KR] = curverefine(d, P, K, X) %#ok<STOUT,INUSD>
  error('curverefine:notbuilt', ...
        'curverefine: the plug-in is not built here; build it with make or build_plugins');
end
