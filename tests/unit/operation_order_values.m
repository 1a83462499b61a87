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
%
%   OPERATION_ORDER_VALUES('published') instead searches, for increments 0 to 3, the
%   smallest degree at which the published one-sweep elevation (its knot removal as the
%   book prints it) leaves the curve, where the sweep as the worker mends it does not:
%   two interior values of every pair of multiplicities at three spacings, then 3000
%   random knot vectors of 2 to 4 values below the degrees found.

% SPDX-License-Identifier: BSD-3-Clause

function operation_order_values(what)
  if nargin > 0 && strcmp(what, 'published')
    published_search();
    return;
  end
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

  print_row('curverefine, cubic, x = 0.45', insert_knots(3, cubic_points, cubic_knots, 0.45));

  P = [1.1 -0.6 -3 1.2 -0.5; 3.5 -2.4 -1.1 2.8 6];
  print_row('curveraise, cubic by 1, knot 0.6', raise_cubic_by_one(P, 0.6));
  P = [1.0 5.0 0.3 -2.6 -0.9 5.6 1.3; -1.2 1.4 5.3 4.2 2.1 3.7 3.7];
  print_row('curveraise, quartic by 2, knots 0.4 and 0.75', ...
            raise_by_sweep(4, P, [0 0 0 0 0 0.4 0.75 1 1 1 1 1], 2, false));
  P = [-2.5 3.6 1.8 4.4 -3.8 4.1 -5.6 2.2; 4.9 4.7 2.0 1.7 -5.2 2.9 -4.5 6.0];
  print_row('curveraise, quintic by 3, double knot 0.45', ...
            raise_by_sweep(5, P, [zeros(1, 6), 0.45, 0.45, ones(1, 6)], 3, false));

  % The stable method: each row's steps take m classes of interior values, 1 (the chains
  % refined from the input) or more (from the bases), as the worker's cost estimate
  % chooses for that input.
  K = [0 0 0 0 0 0.3 0.45 0.7 0.7 1 1 1 1 1];
  print_row('stable method, degree 4 by 1, chains from the input', ...
            stable_raise(4, [1.3 3.2 5.6 2.5 -0.6 5.5 2.8 -2.5 4.1], K, 1));
  K = [0 0 0 0 0 0 0 0.2 0.35 0.6 0.8 1 1 1 1 1 1 1];
  print_row('stable method, degree 6 by 1, chains from three bases', ...
            stable_raise(6, [-5.1 -2.5 4.6 2.1 -3.4 4.7 4 -5.8 2.9 0.4 -2], K, 3));
  K = [0 0 0 0 0 0.3 0.45 0.7 1 1 1 1 1];
  print_row('stable method, degree 4 by 2, two bases then the input', ...
            stable_raise(4, [5.8 -4.3 4.2 -1.2 1.4 -5.4 1.3 5.9], K, [2 1]));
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

% Knots X (increasing, at least one) into the degree-d curve (P, K) in the order of the
% workers' insertion sweep (knot refinement, Piegl and Tiller A5.4): the points and knots
% outside the stretch that the new knots affect are copied; then from the last new knot
% down, the old points and knots at or above it move up, and the d points around it are
% blended in place, l upward. Point i and knot K[i] of the workers are P(:, i + 1) and
% K(i + 1).
function [Q, Kr] = insert_knots(d, P, K, X)
  n = size(P, 2) - 1;
  m = n + d + 1;
  nx = numel(X);
  a = find_span(d, X(1), K);
  b = find_span(d, X(nx), K) + 1;
  Q = zeros(size(P, 1), n + 1 + nx);
  Kr = zeros(1, m + 1 + nx);
  Q(:, 1:a - d + 1) = P(:, 1:a - d + 1);
  Q(:, b + nx:n + nx + 1) = P(:, b:n + 1);
  Kr(1:a + 1) = K(1:a + 1);
  Kr(b + d + nx + 1:m + nx + 1) = K(b + d + 1:m + 1);
  i = b + d - 1;
  k = b + d + nx - 1;
  for j = nx:-1:1
    while X(j) <= K(i + 1) && i > a
      Q(:, k - d) = P(:, i - d);
      Kr(k + 1) = K(i + 1);
      k = k - 1;
      i = i - 1;
    end
    Q(:, k - d) = Q(:, k - d + 1);
    for l = 1:d
      ind = k - d + l;
      alpha = Kr(k + l + 1) - X(j);
      if alpha == 0
        Q(:, ind) = Q(:, ind + 1);
        continue;
      end
      alpha = alpha / (Kr(k + l + 1) - K(i - d + l + 1));
      for c = 1:size(Q, 1)
        Q(c, ind) = blend(alpha, Q(c, ind), Q(c, ind + 1));
      end
    end
    Kr(k + 1) = X(j);
    k = k - 1;
  end
