%CURVEPOINT Points of a B-spline curve at a row of parameters.
%   R = CURVEPOINT(D, P, K, U) evaluates the non-rational B-spline curve of degree D
%   with control points P and knot vector K at each parameter in U.
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2), 0 <= D <= NC-1.
%     P  control points, DIM x NC: one row per coordinate, one column per point.
%     K  knot vector of at least NC+D+1 finite, non-decreasing values; only the first
%        NC+D+1 are used. A row or a column.
%     U  parameters, a 1 x NU row. Only the columns count: a column gives the point at
%        its first value, an M x N matrix the points at its first N values.
%
%   Result
%     R  DIM x NU: column i is the point of the curve at U(i). An empty U gives a
%        DIM x 0 result.
%
%   Parameters outside [K(D+1), K(NC+1)], Inf and -Inf included, are evaluated on the
%   nearest end span: the end piece's polynomial extended. A NaN parameter gives a NaN
%   column (for D = 0, the last control point).
%
%   Errors have identifiers: curvepoint:class (an argument is not a real, full double
%   matrix), curvepoint:degree (not a finite scalar, or outside 0..NC-1),
%   curvepoint:knots (too few, not finite, or decreasing), curvepoint:size (more than
%   2^31-1 rows or columns). Counts are checked first: "Four inputs required",
%   "One output required".
%
%   Example
%     P = [0 1 3 4 5; 0 2 3 1 0];          % a planar quadratic with 5 control points
%     K = [0 0 0 1 2 3 3 3];
%     R = curvepoint(2, P, K, [0 0.5 1 3])
%     % R = [0 1 2 5; 0 1.625 2.5 0]
%
%   See also CURVEDIFF, CURVEREFINE, CURVERAISE.

function R = curvepoint(d, P, K, U) %#ok<STOUT,INUSD>
  error('curvepoint:notbuilt', ...
        'curvepoint: the plug-in is not built here; build it with make or build_plugins');
end
