%OPERATION_ORDER_VALUES Print the expected results of tests/unit/operation_order_test.cpp.
%   OPERATION_ORDER_VALUES prints one line per row of that test's table: every value as a
%   C++17 hex-float literal, ready to paste. Each value is worked out here by the
%   operations the workers perform, written out one at a time on scalars. The host
%   interpreter rounds every operation on its own, so nothing is fused, and no matrix
%   product or sum() stands in for a written-out loop, because those may use another order.
%   It runs in MATLAB and in Octave:
%     octave-cli --norc --no-history --quiet --eval "addpath('tests/unit'); operation_order_values"
%
%   The data are decimal fractions (0.3, 0.45, -2.1, ...), which no double holds exactly,
%   so that most steps round and a fused multiply-add rounds differently.

% SPDX-License-Identifier: BSD-3-Clause

function operation_order_values()
  cubic_knots = [0 0 0 0 0.3 0.7 1 1 1 1];
  % dim x nc, one column per control point
  cubic_points = [-2.1 0.3 -0.9 1.1 -0.5 1.5; 4.1 -1.9 4.5 -0.9 5.5 4.4];

  K = [0.1 0.2 0.45 0.7 1.3 1.6 2.2 2.5];
  print_row('basis, cubic, u = 0.92', basis_values(find_span(3, 0.92, K), 0.92, 3, K));

  print_row('curvepoint, cubic', ...
            curve_points(3, cubic_points, cubic_knots, [0.15 0.37 0.62 0.85]));

  K = [0 0 0 0 0 0 0.35 0.6 1 1 1 1 1 1];
  print_row('curvepoint, quintic', ...
            curve_points(5, [-2.6 -1.7 1.7 -1.1 -0.4 2.9 1.4 -0.3], K, [0.2 0.47 0.81]));

  print_row('curverefine, cubic, x = 0.45', refine_cubic(cubic_points, 0.3, 0.7, 0.45));

  P = [1.1 -0.6 -3 1.2 -0.5; 3.5 -2.4 -1.1 2.8 6];
  print_row('curveraise, cubic by 1, knot 0.6', raise_cubic_by_one(P, 0.6));
end

% The span s (0-based, as the workers count) with K[s] <= u < K[s+1], d <= s.
function s = find_span(d, u, K)
  s = d;
  while s + 1 < numel(K) - d - 1 && K(s + 2) <= u
    s = s + 1;
  end
end

% N[0..d] at u in span s: the triangular Cox-de Boor recurrence, in the worker's order.
% Knot K[i] of the workers is K(i + 1) here.
function N = basis_values(s, u, d, K)
  N = zeros(1, d + 1);
  left = zeros(1, d + 1);
  right = zeros(1, d + 1);
  N(1) = 1;
  for j = 1:d
    left(j + 1) = u - K(s + 1 - j + 1);
    right(j + 1) = K(s + j + 1) - u;
    saved = 0;
    for r = 0:j - 1
      temp = N(r + 1) / (right(r + 2) + left(j - r + 1));
      N(r + 1) = saved + right(r + 2) * temp;
      saved = left(j - r + 1) * temp;
    end
    N(j + 1) = saved;
  end
end

% Points at U, column after column: acc = N[j] * P + acc from +0, j increasing.
function R = curve_points(d, P, K, U)
  R = zeros(size(P, 1), numel(U));
  for i = 1:numel(U)
    s = find_span(d, U(i), K);
    N = basis_values(s, U(i), d, K);
    for c = 1:size(P, 1)
      acc = 0;
      for j = 0:d
        acc = N(j + 1) * P(c, s - d + j + 1) + acc;
      end
      R(c, i) = acc;
    end
  end
end

