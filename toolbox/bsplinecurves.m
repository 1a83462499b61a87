%BSPLINECURVES Recipes: rational curves and derivatives of any order.
%
%   The four plug-ins (help Contents lists them) take any number of coordinates, which
%   makes them the engine for more than plain curves:
%
%   Rational curves (NURBS) through homogeneous coordinates. Multiply each control
%   point by its weight and add the weights as an extra row; evaluate, refine or raise
%   the weighted points; divide by the last row at the end:
%     w  = [1 sqrt(2)/2 1];                 % a quarter of the unit circle
%     Pw = [[1 1 0; 0 1 1] .* w; w];
%     C  = curvepoint(2, Pw, [0 0 0 1 1 1], linspace(0, 1, 9));
%     xy = C(1:2,:) ./ C(3,:);              % on the circle
%
%   Derivatives of any order. Apply CURVEDIFF again, one degree lower each time; the
%   k-th derivative at U is CURVEPOINT(D-K, Q, KQ, U).
%
%   The tests of this file run each recipe as the README writes it: test bsplinecurves.
%
%   See also CONTENTS, CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE.

% Host tests of the recipes.

% Rational curves through homogeneous coordinates: the weights as an extra row.
%!shared Pw, K, on_circle
%! w = [1 sqrt(2)/2 1];
%! P = [1 1 0; 0 1 1];                  # a quarter of the unit circle
%! Pw = [P .* w; w];
%! K = [0 0 0 1 1 1];
%! on_circle = @(d, Qw, KQ) distance_from_circle (curvepoint (d, Qw, KQ, linspace (0, 1, 1001)));

% Evaluate the weighted points, then divide by the weight row.
%!function e = distance_from_circle (C)
%!  e = abs (hypot (C(1,:) ./ C(3,:), C(2,:) ./ C(3,:)) - 1);
%!endfunction

%!assert (max (on_circle (2, Pw, K)) <= 1e-15)
%!test
%! [Qw, KQ] = curverefine (2, Pw, K, [0.25 0.5 0.5 0.75]);
%! assert (max (on_circle (2, Qw, KQ)) <= 1e-15);
%!test
%! [Ew, KE] = curveraise (2, Pw, K, 1);
%! assert (max (on_circle (3, Ew, KE)) <= 1e-15);
%!test
%! [Qw, KQ] = curverefine (2, Pw, K, [0.3 0.6]);
%! [Ew, KE] = curveraise (2, Qw, KQ, 2);
%! assert (max (on_circle (4, Ew, KE)) <= 1e-15);
%! assert (Ew(:, [1 end]), Pw(:, [1 end]));   # the end points and weights stay

% Derivatives of any order: curvediff applied again and again.
%!function [Q, KQ, p] = derivative_curve_of_order (d, P, K, k)
%!  Q = P; KQ = K; p = d;
%!  for i = 1:k
%!    [Q, KQ] = curvediff (p, Q, KQ);
%!    p = p - 1;
%!  endfor
%!endfunction

%!test
%! d = 4;
%! P = [0 1 3 4 5 7 8; 0 3 4 1 2 5 0];
%! K = [0 0 0 0 0 1 2.5 3 3 3 3 3];
%! u = [0.3 0.9 1.7 2.2 2.8];           # inside spans, away from the knots
%! point = @(t) curvepoint (d, P, K, t);
%! [Q1, K1, p1] = derivative_curve_of_order (d, P, K, 1);
%! [Q2, K2, p2] = derivative_curve_of_order (d, P, K, 2);
%! [Q3, K3, p3] = derivative_curve_of_order (d, P, K, 3);
%! ## Central differences of points, each step chosen so that neither the truncation
%! ## error (h^2 times a higher derivative) nor rounding (eps / h^k) passes 1e-6 relative.
%! h = 1e-5;
%! assert (curvepoint (p1, Q1, K1, u), (point (u + h) - point (u - h)) / (2 * h), -1e-6);
%! h = 1e-4;
%! assert (curvepoint (p2, Q2, K2, u), (point (u + h) - 2 * point (u) + point (u - h)) / h^2, -1e-6);
%! h = 1e-2;   # exact up to rounding: the third derivative of a quartic piece is linear
%! assert (curvepoint (p3, Q3, K3, u), (point (u + 2*h) - 2 * point (u + h) + 2 * point (u - h) - point (u - 2*h)) / (2 * h^3), -1e-6);
%! ## The fourth derivative of a quartic is constant on each span.
%! [Q4, K4, p4] = derivative_curve_of_order (d, P, K, 4);
%! assert (p4, 0);
%! assert (size (Q4), [2 3]);
%!error id=curvediff:degree derivative_curve_of_order (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 3)
