## curvediff in the host, as a user calls it.

%!shared P, K
%! P = [0 1 2; 0 2 0];
%! K = [0 0 0 1 1 1];

## The documented examples, bit for bit.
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

## A knot of multiplicity d + 1: that control point is +-Inf, or NaN where the
## difference is zero; the others are untouched.
%!test
%! [Q, KD] = curvediff (1, [0 2 2 5; 0 1 3 3], [0 0 0.5 0.5 1 1]);
%! assert (Q, [4 NaN 6; 2 Inf 0]);
%! assert (KD, [0 0.5 0.5 1]);

## The derivative curve matches central differences of the curve.
%!test
%! Pc = [0 1 3 3 5 6 8 9; 0 3 4 1 2 5 0 2];
%! Kc = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! [Q, KD] = curvediff (3, Pc, Kc);
%! u = [0.1 0.7 1.2 2 2.9];
%! h = 1e-6;
%! fd = (curvepoint (3, Pc, Kc, u + h) - curvepoint (3, Pc, Kc, u - h)) / (2 * h);
%! assert (curvepoint (2, Q, KD, u), fd, 1e-6 * max (abs (fd(:))));

## Results and slots: one result or none gives the control points only.
%!test
%! curvediff (2, P, K);
%! assert (ans, [2 2; 4 -4]);
%!assert (curvediff (2, P, K), [2 2; 4 -4])
%!assert (curvediff (2.9, P, K), [2 2; 4 -4])

## Sizes come from the arguments: a degree that does not fit the knot count but keeps
## every read inside K sizes nothing differently; extra knots are copied.
%!test
%! [Q, KD] = curvediff (1, P, K);
%! assert (size (Q), [2 2]);
%! assert (Q, [Inf 1; Inf -2]);
%! assert (KD, [0 0 1 1]);
%!test
%! [Q, KD] = curvediff (3, [0 1 3], [0 0 1 2 3 3]);
%! assert (Q, [1 3]);
%! assert (KD, [0 1 2 3]);
%!test
%! [Q, KD] = curvediff (1, [0 4], [0 0 2 2 5 7]);
%! assert (Q, 2);
%! assert (KD, [0 2 2 5]);
%!test
%! [Q, KD] = curvediff (1, [0 1 3], [0 0 1 2]);
%! assert (Q, [1 2]);
%! assert (KD, [0 1]);
%!assert (curvediff (1, [0 4], [NaN 0 2 2]), 2)
%!test
%! [Q, KD] = curvediff (2, zeros (0, 3), K);
%! assert (size (Q), [0 2]);
%! assert (KD, [0 0 1 1]);

## Wrong counts: the messages as the user sees them.
%!error <curvediff: Three inputs required> curvediff (2, [0 1 2; 0 2 0])
%!error <curvediff: Three inputs required> curvediff (2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 1)
%!error <curvediff: Two output required maximum> [a, b, c] = curvediff (2, [0 1 2; 0 2 0], [0 0 0 1 1 1])

## Input outside the preconditions: clear errors with identifiers.
%!error id=curvediff:class curvediff (int8 (2), P, K)
%!error id=curvediff:class curvediff (2, single (P), K)
%!error id=curvediff:class curvediff (2, P, K > 0)
%!error id=curvediff:class curvediff (2, P, "abcdef")
%!error id=curvediff:class curvediff (2, P * 1i, K)
%!error id=curvediff:class curvediff (2, sparse (P), K)
%!error id=curvediff:class curvediff (2, {P}, K)
%!error <knot vector must be a real, full double matrix, got function_handle> curvediff (2, P, @sin)
%!error <degree must be a scalar, got a 0x0 matrix> curvediff ([], P, K)
%!error <degree must be finite and within the int range, got NaN> curvediff (NaN, P, K)
%!error <got 3000000000> curvediff (3e9, P, K)
%!error <curvediff: degree must be at least 1, got 0> curvediff (0, P, K)
%!error <degree must be at least 1, got 0> curvediff (-0.5, P, K)
%!error <degree must be at least 1, got -2> curvediff (-2, P, K)
%!error <the derivative needs at least 2 control points, got 1> curvediff (1, [1; 2], [0 0 1])
%!error id=curvediff:size curvediff (1, zeros (2, 0), [0 1])
%!error <knot vector must be a single row, got a 6x1 matrix> curvediff (2, P, K')
%!error <knot vector must be a single row, got a 2x3 matrix> curvediff (2, P, [0 0 0; 1 1 1])
%!error <knot vector needs at least 5 values for 3 control points of degree 2, got 4> curvediff (2, P, [0 0 1 1])
%!error <knot vector needs at least 102 values> curvediff (99, P, K)
%!error <knot vector must be finite, but knot 4 is NaN> curvediff (2, P, [0 0 0 NaN 1 1])
%!error <but knot 5 is Inf> curvediff (2, P, [0 0 0 1 Inf 1])
%!error <knot 4 \(0.5\) is less than knot 3 \(1\)> curvediff (2, P, [0 0 1 0.5 1 1])

## Sizes beyond int, on empty arrays that cost no memory.
%!error <too many columns in control points \(2147483648; at most 2147483647\)> curvediff (2, zeros (0, 2^31), K)
%!error id=curvediff:size curvediff (2, P, zeros (2^31, 0))

## A rejected call leaves the session working.
%!test
%! try
%!   curvediff (2, P, [0 0 1 0.5 1 1]);
%! catch err
%!   assert (err.identifier, "curvediff:knots");
%! end_try_catch
%! assert (curvediff (2, P, K), [2 2; 4 -4]);

## The help text answers.
%!test
%! text = get_help_text ("curvediff");
%! assert (! isempty (strfind (text, "Derivative of a B-spline curve")));
%! assert (! isempty (strfind (text, "Example")));

## Knots that are not clamped are differentiated as given.
%!test
%! [Q, KD] = curvediff (2, [0 1 3 4 5; 0 2 3 1 0], [0 1 2 3 4 5 6 7]);
%! assert (Q, [1 2 1 1; 2 1 -2 -1]);
%! assert (KD, [1 2 3 4 5 6]);