% One knot x, k1 <= x < k2, into the cubic over 0 0 0 0 k1 k2 1 1 1 1 (knot refinement,
% Piegl and Tiller A5.4, traced by hand for this case): control points 0, 1 and the last
% two stay, three are blends w * P(i-1) + (1 - w) * P(i) with the ratios the sweep forms.
function Q = refine_cubic(P, k1, k2, x)
  w = [(k2 - x) / (k2 - 0), (1 - x) / (1 - 0), (1 - x) / (1 - k1)];
  Q = [P(:, 1:2), zeros(size(P, 1), 3), P(:, 5:6)];
  for i = 1:3
    for c = 1:size(P, 1)
      Q(c, i + 2) = w(i) * P(c, i + 1) + (1 - w(i)) * P(c, i + 2);
    end
  end
end

% to = w * x + (1 - w) * y, with 1 - w formed once, as every blend of the sweep is.
function to = blend(w, x, y)
  v = 1 - w;
  to = w * x + v * y;
end

% The elevation sum of one point: e = +0, then e = e + A(j) * B(j), j increasing.
function e = elevated(A, B)
  e = 0;
  for j = 1:numel(A)
    e = e + A(j) * B(j);
  end
end

% The cubic over 0 0 0 0 k 1 1 1 1 raised by one (degree elevation through Bezier segments,
% Piegl and Tiller A5.9, traced by hand for this case). Pass 1 inserts k twice to split off
% the first segment and elevates it; pass 2 elevates the second and removes k once from
% the junction, which moves control point 3. Out: 7 points over 0 x5, k x2, 1 x5.
function Q = raise_cubic_by_one(P, k)
  % Elevation weights C(3, j) C(1, i - j) / C(4, i), formed as (C(3, j) * inv) * C(1, i - j).
  inv4 = 1 / 4;
  inv6 = 1 / 6;
  a10 = (1 * inv4) * 1;
  a11 = (3 * inv4) * 1;
  a21 = (3 * inv6) * 1;
  a22 = (3 * inv6) * 1;
  Q = zeros(size(P, 1), 7);
  for c = 1:size(P, 1)
    % Pass 1: ratio (k - 0) / (1 - 0) for both insertions; B3 first, then B2, then B3 again.
    al = (k - 0) / (1 - 0);
    b = P(c, 1:4);
    b(4) = blend(al, b(4), b(3));
    b(3) = blend(al, b(3), b(2));
    r1 = b(4);
    b(4) = blend(al, b(4), b(3));
    r0 = b(4);
    Q(c, 1) = P(c, 1);
    Q(c, 2) = elevated([a10 a11], b(1:2));
    Q(c, 3) = elevated([a21 a22], b(2:3));
    Q(c, 4) = elevated([a11 a10], b(3:4));
    % Pass 2: the segment r0, r1, P3, P4; its points 2..4 go out.
    b = [r0 r1 P(c, 4) P(c, 5)];
    e2 = elevated([a21 a22], b(2:3));
    e3 = elevated([a11 a10], b(3:4));
    e4 = elevated(1, b(4));
    % Removal of k once: alf = (1 - 0) / (k - 0) blends point 3 with point 2.
    alf = (1 - 0) / (k - 0);
    Q(c, 4) = blend(alf, Q(c, 4), Q(c, 3));
    Q(c, 5:7) = [e2 e3 e4];
  end
end

function print_row(label, values)
  literals = arrayfun(@hexfloat, values(:)', 'UniformOutput', false);
  fprintf('%s:\n  {%s}\n', label, strjoin(literals, ', '));
end

% x as a C++17 hex-float literal, from its bits: the form printf('%a') gives in C.
function s = hexfloat(x)
  if x == 0
    s = '0x0p+0';
    return;
  end
  h = lower(num2hex(x));
  top = hex2dec(h(1:3));
  sign = '';
  if top >= 2048
    sign = '-';
    top = top - 2048;
  end
  if top == 0
    error('operation_order_values:subnormal', 'hexfloat: no subnormal expected here');
  end
  fraction = regexprep(h(4:16), '0+$', '');
  if isempty(fraction)
    s = sprintf('%s0x1p%+d', sign, top - 1023);
  else
    s = sprintf('%s0x1.%sp%+d', sign, fraction, top - 1023);
  end
end