end

% to = w * x + (1 - w) * y, with 1 - w formed once, as every blend of the elevation sweep
% and of the knot insertion is.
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

% The curve (P, K) of degree d raised by t by the one-sweep elevation through Bezier
% segments (Piegl and Tiller, The NURBS Book, A5.9), as the book writes it and in its order,
% each point operation coordinate by coordinate. Each pass splits the next segment off by
% inserting ub r times, elevates it with the weights (C(d, j) * (1 / C(ph, i))) * C(t, i - j),
% removes ua oldr - 1 times from the junction with the previous segment and appends the
% points lbz..rbz. published: the removal's later steps blend with bet, from the last knot
% written, as the book prints it; otherwise every step reads knot j - tr, as the worker
% does. Knot i and point i of the book are K(i + 1) and P(:, i + 1) here.
function [Q, Kh] = raise_by_sweep(d, P, K, t, published)
  dim = size(P, 1);
  n = size(P, 2) - 1;
  m = n + d + 1;
  ph = d + t;
  A = zeros(ph + 1, d + 1);  % A(i + 1, j + 1): the weight of B[j] in elevated point i
  A(1, 1) = 1;
  A(ph + 1, d + 1) = 1;
  for i = 1:floor(ph / 2)
    inv = 1 / nchoosek(ph, i);
    for j = max(0, i - t):min(d, i)
      A(i + 1, j + 1) = (nchoosek(d, j) * inv) * nchoosek(t, i - j);
    end
  end
  for i = floor(ph / 2) + 1:ph - 1
    for j = max(0, i - t):min(d, i)
      A(i + 1, j + 1) = A(ph - i + 1, d - j + 1);
    end
  end
  Q = zeros(dim, (n + 1) * (t + 1));
  Kh = zeros(1, (m + 1) * (t + 1));
  Q(:, 1) = P(:, 1);
  Kh(1:ph + 1) = K(1);
  B = P(:, 1:d + 1);
  R = zeros(dim, d);
  E = zeros(dim, ph + 1);
  alpha = zeros(1, d);
  a = d; b = d + 1; ua = K(1); r = -1; mh = ph; kind = ph + 1; cind = 1;
  while b < m
    i0 = b;
    while b < m && K(b + 1) == K(b + 2)
      b = b + 1;
    end
    mul = b - i0 + 1;
    mh = mh + mul + t;
    ub = K(b + 1);
    oldr = r;
    r = d - mul;
    lbz = 1;
    if oldr > 0
      lbz = floor((oldr + 2) / 2);
    end
    rbz = ph;
    if r > 0
      rbz = ph - floor((r + 1) / 2);
    end
    if r > 0  % insert ub r times
      numer = ub - ua;
      for k = d:-1:mul + 1
        alpha(k - mul) = numer / (K(a + k + 1) - ua);
      end
      for j = 1:r
        lo = mul + j;
        for k = d:-1:lo
          for c = 1:dim
            B(c, k + 1) = blend(alpha(k - lo + 1), B(c, k + 1), B(c, k));
          end
        end
        R(:, r - j + 1) = B(:, d + 1);
      end
    end
    for i = lbz:ph  % elevate
      for c = 1:dim
        E(c, i + 1) = elevated(A(i + 1, max(0, i - t) + 1:min(d, i) + 1), ...
                               B(c, max(0, i - t) + 1:min(d, i) + 1));
      end
    end
    if oldr > 1  % remove ua oldr - 1 times
      first = kind - 2;
      last = kind;
      den = ub - ua;
      bet = (ub - Kh(kind)) / den;
      for tr = 1:oldr - 1
        i = first; j = last; kj = j - kind + 1;
        while j - i > tr
          if i < cind
            alf = (ub - Kh(i + 1)) / (ua - Kh(i + 1));
            for c = 1:dim
              Q(c, i + 1) = blend(alf, Q(c, i + 1), Q(c, i));
            end
          end
          if j >= lbz
            if published && j - tr > kind - ph + oldr
              gam = bet;
            else
              gam = (ub - Kh(j - tr + 1)) / den;
            end
            for c = 1:dim
              E(c, kj + 1) = blend(gam, E(c, kj + 1), E(c, kj + 2));
            end
          end
          i = i + 1; j = j - 1; kj = kj - 1;
        end
        first = first - 1;
        last = last + 1;
      end
    end
    if a ~= d  % the copies of ua
      for i = 1:ph - oldr
        Kh(kind + 1) = ua;
        kind = kind + 1;
      end
    end
    for j = lbz:rbz
      Q(:, cind + 1) = E(:, j + 1);
      cind = cind + 1;
    end
    if b < m  % the next segment
      B(:, 1:max(r, 0)) = R(:, 1:max(r, 0));
      for j = max(r, 0):d
        B(:, j + 1) = P(:, b - d + j + 1);
      end
      a = b; b = b + 1; ua = ub;
    else
      Kh(kind + 1:kind + ph + 1) = ub;
    end
  end
  nh = mh - ph - 1;
  Q = Q(:, 1:nh + 1);
  Kh = Kh(1:nh + ph + 2);
