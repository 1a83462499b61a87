%CURVEDIFF Derivative of a B-spline curve, as a B-spline curve of one degree less.
%   [Q, KD] = CURVEDIFF(D, P, K) returns the control points Q and knot vector KD of the
%   derivative of the non-rational B-spline curve of degree D with control points P and
%   knot vector K. The derivative has degree D-1; evaluate it with
%   CURVEPOINT(D-1, Q, KD, U).
%
%   Arguments
%     D  degree, a scalar; truncated toward zero (2.9 is taken as 2), at least 1.
%     P  control points, DIM x NC with NC >= 2: one row per coordinate, one column per
%        point.
%     K  knot vector, a 1 x NK row of finite, non-decreasing values, NK = NC+D+1.
%
%   Results
%     Q   DIM x (NC-1): Q(:,i) = D / (K(i+D+1) - K(i+1)) * (P(:,i+1) - P(:,i)).
%     KD  1 x (NK-2): K without its first and its last knot.
%   Both sizes come from the sizes of P and K alone. With one result or none, only Q is
%   returned.
%
%   Where D+1 knots K(i+1..i+D+1) are equal (a knot of multiplicity D+1, where the curve
%   may jump), that control point is Inf or -Inf in each coordinate whose difference is
%   non-zero and NaN where it is zero. A degree that does not fit the knot count is
%   accepted as long as the formula stays inside K (NK >= NC+D): the sizes still follow
%   NC and NK, and KD is still K without its ends. The first knot is never read, so it
%   is not checked either.
%
%   Errors have identifiers: curvediff:class (an argument is not a real, full double
%   matrix), curvediff:degree (not a finite scalar, or below 1), curvediff:size (fewer
%   than 2 control points, or more than 2^31-1 rows or columns), curvediff:knots (not a
%   single row, fewer than NC+D values, not finite, or decreasing). Counts are checked
%   first: "Three inputs required", "Two output required maximum".
%
%   Example
%     [Q, KD] = curvediff(2, [0 1 2; 0 2 0], [0 0 0 1 1 1])
%     % Q = [2 2; 4 -4], KD = [0 0 1 1]: the arc's tangent runs from (2,4) to (2,-4).
%
%   See also CURVEPOINT, CURVEREFINE, CURVERAISE.

function [Q, KD] = curvediff(d, P, K) %#ok<STOUT,INUSD>
  error('curvediff:notbuilt', ...
        'curvediff: the plug-in is not built here; build it with make or build_plugins');
end