end

% See OPERATION_ORDER_VALUES('published'). Leaving the curve: a control point that differs
% from the mended sweep's by more than 1e-8 (rounding alone stays below 1e-13 here).
function published_search()
  for t = 0:3
    for d = 2:2 * t + 12
      worst = 0;
      for m1 = 1:d
        for m2 = 1:d
          for at = [0.25 0.5; 0.5 0.75; 0.1 0.9]'
            K = [zeros(1, d + 1), repmat(at(1), 1, m1), repmat(at(2), 1, m2), ones(1, d + 1)];
            worst = max(worst, off_the_curve(d, K, t));
          end
        end
      end
      if worst > 1e-8
        break;
      end
    end
    rand('seed', t);
    below = 0;
    for trial = 1:3000 / 4
      low = 2 + floor(rand * (d - 2));
      inner = [];
      for x = sort(rand(1, 2 + floor(rand * 3)))
        inner = [inner, repmat(x, 1, 1 + floor(rand * low))];
      end
      below = below + (off_the_curve(low, [zeros(1, low + 1), inner, ones(1, low + 1)], t) > 1e-8);
    end
    fprintf(['t = %d: from degree %d (2t + %d), off by up to %.3g there; ', ...
             '%d of 750 random knot vectors below it\n'], t, d, d - 2 * t, worst, below);
  end
end

function e = off_the_curve(d, K, t)
  P = sin(1:numel(K) - d - 1);
  e = max(abs(raise_by_sweep(d, P, K, t, true) - raise_by_sweep(d, P, K, t, false)));
end

% The stable method's raise by t = numel(classes) (Prautzsch's degree elevation, raising
% by one t times). Step j sorts the interior values into classes(j) classes: the worker
% chooses that number by a cost estimate, and each row's comment says what its steps take.
function P = stable_raise(d, P, K, classes)
  for j = 1:numel(classes)
    [P, K] = raise_by_one(d + j - 1, P, K, classes(j));
  end
end

% One raise of the degree-q curve (P, tau) to degree p = q + 1 on tau', which has one more
% copy of every distinct value: tau*, tau refined once at every interior value, with one
% more copy of each end. New point i is the sum over the distinct values v of its window
% W = tau'[i+1..i+p] of (copies of v in W) / p times the control point whose knots are W
% without one copy of v (window_average). That point is one of tau* where v is W's first
% or last value, and one of v's chain elsewhere.
function [Q, Kp] = raise_by_one(q, P, tau, m)
  curve = struct('P', P, 'K', tau);
  X = unique(tau(q + 2:end - q - 1));
  cls = mod(0:numel(X) - 1, m);
  [base, star] = refinements(q, curve, X, cls, m);
  Kp = [star.K(1), star.K, star.K(end)];
  chains = cell(1, numel(X));
  for v = 1:numel(X)
    chains{v} = chain(q, v, X, Kp, base, cls, m);
  end
  Q = zeros(size(P, 1), numel(Kp) - q - 2);
  for i = 1:size(Q, 2)
    Q(:, i) = window_average(Kp(i + 1:i + q + 1), star, chains, X, cls, m);
  end
end

% Value r (1-based) is of class mod(r - 1, m). base{c + 1}: with one class the curve
% itself; else the curve refined at every value not of class c. And tau*: the curve
% refined at all values, or base{1} refined at those of class 0.
function [base, star] = refinements(q, curve, X, cls, m)
  if m == 1
    base = {curve};
    star = refined(q, curve, X);
    return;
  end
  base = arrayfun(@(c) refined(q, curve, X(cls ~= c)), 0:m - 1, 'UniformOutput', false);
  star = refined(q, base{1}, X(cls == 0));
end

% v's chain, for the windows that hold X(v) strictly inside: the base of v's class refined
% at the values of the runs lo..hi around v (reached_runs) that it lacks, v's own excepted:
% all of them with one class, else those of v's class.
function c = chain(q, v, X, Kp, base, cls, m)
  [lo, hi] = reached_runs(q, v, arrayfun(@(x) sum(Kp == x), X));
  r = [lo:v - 1, v + 1:hi];
  if m > 1
    r = r(cls(r) == cls(v));
  end
  c = refined(q, base{cls(v) + 1}, X(r));
end

% The runs (the interior values, numbered 1..numel(copies), with their copies in tau')
% whose new copy a window holding run v strictly inside can reach: such a window holds at
% most q - copies(v) knots on either side of v's copies, and needs run r's new copy where
% those knots take in all copies of r and of the runs between. lo and hi are v itself on
% a side where no run is reached.
function [lo, hi] = reached_runs(q, v, copies)
  reach = q - copies(v);
  lo = v;
  held = 0;
  while lo > 1 && held + copies(lo - 1) <= reach
    held = held + copies(lo - 1);
    lo = lo - 1;
  end
  hi = v;
  held = 0;
  while hi < numel(copies) && held + copies(hi + 1) <= reach
    held = held + copies(hi + 1);
    hi = hi + 1;
  end
end

% The curve c with the knots X inserted; c itself when X is empty.
function c = refined(q, c, X)
  if ~isempty(X)
    [c.P, c.K] = insert_knots(q, c.P, c.K, X);
  end
end

% The new point of window W (see raise_by_one): shares c / p, one division each, times the
% point, each term set or added in turn, coordinate by coordinate. With one class the
% terms come in order of increasing value; with more, W's first and last value come
% first, then the values inside W class by class, each class's in increasing order.
function x = window_average(W, star, chains, X, cls, m)
  values = unique(W);
  order = 1:numel(values);
  if m > 1 && numel(values) > 2
    inside = 2:numel(values) - 1;
    [~, by_class] = sort(cls(arrayfun(@(v) find(X == v), values(inside))));
    order = [1, numel(values), inside(by_class)];
  end
  for j = order
    from = star;
    if j > 1 && j < numel(values)
      from = chains{X == values(j)};
    end
    rest = W;
    rest(find(W == values(j), 1)) = [];
    point = point_with_knots(from, rest);
    share = sum(W == values(j)) / numel(W);
    if j == order(1)
      x = zeros(size(point));
      for c = 1:numel(point)
        x(c) = share * point(c);
      end
    else
      for c = 1:numel(point)
        x(c) = x(c) + share * point(c);
      end
    end
  end
end

% The control point of curve c whose knots (K[k+1..k+q] for point k) are exactly knots.
function point = point_with_knots(c, knots)
  q = numel(knots);
  k = find(arrayfun(@(k) isequal(c.K(k + 2:k + q + 1), knots), 0:size(c.P, 2) - 1));
  if numel(k) ~= 1
    error('operation_order_values:knots', 'point_with_knots: %d points match', numel(k));
  end
  point = c.P(:, k);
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
